// Chapter one's fighters as the battle screen shows them, on the shipped data and the pictures and
// sounds the build generated: every skill, item and enemy move they can use names a combat script
// that the game's own reader loads without a report, whose frames and sounds exist, and that plays
// to its end quickly, leaving no effect on the field and the actor back where it stood.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat_ui/ActionUtils.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/ScreenPresenter.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "models/SkillModel.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/SpriteFrameCache.h"
#include "support/SavedGame.h"
#include "support/ScreenTest.h"

namespace lodestar::test {
namespace {

namespace fs = std::filesystem;

// Chapter one's enemies (docs/story.md): the wild, the bandits, the twin bosses and hell mode's master.
const std::vector<int> kEnemies = {110001, 110002, 110003, 110004, 110005, 110006,
                                   110007, 110008, 110009, 190001, 191002, 192001};
// A battle's script plays while the whole field waits; a boss fight of about sixty actions should
// stay within a few minutes.
constexpr float kLongestScript = 3.0f;
const char* const kHeldAtlases[] = {"data/images/combat_effect.plist", "data/images/combat_role_1.plist",
                                    "data/images/combat_role_2.plist"};

// One thing a fighter can do in battle and the script it shows.
struct Move {
    std::string what;     // for messages
    std::string script;   // file under data/animations/combat/
    std::string extern_;  // the item's own script, played inside the user's
    Ptr<CombatItem> actor;
    std::vector<Ptr<CombatItem>> targets;
};

std::string scriptOf(const SkillModel& skill) {
    // A skill without a script name is shown by the script named after its id.
    return skill.getAnimationName().empty() ? std::to_string(skill.getId()) + ".dat"
                                            : skill.getAnimationName();
}

// Every frame an "Animation" names, and every sound a "SoundEffect" plays, anywhere in the tree.
void collect(const JsonValue& node, std::set<std::string>& frames, std::set<std::string>& sounds) {
    if (node.isObject()) {
        if (node.getString("type") == "Animation")
            for (JsonValue frame : node.member("content"))
                frames.insert(std::string(frame.name()));
        if (node.getString("type") == "SoundEffect") sounds.insert(node.getString("path"));
    }
    if (node.isContainer())
        for (JsonValue child : node)
            collect(child, frames, sounds);
}

class ChapterOneScripts : public ScreenTest {
  protected:
    static void SetUpTestSuite() {
        static TempDir home;
        // The build's data/: the repository's files beside the generated pictures, fonts and sounds.
        FileUtils::getInstance().setAssetRoot(buildDir());
        FileUtils::getInstance().setWritablePath(home.path());
        CryptoUtils::installDefaultKey();
        SysFont = buildDir() + "/data/fonts/BigYoungBoldGB.ttf";
        DialogFont = buildDir() + "/data/fonts/FZGuLi-S12S.ttf";
        Config::getInstance();
    }

    void SetUp() override {
        ScreenTest::SetUp();
        // The party of the chapter's end: both heroes at level 13 with the fox.
        loadGame(R"({"roles": [
            {"id": 1, "attributes": {"Level": 13, "HP": 300, "MP": 300, "AP": 0}, "equipments": [{}, {}, {}, {}, {}], "inTeam": 1},
            {"id": 2, "attributes": {"Level": 13, "HP": 300, "MP": 300, "AP": 0}, "equipments": [{}, {}, {}, {}, {}], "inTeam": 1}],
            "pets": [{"id": 11, "attributes": {"Level": 13}, "skills": [{"id": 4101, "inUse": 1}], "inWar": 1}],
            "package": [], "money": 0, "mode": 0, "mission": {"89003": 3}})");
        // Held for the whole test, so each script's own load and unload only count uses instead
        // of reading the pictures again.
        for (const char* atlas : kHeldAtlases)
            ASSERT_TRUE(LoadManager::getInstance()->loadImage(atlas)) << atlas;
    }

    void TearDown() override {
        for (const char* atlas : kHeldAtlases)
            LoadManager::getInstance()->unloadImage(atlas);
        layer = nullptr;
        combat = nullptr;
        ScreenTest::TearDown();
    }

