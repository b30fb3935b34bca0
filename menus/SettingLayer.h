#pragma once

#include "core/ServiceAnswer.h"
#include "menus/CommonLayer.h"

namespace lodestar {

// The settings screen: music and sound effects, the return to the title, and the exchange-code
// screen, offered only while the game service says it has codes to redeem.
class SettingLayer : public CommonLayer {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, TitleTag, MusicTag, SoundTag, ReturnTag, ExchangeTag, TickTag };
    static constexpr const char* Atlas = "data/images/system_setting.plist";
    static constexpr const char* CommonAtlas = "data/images/system_common.plist";

    static Ptr<SettingLayer> create();
    bool init() override;
    void rebuild() override;
    void update(float dt) override;

    Node* getMusicBox() const { return getChildByTag(MusicTag); }
    Node* getSoundBox() const { return getChildByTag(SoundTag); }
    Node* getExchangeButton() const { return getChildByTag(ExchangeTag); }
    // Whether a box shows its tick.
    static bool isTicked(Node* box);
    // Whether the answer of the service about exchange codes is still awaited.
    bool isChecking() const { return check_ != nullptr; }

  private:
    void build();
    Ptr<Node> checkBox(const std::string& text, bool ticked, Vec2 at, std::function<void()> flip);
    void returnToTitle();
    void openExchange();

    bool exchangeOffered_ = false;
    Ptr<ServiceAnswer> check_;
};

}  // namespace lodestar
