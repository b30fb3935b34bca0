/*
 * Checks how a running game is created, changed, written to a numbered slot and read back. A
 * typical test builds a game with newGame or fullGame, changes it, saves it, then reads the slot
 * with Archive::load, which replaces the current game, or MiniArchive::load, which yields a
 * summary beside it. Handwritten and broken slot values go straight into the key-value store
 * through storeGame and storeRaw. The current game, the store, the global data and the asset root
 * are shared by the whole process, so a test that needs an empty slot removes it first, and one
 * that swaps the asset root puts it back.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <random>

#include "StateTestSupport.h"
#include "core/CryptoUtils.h"
#include "core/GlobalData.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "state/MiniArchive.h"

using namespace lodestar;
using namespace lodestar::test;
using A = CharacterAttr;

namespace {

// Gives the slot's value still encoded. A slot without a value reads as an empty string.
std::string storedValue(int slot) {
    return KeyValueStore::getInstance().getString(Archive::slotKey(slot));
}
// Writes the bytes as they are, with no encoding, so a test can plant a value that the readers
// have to refuse.
void storeRaw(int slot, const std::string& value) {
    KeyValueStore::getInstance().setString(Archive::slotKey(slot), value);
}
// Encodes the text the way a slot holds it, so the loaders accept handwritten JSON. Broken content
// can be wrapped this way too, to get past decoding and fail at a later step.
void storeGame(int slot, const std::string& json) {
    storeRaw(slot, CryptoUtils::encodeWithBase64(json));
}

// The saved text without its clock.
std::string withoutTime(std::string json) {
    // The text must hold "time" as a string with another member after it. The pattern is 8
    // characters long, so at + 8 is the first character of the value and the search finds its
    // closing quote. Without the key, erase would throw std::out_of_range.
    auto at = json.find(R"("time":")");
    auto end = json.find('"', at + 8);
    return json.erase(at, end + 2 - at);  // with its comma
}

// The ASSERT macros return from this helper only, so a caller carries on after a failure here. The
// flag makes RapidJSON also reject invalid UTF-8, which matters because fullGame's scene name
// holds Chinese characters.
void expectStrictJson(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    ASSERT_FALSE(doc.HasParseError()) << rapidjson::GetParseError_En(doc.GetParseError()) << " at "
                                      << doc.GetErrorOffset() << " in " << text;
    ASSERT_TRUE(doc.IsObject());
}

// A game holding every kind of record.
Archive& fullGame() {
    // Works in slot 1, so a later save() without an argument writes there and the tests load slot
    // 1.
    Archive& game = newGame(1, GameMode::Hell);
    game.characterJoin(3);
    Character* su = game.getPartyMember(1);
    // Levels come first because they bring the talent points spent below: 29 levels at 3 points
    // each give 87. The energy set next pays for the acupoints in the same way.
    su->addAttribute(A::Level, 29);
    su->setAttribute(A::Energy, 500);
    for (int id : {10001, 10001, 10002, 10003, 10004, 10007})
        EXPECT_TRUE(su->learnTalent(*talentRecord(1, id)));
    EXPECT_TRUE(su->practiceAcupoint(*acupointRecord(1, 1001)));
    EXPECT_TRUE(su->practiceAcupoint(*acupointRecord(1, 1002)));
    su->setAttribute(Character::ShortcutSkillId, 102);
    su->setAttribute(Character::ShortcutMagicId, 101);
    su->setAttribute(Character::ShortcutItemId, 7001);
    game.obtainItem(itemRecord(2001), 1);
    // The Ptr keeps hold of the sword while replaceEquipment moves it from the package to the
    // hero.
    auto sword = Ptr<UserEquipment>(dynamic_cast<UserEquipment*>(game.getUserItem(itemRecord(2001))));
    sword->setStar(3);
    sword->setEnchant(UserEnchant::generate(115, 20));
    EXPECT_TRUE(su->replaceEquipment(0, sword));
    // A value below the maximum, so a load that refilled HP would show up as a difference.
    su->setAttribute(A::HP, 77);
    game.getHero(2)->setTalentLevel(20015, 1);

    game.petJoin(11);
    game.petJoin(14);
    // With 450 added, pet 14 stands at level 3 with 150 Exp, which the round trip reads back.
    game.getPet(14)->addAttribute(A::Exp, 450);
    game.getPet(14)->setInWar(true);
    game.getPet(11)->getSkills().begin()->second->setInUse(false);

    game.obtainItem(itemRecord(2002), 2);
    game.obtainItem(itemRecord(9001), 2);
    game.obtainItem(itemRecord(9002), 1);
    game.obtainItem(itemRecord(50003), 4);
    game.addMissionStatus(2002, MissionTaken);
    game.changeMissionStatus(2002, MissionTaken);
    // The kills count towards mission 2002, so it has to be taken before this call.
    game.killEnemy(5001, 2);
    game.addMissionStatus(1, MissionDone);
    game.addMissionStatus(60014, MissionReady);
    game.addMoney(12345);
    game.setTowerFloor(7);
    // The quotes, backslashes, line break, tab and non-ASCII text in these two strings have to
    // survive JSON escaping in both directions.
    game.setScenePath(R"(data/scenes/"odd"\path.scene)");
    game.setSceneInfo(42, "Inn \"Crane\"\n\t\\ 客栈");
    game.setSavedPosition({123.456789f, -0.5f, 6});
    return game;
}

TEST(ArchiveNewGame, StartsFromTheDefaultGame) {
    GlobalData::getInstance()->init("{}");
    // The pet is put into the global data before init, because the new game picks it up from
    // there: it owns pet 13 from the start and PetMaxInWar is 2, not 1.
    GlobalData::getInstance()->addPet(13);
    ASSERT_TRUE(Archive::init(2, GameMode::Hell));
    Archive& game = *Archive::getInstance();
    EXPECT_EQ(game.getSlot(), 2);
    EXPECT_EQ(game.getMode(), GameMode::Hell);
    ASSERT_EQ(game.getParty().size(), 1u);
    EXPECT_EQ(game.getParty()[0]->getId(), 1);
    EXPECT_EQ(game.getAbsentHeroes().size(), 2u);
    EXPECT_EQ(game.getInitPositionId(), 1);
    EXPECT_FALSE(game.getSavedPosition());
    EXPECT_EQ(game.getScenePath(), "data/scenes/village.scene");
    EXPECT_EQ(game.getMoney(), 100);
    EXPECT_EQ(game.getTowerFloor(), 1);
    EXPECT_EQ(game.getItemCount(itemRecord(7001)), 3);
    for (int id : {50001, 50006, 50101, 50105})
        EXPECT_TRUE(game.getUserItem(itemRecord(id))) << id;
    EXPECT_TRUE(game.hasPet(13));  // bought in the market in another game
    EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 2);
    EXPECT_EQ(game.getAttribute(ArchiveAttr::ForgeSynthesisCost), 3);
    EXPECT_TRUE(KeyValueStore::getInstance().getString(Archive::slotKey(2)).empty());  // nothing stored yet
}

TEST(ArchiveNewGame, WithoutTheDefaultFileNothingChanges) {
    Archive& game = newGame();
    game.addMoney(1);
    TempDir empty;
    FileUtils::getInstance().setAssetRoot(empty.path());
    EXPECT_FALSE(Archive::init(1, GameMode::Normal));
    // The check above is an EXPECT, which does not leave the test, so the asset root is restored
    // even when it fails. Otherwise later tests would look for their files in a deleted directory.
    FileUtils::getInstance().setAssetRoot(StateEnvironment::assetRoot().path());
    EXPECT_EQ(Archive::getInstance(), &game);
    EXPECT_EQ(game.getMoney(), 101);
}

TEST(ArchiveParty, JoiningAndLeaving) {
    Archive& game = newGame();
    EXPECT_TRUE(game.characterJoin(3));
    EXPECT_TRUE(game.characterJoin(2));
    EXPECT_FALSE(game.characterJoin(2));
    std::vector<int> ids;
    for (const auto& hero : game.getParty())
        ids.push_back(hero->getId());
    // Hero 3 joined before hero 2, yet the party reads 1, 2, 3, so its order does not follow the
    // order of joining.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    Character* qin = game.characterLeave(2);
    ASSERT_TRUE(qin);
    EXPECT_FALSE(qin->isInTeam());
    // The hero is moved, not copied: the pointer returned by characterLeave is the very object now
    // at the end of the absent list. getHero still finds it there, while getPartyMember looks at
    // the party alone.
    EXPECT_EQ(game.getAbsentHeroes().back().get(), qin);
    EXPECT_FALSE(game.characterLeave(2));
    EXPECT_EQ(game.getHero(2), qin);
    EXPECT_EQ(game.getPartyMember(2), nullptr);
}

TEST(ArchiveParty, MarketPetsRaiseThePetsInWarUpToFour) {
    Archive& game = newGame();
    game.petJoin(11);
    // Joining by id is ignored for a pet already owned. Pet 11 also leaves PetMaxInWar at 1, while
    // pets 14, 13 and 15 below add 1 each.
    game.petJoin(11);
    EXPECT_EQ(game.getPets().size(), 1u);
    EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 1);
    game.petJoin(14);
    EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 2);
    EXPECT_EQ(GlobalData::getInstance()->getPets(), std::vector<int>{14});
    game.petJoin(13);
    EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 3);
    game.petJoin(15);
    EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 4);
    game.petJoin(Pet::create(14));  // a second pet 14 at 4 leaves it at 4
    EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 4);
    game.petJoin(900);  // not a pet
    game.petJoin(2);
    // Pets 11, 14, 13 and 15 and the second 14, which came in as a finished object and so was not
    // turned away as a duplicate. Ids 900 and 2 added nothing.
    EXPECT_EQ(game.getPets().size(), 5u);
}

TEST(ArchiveSave, RoundTripKeepsEveryRecord) {
    Archive& game = fullGame();
    std::string saved = game.toJsonString();
    expectStrictJson(saved);
    ASSERT_TRUE(game.save());
    std::vector<HasAttributes::AttributeMap> panels;
    // Copies are kept because loading releases the game and its heroes, so there would be nothing
    // left to compare with.
    for (const auto& hero : game.getParty())
        panels.push_back(hero->getAttributes());
    auto enchantment = game.getPartyMember(1)->getEquipment(0)->getEnchant()->getAttributes();

    ASSERT_TRUE(Archive::load(1));  // releases `game`
    Archive& loaded = *Archive::getInstance();
    // Loading and writing again must give the same text. The clock is cut out because the two
    // texts may be made at different seconds.
    EXPECT_EQ(withoutTime(loaded.toJsonString()), withoutTime(saved));
    EXPECT_EQ(loaded.getSlot(), 1);
    EXPECT_EQ(loaded.getMode(), GameMode::Hell);
    EXPECT_EQ(loaded.getScenePath(), R"(data/scenes/"odd"\path.scene)");
    EXPECT_EQ(loaded.getSceneName(), "Inn \"Crane\"\n\t\\ 客栈");
    ASSERT_TRUE(loaded.getSavedPosition());
    EXPECT_FLOAT_EQ(loaded.getSavedPosition()->x, 123.457f);  // six significant digits
    EXPECT_EQ(loaded.getSavedPosition()->direction, 6);
    EXPECT_EQ(loaded.getMoney(), 100 + 12345);
    EXPECT_EQ(loaded.getTowerFloor(), 7);
    EXPECT_EQ(loaded.getVisibleMission(2002)->getEnemyAmount(5001), 2);
    EXPECT_EQ(loaded.getAttribute(ArchiveAttr::ForgeSuccessRate), 5);
    EXPECT_EQ(loaded.getAttribute(ArchiveAttr::PetMaxInWar), 1 + 1 + 1);  // talent and pet 14

    // What is computed from the saved values comes out the same too.
    ASSERT_EQ(loaded.getParty().size(), panels.size());
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(loaded.getParty()[i]->getAttributes(), panels[i]) << i;
    Character* su = loaded.getPartyMember(1);
    UserEquipment* sword = su->getEquipment(0);
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->getStar(), 3);
    EXPECT_EQ(sword->getCharacterId(), 1);
    EXPECT_EQ(sword->getEnchant()->getAttributes(), enchantment);
    EXPECT_EQ(su->getSkill(101)->getStallTime(), 1500);
    EXPECT_EQ(su->getSkill(102)->getLevel(), 1);
    EXPECT_EQ(loaded.getPet(14)->getAttribute(A::Level), 3);
    EXPECT_EQ(loaded.getPet(14)->getAttribute(A::Exp), 150);
    EXPECT_FALSE(loaded.getPet(11)->getSkills().begin()->second->isInUse());
}

TEST(ArchiveSave, TextKeepsTheKeyOrder) {
    Archive& game = newGame();
    game.setSceneInfo(3, "Village");
    std::string text = withoutTime(game.toJsonString());
    std::string hero =
        R"({"id":1,"attributes":{"Level":1,"Exp":0,"HP":100,"MP":80,"AP":0,"TalentPoint":0,"Energy":0},)"
        R"("acupoints":{},"talents":{},"skills":[{"id":101,"level":0},{"id":102,"level":0},)"
        R"({"id":103,"level":0}],"equipments":[{},{},{},{},{}],"inTeam":1,"shortcutSkillId":0,)"
        R"("shortcutMagicId":0,"shortcutItemId":0})";
    // The first 10 characters are the opening {"roles":[ so the comparison covers them and exactly
    // one hero. The exact text pins the order of the members, which a comparison of parsed objects
    // would not notice.
    EXPECT_EQ(text.substr(0, 10 + hero.size()), R"({"roles":[)" + hero);
    EXPECT_NE(
        text.find(R"("pets":[],"scene":{"id":3,"path":"data/scenes/village.scene","position":{"x":0,"y":0,)"
                  R"("direction":0},"name":"Village"},"mission":{},"VisibleMission":[],"package":[)"),
        std::string::npos);
    EXPECT_NE(text.find(R"({"id":7001,"amount":3})"), std::string::npos);
    EXPECT_NE(text.find(R"(,"money":100,"towerFloor":1,"version":"1.3.0","mode":0})"), std::string::npos);
}

// The exploration layer stores the leader's position just before a save is written.
TEST(ArchiveSave, HooksStoreThePositionBeforeSaving) {
    struct Leader : StateHooks {
        void beforeSave(Archive& archive) override { archive.setSavedPosition({40.f, 2.25f, 5}); }
    } leader;
    StateHooks::install(&leader);
    Archive& game = newGame();
    bool saved = game.save();
    // The hook is a local object, so it is uninstalled before the first ASSERT that could leave
    // the test. For the same reason the result of save() is kept and checked afterwards.
    StateHooks::install(nullptr);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(Archive::load(0));
    ASSERT_TRUE(Archive::getInstance()->getSavedPosition());
    // Exact comparison works here because 40 and 2.25 have exact binary forms and few enough
    // digits to pass through the text unchanged.
    EXPECT_EQ(Archive::getInstance()->getSavedPosition()->x, 40.f);
    EXPECT_EQ(Archive::getInstance()->getSavedPosition()->y, 2.25f);
    EXPECT_EQ(Archive::getInstance()->getSavedPosition()->direction, 5);
    EXPECT_EQ(Archive::getInstance()->getInitPositionId(), 0);  // a saved game resumes where it was left
}

TEST(ArchiveLoad, StartPositionAndAlwaysListedMaterials) {
    newGame();
    storeGame(0, R"({"roles":[{"id":1}],"scene":{"initPositionId":3,"position":{"x":5,"y":6,"direction":2}},)"
                 R"("package":[{"id":50001,"amount":2}]})");
    ASSERT_TRUE(Archive::load(0));
    Archive* game = Archive::getInstance();
    // When a save holds both, initPositionId wins over the stored position. The next save has no
    // such id, so there the position counts.
    EXPECT_EQ(game->getInitPositionId(), 3);
    EXPECT_FALSE(game->getSavedPosition());
    EXPECT_EQ(game->getItemCount(itemRecord(50001)), 2);
    ASSERT_TRUE(game->getUserItem(itemRecord(50101)));
    // Item 50101 is not in the saved package, yet it is listed with an amount of 0, so a caller
    // gets an entry instead of null.
    EXPECT_EQ(game->getItemCount(itemRecord(50101)), 0);

    storeGame(
        0,
        R"({"scene":{"position":{"x":5.5,"y":6,"direction":2}},"package":[{"id":31337,"amount":1}],)"
        R"("VisibleMission":[{"id":4444},{"id":2002}],"pets":[{"id":900},{"id":12}],"roles":[{"id":77},{"id":1}]})");
    ASSERT_TRUE(Archive::load(0));
    game = Archive::getInstance();
    EXPECT_EQ(game->getInitPositionId(), 0);
    ASSERT_TRUE(game->getSavedPosition());
    EXPECT_FLOAT_EQ(game->getSavedPosition()->x, 5.5f);
    EXPECT_EQ(game->getSavedPosition()->direction, 2);
    EXPECT_EQ(game->getVisibleMissions().size(), 1u);  // mission 4444 has no record
    EXPECT_EQ(game->getPets().size(), 1u);
    ASSERT_EQ(game->getParty().size(), 1u);  // hero 77 has no record
    EXPECT_EQ(game->getParty()[0]->getId(), 1);
    // Item 31337 has no record and is dropped like the unknown mission, pet and hero, without the
    // load failing. Hero 1 has to be in the list, since a save with no known hero in the team is
    // refused.
    EXPECT_EQ(game->getOtherItems().size(), 0u);

    // Saved without any place: no saved position (not the map's corner).
    storeGame(0, R"({"scene":{"path":"data/scenes/x.dat"},"roles":[{"id":1}]})");
    ASSERT_TRUE(Archive::load(0));
    EXPECT_FALSE(Archive::getInstance()->getSavedPosition());
}

TEST(ArchiveSlots, SavingIntoAnotherSlotKeepsTheGamesOwn) {
    newGame(0).addMoney(1);  // 101
    ASSERT_TRUE(Archive::getInstance()->save());
    ASSERT_TRUE(Archive::load(0));
    Archive& game = *Archive::getInstance();
    game.addMoney(1);  // 102
    // Writing a copy elsewhere does not move the game: the next save() goes to slot 0 again, so
    // slot 2 stays at 102. Loading slot 2 is what changes the game's slot.
    ASSERT_TRUE(game.save(2));
    EXPECT_EQ(game.getSlot(), 0);
    game.addMoney(1);  // 103
    ASSERT_TRUE(game.save());
    EXPECT_EQ(MiniArchive::load(0)->getMoney(), 103);
    EXPECT_EQ(MiniArchive::load(2)->getMoney(), 102);
    ASSERT_TRUE(Archive::load(2));
    EXPECT_EQ(Archive::getInstance()->getSlot(), 2);
}

TEST(ArchiveSlots, SummaryOfASlot) {
    // Other tests write to slot 1 of the same store, so it is emptied first. An empty slot gives
    // null, not a damaged summary.
    KeyValueStore::getInstance().remove(Archive::slotKey(1));
    EXPECT_FALSE(MiniArchive::load(1));
    Archive& game = fullGame();
    game.getPartyMember(3)->addAttribute(A::Level, 4);
    ASSERT_TRUE(game.save());
    Ptr<MiniArchive> summary = MiniArchive::load(1);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->isDamaged());
    // Hero 1 is at 1 + 29 = 30 and hero 3 at 1 + 4 = 5.
    EXPECT_EQ(summary->getTeamLevels(), (std::map<int, int>{{1, 30}, {3, 5}}));  // hero 2 is absent
    EXPECT_EQ(summary->getSceneName(), "Inn \"Crane\"\n\t\\ 客栈");
    EXPECT_EQ(summary->getMoney(), 12445);
    EXPECT_EQ(summary->getMode(), 1);
    // The clock moves on, so only a lower bound can be checked.
    EXPECT_GT(summary->getTime(), 1700000000);
}

// A slot whose value is not a saved game is refused by both readers and never written over by them.
TEST(ArchiveSlots, DamagedSlotIsRefusedAndSurvives) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(99);
    std::string noise(300, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    Archive& game = newGame();
    ASSERT_TRUE(game.save(1));
    std::string good = storedValue(1);
    // The rows reach deeper step by step: values that do not decode, text that is not JSON, JSON
    // of the wrong shape, and last, well-formed saves whose team has no known hero.
    const std::pair<const char*, std::string> damaged[] = {
        {"random bytes", noise},
        {"Base64 of garbage", CryptoUtils::base64Encode(noise.substr(0, 64))},
        {"Base64 of uneven garbage", CryptoUtils::base64Encode(noise.substr(0, 50))},
        {"truncated value", good.substr(0, good.size() / 2)},
        {"truncated by a few characters", good.substr(0, good.size() - 3)},
        {"encoded text that is not JSON", CryptoUtils::encodeWithBase64("not a saved game")},
        {"encoded JSON that is not an object", CryptoUtils::encodeWithBase64("[1,2,3]")},
        {"an empty object", CryptoUtils::encodeWithBase64("{}")},
        {"wrongly typed members", CryptoUtils::encodeWithBase64(R"({"roles":"x","money":"abc"})")},
        {"only absent heroes", CryptoUtils::encodeWithBase64(R"({"roles":[{"id":1,"inTeam":0}]})")},
        {"a hero the game does not know", CryptoUtils::encodeWithBase64(R"({"roles":[{"id":777}]})")},
        {"a pet listed as a hero", CryptoUtils::encodeWithBase64(R"({"roles":[{"id":11}]})")},
    };
    for (const auto& [what, value] : damaged) {
        SCOPED_TRACE(what);
        Archive& current = newGame(0);
        current.addMoney(5);
        storeRaw(2, value);
        EXPECT_FALSE(Archive::load(2));
        // A refused load must leave the current game in place, the same object with its 100 + 5
        // money and its slot 0. Replacing it before the new one is known to be good would lose the
        // player's game.
        EXPECT_EQ(Archive::getInstance(), &current);
        EXPECT_EQ(current.getMoney(), 105);
        EXPECT_EQ(current.getSlot(), 0);
        Ptr<MiniArchive> summary = MiniArchive::load(2);
        // Unlike an empty slot, a damaged one gives a summary, marked as damaged and without team
        // levels, so a caller can tell the two apart.
        ASSERT_TRUE(summary);
        EXPECT_TRUE(summary->isDamaged());
        EXPECT_TRUE(summary->getTeamLevels().empty());
        ASSERT_TRUE(current.save());  // the automatic save goes to the game's own slot
        // Compares every byte, so the noise, which may hold zero bytes, also has to come back from
        // the store unchanged.
        EXPECT_EQ(storedValue(2), value);
        EXPECT_FALSE(MiniArchive::load(0)->isDamaged());
    }
    KeyValueStore::getInstance().remove(Archive::slotKey(3));
    EXPECT_FALSE(Archive::load(3));  // empty
    EXPECT_FALSE(MiniArchive::load(3));
}

}  // namespace