    // A field with the party and the given enemies, as the battle screen lays it out.
    void openField(const std::vector<int>& enemies) {
        std::vector<EnemyPair> pairs;
        for (size_t i = 0; i < enemies.size(); ++i)
            pairs.push_back({enemies[i], int(i)});
        combat = ScreenPresenter::createCombat(FixedBattleStarter::create(pairs));
        ASSERT_TRUE(combat);
        layer = CombatLayer::create(combat);
        ASSERT_TRUE(layer);
        Ptr<Scene> scene = Scene::create();
        scene->addChild(layer);
        boot(scene);
    }

    // The skill's targets as the battle picks them: the other side for an attack, else its own
    // side; one of them unless it strikes all.
    static std::vector<Ptr<CombatItem>> targetsOf(const SkillModel& skill,
                                                  const std::vector<Ptr<CombatItem>>& own,
                                                  const std::vector<Ptr<CombatItem>>& other) {
        const auto& side = skill.getCategory() == SkillCategory::Attack ? other : own;
        if (skill.isTargetAll()) return side;
        return {side.front()};
    }

    std::vector<Move> movesOf(const Ptr<CombatItem>& fighter, const std::vector<SkillModel*>& skills,
                              const std::vector<Ptr<CombatItem>>& own,
                              const std::vector<Ptr<CombatItem>>& other, const std::string& who) {
        std::vector<Move> moves;
        for (SkillModel* skill : skills)
            moves.push_back({who + " " + skill->getName() + " (" + std::to_string(skill->getId()) + ")",
                             scriptOf(*skill), "", fighter, targetsOf(*skill, own, other)});
        return moves;
    }

