// The story's fighters as the battle screen shows them, on the shipped data and the pictures and
// sounds the build generated: every skill, item and enemy move they can use names a combat script
// that the game's own reader loads without a report, whose frames and sounds exist, and that plays
// to its end quickly, leaving no effect on the field and the actor back where it stood.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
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

// Who joins the party in each chapter and whom it fights there (docs/story.md).
struct Chapter {
    const char* name;
    std::vector<int> heroes;  // heroes whose moves are played (hero 1 stands in, unplayed, when none)
    int pet;                  // the pet whose moves are played (the fox stands in, unplayed, when 0)
    int area;                 // its enemies: every enemy record of ids area × 100000 … + 99999
};
void PrintTo(const Chapter& chapter, std::ostream* out) {
    *out << chapter.name;
}

// Each chapter's enemies and bosses carry its number as the first digit of their ids, so a new
// enemy of a chapter is played without being listed here; the tower's are 7.
const Chapter kChapters[] = {
    {"ChapterOne", {1, 2}, 11, 1},  // the two heroes and the fox
    {"ChapterTwo", {}, 12, 2},      // 玄龟, freed from the nets in the lotus pond
    {"ChapterThree", {3}, 0, 3},    // 沈孤鸿
    {"ChapterFour", {}, 13, 4},     // 火凤 (the divine beasts are bought or given at any time)
    {"ChapterFive", {}, 14, 5},     // 金猊
    {"ChapterSix", {}, 15, 6},      // 青鸾
    {"Tower", {}, 0, 7},            // its floors' guardians and the helpers they call in
};

// The enemy records of an area, by id.
std::vector<int> enemiesOf(const Chapter& chapter) {
    std::vector<int> ids;
    for (const auto& [id, role] : Config::getInstance()->getRoles())
        if (id / 100000 == chapter.area && dynamic_cast<EnemyModel*>(role.get())) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A battle's script plays while the whole field waits; a boss fight of about sixty actions should
// stay within a few minutes.
constexpr float kLongestScript = 3.0f;
// The scripts a skill gets by its category when no one has written its own: no move of the
// story's fighters should be left with one.
const std::set<std::string> kSharedScripts = {"melee.dat", "enemy_melee.dat", "ranged.dat", "summon.dat"};
const char* const kHeldAtlases[] = {"data/images/combat_effect.plist", "data/images/combat_role_1.plist",
                                    "data/images/combat_role_2.plist", "data/images/combat_role_3.plist"};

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

class CombatScripts : public ScreenTest, public ::testing::WithParamInterface<Chapter> {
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
        // The chapter's newcomers at level 13, or the stand-ins.
        const Chapter& chapter = GetParam();
        std::string roles;
        for (int hero : chapter.heroes.empty() ? std::vector<int>{1} : chapter.heroes)
            roles +=
                std::string(roles.empty() ? "" : ",") + R"({"id": )" + std::to_string(hero) +
                R"(, "attributes": {"Level": 13, "HP": 300, "MP": 300, "AP": 0}, "equipments": [{}, {}, {}, {}, {}], "inTeam": 1})";
        const int pet = chapter.pet ? chapter.pet : 11;
        loadGame(R"({"roles": [)" + roles + R"(], "pets": [{"id": )" + std::to_string(pet) +
                 R"(, "attributes": {"Level": 13}, "skills": [{"id": )" +
                 std::to_string(4001 + 100 * (pet - 10)) + R"(, "inUse": 1}], "inWar": 1}],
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
        EXPECT_FALSE(kSharedScripts.count(move.script)) << "shows a shared script instead of its own";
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

// The party's newcomers of a chapter, beside the chapter's enemies.
class PartyScripts : public CombatScripts {};
// A chapter's enemies, against whoever stands in the party.
class EnemyScripts : public CombatScripts {};

TEST_P(PartyScripts, EveryHeroAndPetMovePlays) {
    const Chapter& chapter = GetParam();
    const std::vector<int> foes = enemiesOf(chapter);
    ASSERT_FALSE(foes.empty());
    openField({foes.front(), foes.front()});
    const auto& party = combat->getParty();
    ASSERT_EQ(party.size(), std::max<size_t>(1, chapter.heroes.size()));
    ASSERT_EQ(combat->getPets().size(), 1u);
    std::vector<Ptr<CombatItem>> own = party;
    own.push_back(combat->getPets()[0]);
    const auto& enemies = combat->getEnemies();
    std::vector<Move> moves;
    // A stand-in hero's moves are another chapter's.
    const std::vector<Ptr<CombatItem>> played =
        chapter.heroes.empty() ? std::vector<Ptr<CombatItem>>{} : party;
    for (const Ptr<CombatItem>& hero : played) {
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
    if (chapter.pet) {
        auto* pet = dynamic_cast<PetModel*>(Config::getInstance()->getRole(chapter.pet).get());
        ASSERT_TRUE(pet) << chapter.pet;
        ASSERT_FALSE(pet->getSkills().empty()) << chapter.pet;
        auto more = movesOf(combat->getPets()[0], skillsOf(pet->getSkills()), own, enemies, pet->getName());
        moves.insert(moves.end(), more.begin(), more.end());
    }
    for (const Move& move : moves)
        play(move);
}

TEST_P(EnemyScripts, EveryEnemyMovePlays) {
    const std::vector<int> kinds = enemiesOf(GetParam());
    ASSERT_FALSE(kinds.empty());
    // Three kinds to a field, each acting from its own place.
    for (size_t first = 0; first < kinds.size(); first += 3) {
        const std::vector<int> ids(kinds.begin() + long(first),
                                   kinds.begin() + long(std::min(first + 3, kinds.size())));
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

std::string nameOf(const ::testing::TestParamInfo<Chapter>& info) {
    return info.param.name;
}

std::vector<Chapter> withNewcomers() {
    std::vector<Chapter> out;
    for (const Chapter& c : kChapters)
        if (!c.heroes.empty() || c.pet) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Story, PartyScripts, ::testing::ValuesIn(withNewcomers()), nameOf);
INSTANTIATE_TEST_SUITE_P(Story, EnemyScripts, ::testing::ValuesIn(kChapters), nameOf);

}  // namespace
}  // namespace lodestar::test
