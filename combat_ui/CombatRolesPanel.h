#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combat/CombatCommand.h"
#include "platform/EventListener.h"
#include "platform/Scene.h"

namespace lodestar {

class Combat;
class CombatCharacterSprite;
class CombatEnemySprite;
class CombatItem;
class CombatQueueWidget;
class CombatSprite;
class CombatStatusGroup;

// The field: backdrop, the party with their status panels, the enemies, the pets, the turn-order
// column, the action tips and the target choice.
class CombatRolesPanel : public Layer {
  public:
    enum Tag : int { ShadeTag = 1, BackdropTag, QueueTag, TipTag, TargetTipTag };
    static constexpr float StatusX = 175, StatusStepX = 350, StatusY = 70, StatusScale = 1.2f;
    static constexpr float PartyX = 800, PartyStepX = 90, PartyY = 285, PartyStepY = 60;
    static constexpr float EnemyRowX = 150, EnemyRowY = 50, EnemyFieldBottom = 112;
    static constexpr float QueueX = 5, FadeInSeconds = 0.3f;
    static constexpr float TipStays = 0.8f, TipFades = 0.5f;
    static constexpr float TargetSquare = 150;
    static constexpr int StatusZOrder = 1000, TipZOrder = 2000;
    static constexpr unsigned char ShadeAlpha = 128;

    static Ptr<CombatRolesPanel> create(const Ptr<Combat>& combat);
    bool init(const Ptr<Combat>& combat);
    ~CombatRolesPanel() override;

    // Placement of fighters by their position (p) on a screen of `screen` size.
    static Vec2 enemyPosition(int p, const Size& screen);
    static Vec2 partyPosition(int p, int partySize);
    static Vec2 petPosition(int index);

    void addEnemy(const Ptr<CombatItem>& fighter, bool fadeIn);
    void removeEnemy(CombatSprite* sprite);
    CombatSprite* getCombatSprite(const CombatItem& fighter) const;
    CombatCharacterSprite* getCharacterSprite(const CombatItem& fighter) const;
    CombatEnemySprite* getEnemySprite(const CombatItem& fighter) const;
    CombatSprite* getPetSprite(const CombatItem& fighter) const;
    CombatQueueWidget* getQueueWidget() const { return queue_; }

    // The target choice of the battle's command: candidates and the tip; a tap (or confirm) on a
    // candidate that may be taken hands the targets over.
    using TargetsChosen = std::function<void(const std::vector<Ptr<CombatItem>>& targets)>;
    void showTargetChooseLayer(TargetsChosen chosen);
    void removeTargetChooseLayer();
    bool isChoosingTarget() const { return !candidates_.empty(); }
    const std::vector<CombatSprite*>& getCandidates() const { return candidates_; }
    // The keyboard's candidate: moved by a step, taken by confirm.
    void moveHighlight(int step);
    int getHighlighted() const { return highlighted_; }
    void confirmHighlighted();

    // "<name>攻击", "<name>逃跑" or "<name>使用了<skill or item>", shown for 0.8 s then faded.
    void showRoundTips(const CombatItem& actor, const CombatCommand& command);
    void lightStatusGroup(const CombatItem& actor);
    void darkStatusGroup();

  private:
    static std::string roundTipText(const CombatItem& actor, const CombatCommand& command);
    void addPartyMember(const Ptr<CombatItem>& fighter, int index, int partySize, bool alive);
    void addSprite(Ptr<CombatSprite> sprite, const Vec2& at);
    void loadFighterImages(const CombatItem& fighter);
    bool canTake(const CombatSprite& candidate) const;
    void tapAt(const Vec2& point);
    void confirm(std::vector<CombatSprite*> chosen);
    void showHighlight();

    Ptr<Combat> combat_;
    std::map<const CombatItem*, CombatSprite*> sprites_;  // children
    std::vector<std::string> images_;
    CombatQueueWidget* queue_ = nullptr;  // child
    // The target choice.
    TargetsChosen chosen_;
    std::vector<CombatSprite*> candidates_;
    bool takesAll_ = false;
    int highlighted_ = 0;
    Ptr<EventListenerTouchOneByOne> targetListener_;
    CombatCharacterSprite* lit_ = nullptr;
};

}  // namespace lodestar