    // Plays one move's script on the field and checks it.
    void play(const Move& move) {
        SCOPED_TRACE(move.what + ": " + move.script);
        CombatRolesPanel* panel = layer->getRolesPanel();
        ASSERT_TRUE(panel);
        CombatSprite* actor = panel->getCombatSprite(*move.actor);
        ASSERT_TRUE(actor);
        for (const std::string& file : {move.script, move.extern_}) {
            if (file.empty()) continue;
            EXPECT_TRUE(fs::exists(buildDir() + "/" + ActionUtils::ScriptFolder + file))
                << file << " does not exist";
        }

        std::vector<std::string> reports;
        ActionUtils::Scope scope;
        scope.field = panel;
        scope.actor = CombatUnit::create(move.actor);
        for (const Ptr<CombatItem>& t : move.targets)
            scope.targets.push_back(CombatUnit::create(t));
        scope.report = [&](const std::string& file, const std::string& path, const std::string& message) {
            reports.push_back(file + ": " + path + ": " + message);
        };
        if (!move.extern_.empty()) scope.externAction = ActionUtils::parseAction(move.extern_, scope);
        Ptr<FiniteTimeAction> action = ActionUtils::parseAction(move.script, scope);
        for (const std::string& r : reports)
            ADD_FAILURE() << r;

        // While the script holds its atlases, every frame it names is in the cache.
        for (const std::string& file : {move.script, move.extern_}) {
            if (file.empty()) continue;
            Ptr<JsonDocument> doc = JsonDocument::parseAsset(std::string(ActionUtils::ScriptFolder) + file);
            ASSERT_TRUE(doc) << file;
            std::set<std::string> frames, sounds;
            collect(doc->root(), frames, sounds);
            for (const std::string& frame : frames)
                EXPECT_TRUE(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
                    << file << " shows " << frame << ", which no atlas it loads holds";
            for (const std::string& sound : sounds)
                EXPECT_TRUE(fs::exists(buildDir() + "/" + LoadManager::audioPath(sound)))
                    << file << " plays " << sound << ", which the asset tree lacks";
        }

        EXPECT_GT(action->getDuration(), 0.2f) << "a move should be seen";
        EXPECT_LE(action->getDuration(), kLongestScript);
        const Vec2 home = actor->getPosition();
        const size_t before = panel->getChildrenCount();
        actor->stopIdle();
        actor->runAction(action);
        // Frames of 0.5 s: the script ends at the same moment with fewer frames drawn.
        for (int i = 0; i < 20 && !action->isDone(); ++i)
            step(1, 0.5f);
        EXPECT_TRUE(action->isDone());
        EXPECT_NEAR(actor->getPosition().x, home.x, 0.5f) << "the actor does not come back";
        EXPECT_NEAR(actor->getPosition().y, home.y, 0.5f) << "the actor does not come back";
        EXPECT_EQ(panel->getChildrenCount(), before) << "an effect stays on the field";
        actor->playIdle();
    }

    Ptr<Combat> combat;
    Ptr<CombatLayer> layer;
};

std::vector<SkillModel*> skillsOf(const std::map<int, Ptr<SkillModel>>& table) {
    std::vector<SkillModel*> out;
    for (const auto& [id, skill] : table)
        out.push_back(skill.get());
    return out;
}

TEST_F(ChapterOneScripts, EveryHeroAndPetMovePlays) {
    openField({110004, 110004});
    const auto& party = combat->getParty();
    ASSERT_EQ(party.size(), 2u);
    ASSERT_EQ(combat->getPets().size(), 1u);
    std::vector<Ptr<CombatItem>> own = party;
    own.push_back(combat->getPets()[0]);
    const auto& enemies = combat->getEnemies();
    std::vector<Move> moves;
    for (const Ptr<CombatItem>& hero : party) {
        auto* model = dynamic_cast<CharacterModel*>(Config::getInstance()->getRole(hero->getRoleId()).get());
        ASSERT_TRUE(model) << hero->getRoleId();
        std::vector<SkillModel*> skills = skillsOf(model->getSkills());
        skills.push_back(model->getAttackSkill().get());
        auto more = movesOf(hero, skills, own, enemies, model->getName());
        moves.insert(moves.end(), more.begin(), more.end());
        // Medicine in battle: the item's own effect inside the hero's use-item script (each pair once).
        std::set<std::string> shown;
        for (const auto& [id, item] : Config::getInstance()->getItems()) {
            auto* medicine = dynamic_cast<CanUseItemModel*>(item.get());
            if (!item->isMedicine() || !medicine) continue;
            const std::string effect =
                medicine->getAnimationName().empty() ? "9001.dat" : medicine->getAnimationName();
            if (!shown.insert(effect).second) continue;
            Move use{model->getName() + " uses " + item->getName(),
                     std::to_string(model->getUseItemAnimationId()) + ".dat",
                     effect,
                     hero,
                     {party.front()}};
            moves.push_back(use);
        }
    }
    auto* fox = dynamic_cast<PetModel*>(Config::getInstance()->getRole(11).get());
    ASSERT_TRUE(fox);
    auto more = movesOf(combat->getPets()[0], skillsOf(fox->getSkills()), own, enemies, fox->getName());
    moves.insert(moves.end(), more.begin(), more.end());
    for (const Move& move : moves)
        play(move);
}

TEST_F(ChapterOneScripts, EveryEnemyMovePlays) {
    // Three kinds to a field, each acting from its own place.
    for (size_t first = 0; first < kEnemies.size(); first += 3) {
        const std::vector<int> ids(kEnemies.begin() + long(first),
                                   kEnemies.begin() + long(std::min(first + 3, kEnemies.size())));
        openField(ids);
        const auto& enemies = combat->getEnemies();
        ASSERT_EQ(enemies.size(), ids.size());
        std::vector<Ptr<CombatItem>> party = combat->getParty();
        party.push_back(combat->getPets()[0]);
        for (size_t i = 0; i < ids.size(); ++i) {
            auto* model = dynamic_cast<EnemyModel*>(Config::getInstance()->getRole(ids[i]).get());
            ASSERT_TRUE(model) << ids[i];
            std::vector<SkillModel*> skills;
            for (const auto& weighted : model->getSkills())
                skills.push_back(weighted.skill.get());
            ASSERT_FALSE(skills.empty()) << ids[i];
            for (const Move& move : movesOf(enemies[i], skills, enemies, party, model->getName()))
                play(move);
        }
    }
}

}  // namespace
}  // namespace lodestar::test
