/*
 * Runs the built content-check program as a separate process and judges it by its exit status and
 * printed report. First come the shipped data and the command line itself; then many small broken
 * data folders, written to a temporary directory, each of which must produce one certain line. A
 * Case describes such a folder, ContentCheckFixture runs it, and two lists feed it: one for the
 * tables, maps and combat scripts, one built around a small story scene. The helpers story(),
 * sceneWith() and sceneScript() put the scene together so that a case need only spell out the step
 * it breaks.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

namespace lodestar {
namespace {

// Runs the validator with its arguments and collects what it prints.
test::CommandRun runTool(const std::string& args) {
    // The arguments are pasted into a shell command, so callers must quote paths themselves.
    // Standard error is thrown away; what the tests look for has to be on standard output.
    return test::runCommand(test::buildDir() + "/content-check " + args + " 2>/dev/null");
}

// The data alone, as the checkout holds it (the generated pictures and sounds are checked by the
// asset tests, over the build's tree).
test::CommandRun runChecker(const std::string& dataDir) {
    // The single quotes keep a path with spaces together as one argument. Without the option the
    // missing images/ folder would fail the run, as MissingAssetsFailUnlessSaidSo shows.
    return runTool("--no-assets '" + dataDir + "'");
}

// Guards the real game data: a mistake in data/ fails this test, and the report streamed after the
// check names the file and the member.
TEST(ContentCheck, ShippedDataIsSound) {
    test::CommandRun run = runChecker(test::sourceDir() + "/data");
    EXPECT_EQ(run.status, 0) << run.out;
    // A check that was left out must be named in the report even though the status is 0, so that a
    // clean exit is not taken for a full one.
    EXPECT_NE(run.out.find("not checked: pictures and atlas frames (no images/ folder)"), std::string::npos)
        << run.out;
    // The folder that holds data/ is taken as lodestar --data takes it.
    EXPECT_EQ(runChecker(test::sourceDir()).status, 0);
}

// The same data folder as above without the option: now the absent pictures count as a problem.
TEST(ContentCheck, MissingAssetsFailUnlessSaidSo) {
    test::CommandRun run = runTool("'" + test::sourceDir() + "/data'");
    // Status 1 stands for problems found in the data, 2 for a wrong command line, as the two tests
    // below expect; a caller can tell them apart.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("images: (file): folder missing"), std::string::npos) << run.out;
}

TEST(ContentCheck, HelpAndVersion) {
    test::CommandRun help = runTool("--help");
    EXPECT_EQ(help.status, 0);
    // rfind() with start position 0 can match at the very beginning only, so this is a test for a
    // prefix. It gives 0 on a match and npos otherwise.
    EXPECT_EQ(help.out.rfind("usage: content-check", 0), 0u) << help.out;
    // Compared as a whole, line end included, so a new version number has to be entered here as
    // well.
    EXPECT_EQ(runTool("--version").out, "content-check 1.3.0\n");
    // An unknown option is a usage error even when a folder is given next to it.
    EXPECT_EQ(runTool("--frobnicate data").status, 2);
}

TEST(ContentCheck, UsageErrorWithoutAFolder) {
    // Only the exit status matters here, so both output streams are dropped.
    std::string command = test::buildDir() + "/content-check >/dev/null 2>&1";
    // std::system() returns a wait status and not the exit code itself: on Linux an exit with 2
    // comes back as 512. WEXITSTATUS takes the code out of it.
    int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
}

// A hero that is sound in itself, for fixtures that break one thing next to it.
const char* kHero = R"({"id": 1, "name": "甲", "type": "Player", "photo": "p.png", "useItemAnimationId": 9101,
  "fightPrepare": {"list": ["a.png"]},
  "skills": [{"id": 1101, "type": "Skill", "category": "Attack", "animationName": "hit.dat",
              "list": [{"effects": [{"factors": {"PhysicalAttack": -1}, "targetAttribute": "HP"}]}]}]})";

// A map with entry point 1 and one collision body, id 7.
const char* kTownMap =
    R"(<?xml version="1.0"?><map orientation="orthogonal" width="4" height="4" tilewidth="32" tileheight="32">
  <objectgroup name="collision">
    <object id="1" type="InitPosition" x="0" y="0" width="30" height="30"><properties>
      <property name="id" value="1"/><property name="direction" value="1"/></properties></object>
    <object id="2" x="40" y="0" width="30" height="30"><properties><property name="id" value="7"/></properties></object>
  </objectgroup></map>)";

// One broken data folder and the complaint it must cause. The contents are std::string because
// many are joined at run time from shared pieces such as kHero or sceneWith(); the other texts are
// literals, so plain pointers to them stay valid.
struct Case {
    // Becomes the last part of the gtest name, so it may hold letters, digits and underscores only
    // and must be unique within its list. TriggerWithoutBody stands in both lists, which works
    // because the list's own prefix comes before it.
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;  // path below the data folder -> contents
    // Matched as a piece of the report, not as a whole line. An entry that begins with config/
    // therefore also matches a line beginning with data/config/, and "registry:" accepts whatever
    // follows it.
    const char* expected;                                    // a line the report must contain
};

// Test names carry the case name; printing it keeps failure output short.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Passes one Case at a time to the test below. It has no members, since each run creates its own
// temporary folder; BrokenFixtures and BrokenStories both use it.
class ContentCheckFixture : public ::testing::TestWithParam<Case> {};

// The fixtures hold only the few files a case needs, so the report also complains about tables
// that are absent; MissingFile writes nothing at all and relies on that. Status 1 alone therefore
// proves little, and the search for the expected line is the real check. For the same reason a new
// case must not expect its line to be the only one.
TEST_P(ContentCheckFixture, ReportsTheProblem) {
    const Case& c = GetParam();
    // A new folder for every case, so a file from one case cannot hide or cause a problem in
    // another.
    test::TempDir dir;
    // The paths in a case are relative to the data folder; the prefix added here puts them under
    // data/, the folder handed to the checker below.
    for (const auto& [path, contents] : c.files)
        dir.write(std::string("data/") + path, contents);
    // Runs with --no-assets, yet FrameNotInAtlas and BattleMusicMissing expect complaints about
    // assets. Both bring a file in images/ or audio/ with them, and what such a folder holds is
    // still checked.
    test::CommandRun run = runChecker(dir.path() + "/data");
    EXPECT_EQ(run.status, 1);
    // Prints the wanted line and then the entire report, because the usual cause of a failure is a
    // line that is worded a little differently.
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << "missing: " << c.expected << "\n" << run.out;
}

// Each case breaks one thing and keeps what surrounds it sound enough for the checker to get that
// far. ScriptMarksTooFewHits, for example, has a skill with "times": 3, which needs hits 0, 1 and
// 2; its script has HMA nodes for 0 and 1, so the report names hit 2. The numbers in the range
// cases lie clearly outside: probability 150 against 0 to 100, level 90 against 1 to 75. The map
// cases rely on kTownMap, which has entry point 1 and body 7: asking for entry point 2 or body 8
// must fail.
INSTANTIATE_TEST_SUITE_P(
    BrokenFixtures, ContentCheckFixture,
    ::testing::Values(
        Case{"UnparsableJson",
             {{"config/buff.dat", "[{\"id\": 1,"}},
             "config/buff.dat: (file): JSON does not parse"},
        Case{"MissingFile", {}, "config/item.dat: (file): file missing or unreadable"},
        Case{"RoleWithoutName",
             {{"config/role.dat", R"([{"id": 5, "type": "NPC"}])"}},
             "config/role.dat: 5.name: required member missing"},
        Case{"DanglingBuffInSkill",
             {{"config/role.dat",
               R"([{"id": 1, "name": "甲", "type": "Player", "fightPrepare": {"list": ["a.png"]},
                    "skills": [{"id": 1101, "category": "Assist", "addBuffs": [{"id": 777}], "list": [{}]}]}])"}},
             "config/role.dat: 1.skills[1101].addBuffs[0]: buff 777 does not exist"},
        Case{
            "DuplicateItemId",
            {{"config/item.dat",
              R"({"30001": {"type": "Medicine", "name": "甲"}, "30001": {"type": "Medicine", "name": "乙"}})"}},
            "config/item.dat: 30001: duplicate item id"},
        Case{"TrophyProbabilityOutOfRange",
             {{"config/item.dat", R"({"30001": {"type": "Medicine", "name": "药"}})"},
              {"config/enemy.dat",
               R"([{"id": 110001, "name": "狼", "type": "Enemy", "fightPrepare": {"list": ["a.png"]},
                  "attributes": {"Level": 3, "MaxHP": 10, "HP": 10},
                  "trophy": [{"id": 30001, "probability": 150}]}])"}},
             "config/enemy.dat: 110001.trophy[0].probability: probability outside 0 to 100"},
        Case{"EnemyLevelOutOfRange",
             {{"config/enemy.dat",
               R"([{"id": 110001, "name": "狼", "type": "Enemy", "fightPrepare": {"list": ["a.png"]},
                  "attributes": {"Level": 90, "MaxHP": 10, "HP": 10}}])"}},
             "config/enemy.dat: 110001.attributes.Level: enemy level outside 1 to 75"},
        Case{"PetFoodWithoutConstant",
             {{"config/item.dat", R"({"50101": {"type": "PetFood", "name": "草",
                  "effects": [{"factors": {"Level": 2}, "targetAttribute": "Exp"}]}})"}},
             "config/item.dat: 50101.effects[0].factors: pet food needs a Constant factor"},
        Case{"ItemUseScriptWithoutExternEffect",
             {{"config/role.dat", std::string("[") + kHero + "]"},
              {"animations/combat/9101.dat", R"({"actions": {"type": "Delay", "time": 0.1}})"},
              {"animations/combat/hit.dat", R"({"actions": {"type": "HMA", "index": 0}})"}},
             "config/role.dat: 1.useItemAnimationId: combat script 9101.dat has no AddExternEffect node"},
        Case{"SkillScriptMissing",
             {{"config/role.dat", std::string("[") + kHero + "]"},
              {"animations/combat/9101.dat", R"({"actions": {"type": "AddExternEffect"}})"}},
             "config/role.dat: 1.skills[1101].animationName: combat script hit.dat does not exist"},
        Case{"ScriptMarksTooFewHits",
             {{"config/role.dat",
               R"([{"id": 1, "name": "甲", "type": "Player", "fightPrepare": {"list": ["a.png"]},
                    "skills": [{"id": 1101, "category": "Attack", "animationName": "hit.dat",
                      "list": [{"times": 3, "effects": [{"factors": {"PhysicalAttack": -1}, "targetAttribute": "HP"}]}]}]}])"},
              {"animations/combat/hit.dat", R"({"actions": {"type": "Sequence", "children": [
                  {"type": "HMA", "index": 0}, {"type": "HMA", "index": 1}]}})"}},
             "config/role.dat: 1.skills[1101].animationName: combat script hit.dat marks no hit 2"},
        Case{"UnknownScriptNode",
             {{"animations/combat/x.dat",
               R"({"actions": {"type": "Sequence", "children": [{"type": "Jump"}]}})"}},
             "animations/combat/x.dat: actions.children[0].type: unknown action type \"Jump\""},
        Case{
            "FrameNotInAtlas",
            {{"images/itemIcon.plist",
              "<plist><dict><key>frames</key><dict><key>item_1.png</key><dict></dict></dict></dict></plist>"},
             {"config/item.dat",
              R"({"30001": {"type": "Medicine", "name": "药", "imagePath": "item_2.png"}})"}},
            "config/item.dat: 30001.imagePath: frame item_2.png is not in atlas data/images/itemIcon.plist"},
        Case{"QuickMarketOfferMissing",
             {{"config/market.dat", R"({"0": [], "1": [], "2": [], "3": []})"}},
             "config/market.dat: 402: quick-market offer missing"},
        Case{"MarkerMissionGivenARecord",
             {{"config/mission.dat", R"({"89004": {"reward": {}}})"}},
             "config/mission.dat: 89004: marker status ids are kept free of mission records"},
        Case{"MissionWithoutReward",
             {{"config/mission.dat", R"({"10015": {"name": "炉火"}})"}},
             "config/mission.dat: 10015.reward: required member missing"},
        Case{"BossMissingASkillOfItsLogic",
             {{"config/enemy.dat",
               R"([{"id": 291001, "name": "白无常", "type": "Enemy", "fightPrepare": {"list": ["a.png"]},
                  "attributes": {"Level": 20, "MaxHP": 10, "HP": 10},
                  "skills": [{"id": 291001, "category": "Attack", "animationName": "hit.dat", "weight": 100,
                              "list": [{"effects": [{"factors": {"PhysicalAttack": -1}, "targetAttribute": "HP"}]}]}]}])"},
              {"animations/combat/hit.dat", R"({"actions": {"type": "HMA", "index": 0}})"}},
             "config/enemy.dat: 291001.skills[291003]: skill named by the boss logic missing"},
        Case{
            "BuffRequiredByCodeWithWrongFlag",
            {{"config/buff.dat",
              R"([{"id": 900001, "flag": "PhysicalAttack", "effects": [{"factors": {}, "targetAttribute": "HP"}]}])"}},
            "config/buff.dat: 900001.flag: must be \"Unique\""},
        Case{"EnchantmentThatCannotBeSaved",
             {{"config/enchanting.dat",
               R"([{"id": 17, "attributes": [{"type": "DebuffImmunity", "min": 0.3, "max": 0.6}]}])"}},
             "config/enchanting.dat: 17.attributes[0]: attribute \"DebuffImmunity\" cannot be saved"},
        Case{
            "DefaultGameWithoutMaterials",
            {{"default.dat",
              R"({"roles": [], "package": [], "scene": {"path": "data/scenes/a.dat", "initPositionId": 1}})"}},
            "default.dat: package: forge material 50001 missing"},
        Case{"SceneOfNewGameMissing",
             {{"scenes/other.dat", R"({"path": "../maps/a.tmx"})"},
              {"default.dat", R"({"scene": {"path": "data/scenes/start.dat", "initPositionId": 1}})"}},
             "default.dat: scene.path: scene data/scenes/start.dat does not exist"},
        Case{"EntryPointNotOnTheMap",
             {{"maps/town.tmx", kTownMap},
              {"scenes/town.dat", R"({"path": "../maps/town.tmx"})"},
              {"default.dat", R"({"scene": {"path": "data/scenes/town.dat", "initPositionId": 2}})"}},
             "default.dat: scene.path: entry point 2 is not on the map of data/scenes/town.dat"},
        Case{"TriggerWithoutBody",
             {{"maps/town.tmx", kTownMap},
              {"scenes/town.dat", R"({"path": "../maps/town.tmx", "triggers": [{"type": "Click", "id": 8,
                  "child": {"type": "Dialog", "content": [{"id": 0, "content": "你好"}]}}]})"}},
             "scenes/town.dat: triggers[0].id: no collision body 8 on the map, so it never fires"},
        Case{"MapChangeToMissingScene",
             {{"maps/town.tmx", kTownMap},
              {"scenes/town.dat", R"({"path": "../maps/town.tmx", "triggers": [{"type": "Collision", "id": 7,
                  "child": {"type": "Transform", "targetSceneId": "hill.dat", "targetInitPositionId": 1}}]})"}},
             "scenes/town.dat: triggers[0].child.targetSceneId: scene hill.dat does not exist"},
        Case{"BattleMusicMissing",
             {{"audio/bgm02.ogg", "OggS"},
              {"config/tower.dat",
               R"([{"floor": 1, "combat": {"type": "Combat", "music": "bgm99", "enemy": []}}])"}},
             "config/tower.dat: 1.combat.music: music audio/bgm99.ogg does not exist"},
        Case{"RegistryReportIsAnError",
             {{"config/enemy.dat",
               R"([{"id": 110001, "name": "狼", "type": "Enemy", "fightPrepare": {"list": ["a.png"]},
                  "attributes": {"Level": 3, "MaxHP": 10, "HP": 10}, "trophy": [{"id": 4242, "probability": 5}]}])"}},
             "registry:"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The story's fixtures: one map, one scene on it, and the records the steps name.
// Map: entry point 1; bodies 7 (plain) and 8 (a translucent area); an object with tag 31.
const char* kStoryMap = R"(<?xml version="1.0"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="32" tileheight="32" infinite="0">
  <objectgroup name="collision">
    <object id="1" type="InitPosition" x="0" y="0" width="30" height="30"><properties>
      <property name="id" value="1"/><property name="direction" value="1"/></properties></object>
    <object id="7" x="40" y="0" width="30" height="30"/>
    <object id="8" type="TranslucentSensor" x="80" y="0" width="30" height="30"/>
  </objectgroup>
  <objectgroup name="objects">
    <object id="20" x="0" y="64" width="32" height="32"><properties><property name="tag" type="int" value="31"/></properties></object>
  </objectgroup>
</map>)";

// The gaps in this table matter as much as its entries. Hero 1 has acupoint 101 but not 102, role
// 1 is no pet, 1001 may speak but is no enemy, and 1099 does not exist; the cases on acupoints,
// pets, enemies and speakers each count on one of these. A role added here must not fill such a
// gap.
const char* kStoryRoles = R"([
  {"id": 1, "name": "云帆", "type": "Player", "fightPrepare": {"list": ["a.png"]}, "acupoints": [{"id": 101}]},
  {"id": 11, "name": "白狐", "type": "Pet", "fightPrepare": {"list": ["a.png"]}},
  {"id": 1001, "name": "韩铁山", "type": "NPC"}])";
// 10001 is the one mission with a record, so cases can name it where the mission itself must be
// sound. The ids 424242 to 424244 have none, which is what the flag cases need: a flag without a
// record must be both set and read somewhere.
const char* kStoryMissions = R"({"10001": {"name": "铁匠铺的早晨", "reward": {}}})";

// A scene on the fixture map whose one Click trigger (body 7) runs `step`.
std::string sceneWith(const std::string& step, const std::string& triggerType = "Click", int body = 7) {
    // The step is pasted in as it stands and must be a complete JSON object. It becomes the child
    // of the first trigger, which is why the expected lines begin their path with
    // triggers[0].child. sceneWith(kLine, "Click", 12) keeps the step sound and breaks the trigger
    // instead, because the map has no body 12. The map's path is relative to the scene's own
    // folder, scenes/, and so leads to maps/town.tmx.
    return R"({"path": "../maps/town.tmx", "triggers": [{"type": ")" + triggerType + R"(", "id": )" +
           std::to_string(body) + R"(, "child": )" + step + "}]}";
}

// The scene and its map, the roles and missions, and any further files.
std::vector<std::pair<const char*, std::string>> story(
    std::string scene, std::vector<std::pair<const char*, std::string>> more = {}) {
    // These four are the files a step may refer to. With them present, a complaint about a
    // speaker, a mission, a tag or an entry point comes from the step under test and not from a
    // missing table.
    std::vector<std::pair<const char*, std::string>> files = {{"maps/town.tmx", kStoryMap},
                                                              {"scenes/town.dat", std::move(scene)},
                                                              {"config/role.dat", kStoryRoles},
                                                              {"config/mission.dat", kStoryMissions}};
    // Further files, such as a scene script table, come after the fixed ones; without any, there
    // is no scene_animation.dat, and SceneScriptWithoutTable depends on that.
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// One script of the scene animation table.
std::pair<const char*, std::string> sceneScript(const std::string& actions) {
    // The script is filed under the key 3, so a scene reaches it with "scriptId": 3 and the report
    // gives its nodes as 3.actions and so on. `actions` must be one complete JSON node.
    return {"config/scene_animation.dat", R"({"3": {"paths": [], "actions": )" + actions + "}}"};
}

// A sound line of dialogue, spoken by role 1001 of kStoryRoles. It fills the place of a step when
// something else is under test, for instance as the step that can no longer run after a map
// change. Being a std::string, it can be joined to the raw literals with +.
const std::string kLine = R"({"type": "Dialog", "content": [{"id": 1001, "content": "炉火正旺。"}]})";

// The fixture scene with a sound step is silent about its own steps: the cases above fail only
// on what they break.
TEST(StoryCheck, SoundFixtureSceneHasNoStoryProblem) {
    // The counterpart of the broken stories: if this scene drew a complaint, their lines could no
    // longer be traced to the thing they break.
    test::TempDir dir;
    // The order of the steps counts: the map change stands last, because a step after it would be
    // reported as never run. The script holds an endless Repeat, accepted here because it sits
    // inside a MapRoleFork; as the script's own action it would be reported as never finishing,
    // see SceneScriptThatNeverEnds. Tag 31 is an object on the map. Tag 100 is not, and a Move may
    // still address it, whereas tag 77 in a case below is reported.
    for (
        const auto& [path, contents] : story(
            sceneWith(R"({"type": "Sequence", "list": [)" + kLine + R"(, {"type": "MapObj", "tag": 31},
               {"type": "Script", "scriptId": 3}, {"type": "Transform", "targetSceneId": "town.dat", "targetInitPositionId": 1}]})"),
            {sceneScript(
                R"({"type": "Sequence", "children": [{"type": "Move", "tag": 100, "content": {"x": 10, "y": 0, "duration": 1}},
                   {"type": "MapRoleFork", "tag": 31, "action": {"type": "Repeat", "forever": 1, "action": {"type": "Delay", "time": 1}}}]})")}))
        dir.write(std::string("data/") + path, contents);
    // The exit status is not checked, since the folder lacks most tables and other complaints are
    // to be expected.
    test::CommandRun run = runChecker(dir.path() + "/data");
    // Looks for the folder's name anywhere in the report, so a single complaint that mentions a
    // scene is enough to fail. The next two checks do the same for the maps and the scene script
    // table.
    EXPECT_EQ(run.out.find("data/scenes/"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("data/maps/"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("scene_animation"), std::string::npos) << run.out;
}

// Runs through the same test as BrokenFixtures. Several cases come in pairs that differ in one
// point. After a choice, the next step counts as dead because both options change the map. After a
// battle whose follow-up changes the map, the next step does run, but at the same time as the
// follow-up, so the wording differs; this must also be seen when the battle ends an inner
// Sequence. In the ring case script 1 plays 2 and 2 plays 1, reported as 1.dat -> 2.dat -> 1.dat.
// Cases on a script alone use "{}" as their scene.
INSTANTIATE_TEST_SUITE_P(
    BrokenStories, ContentCheckFixture,
    ::testing::Values(
        Case{
            "SpeakerWithoutRole",
            story(sceneWith(
                R"({"type": "Dialog", "content": [{"id": 1001, "content": "嗯。"}, {"id": 1099, "content": "谁？"}]})")),
            "data/scenes/town.dat: triggers[0].child.content[1].id: no role 1099"},
        Case{"UnknownStepType", story(sceneWith(R"({"type": "Dance"})")),
             "data/scenes/town.dat: triggers[0].child.type: unknown step type \"Dance\"; the chain stops "
             "here"},
        Case{"RequiredKeyMissing", story(sceneWith(R"({"type": "CharacterJoin", "level": 5})")),
             "data/scenes/town.dat: triggers[0].child.characterId: a CharacterJoin step needs this key"},
        Case{"MisspelledKey", story(sceneWith(R"({"type": "NonTransform", "targetInitPositonId": 1})")),
             "data/scenes/town.dat: triggers[0].child.targetInitPositonId: a NonTransform step does not read "
             "this key"},
        Case{"ItemThatDoesNotExist",
             story(sceneWith(R"({"type": "GetItem", "items": [{"id": 99999, "amount": 1}]})")),
             "data/scenes/town.dat: triggers[0].child.items[0].id: no item 99999"},
        Case{
            "FlagSetButNeverRead",
            story(sceneWith(
                R"({"type": "Dialog", "missions": [{"id": 424242}], "content": [{"id": 0, "content": "……"}]})")),
            "data/scenes/town.dat: triggers[0].child.missions[0]: mission 424242 has no record and no "
            "condition reads it"},
        Case{
            "FlagReadButNeverSet",
            story(sceneWith(
                R"({"type": "Dialog", "lessCondition": ["424243:1"], "content": [{"id": 0, "content": "……"}]})")),
            "data/scenes/town.dat: triggers[0].child.lessCondition[0]: mission 424243 has no record and no "
            "step sets it"},
        Case{
            "FlagInTheMissionLog",
            story(sceneWith(
                R"({"type": "Dialog", "missions": [{"id": 424244, "updateList": 1}], "lessCondition": ["424244:3"],
                   "content": [{"id": 0, "content": "……"}]})")),
            "data/scenes/town.dat: triggers[0].child.missions[0].updateList: mission 424244 has no record "
            "for the mission log"},
        Case{"EnemyThatIsNotAnEnemy",
             story(sceneWith(R"({"type": "Combat", "enemy": [{"id": 1001, "position": 0}]})")),
             "data/scenes/town.dat: triggers[0].child.enemy[0].id: no enemy 1001"},
        Case{"PetThatIsAHero", story(sceneWith(R"({"type": "PetJoin", "petId": 1})")),
             "data/scenes/town.dat: triggers[0].child.petId: no pet 1"},
        Case{
            "AcupointTheHeroLacks",
            story(sceneWith(
                R"({"type": "AcupointCheck", "characterId": 1, "acupointId": 102, "missions": [{"id": 10001}]})")),
            "data/scenes/town.dat: triggers[0].child.acupointId: hero 1 has no acupoint 102"},
        Case{"MapObjectTagNotOnTheMap", story(sceneWith(R"({"type": "MapObj", "tag": 55, "isVisible": 0})")),
             "data/scenes/town.dat: triggers[0].child.tag: no object with tag 55 on map data/maps/town.tmx"},
        Case{"BodyNotOnTheMap", story(sceneWith(R"({"type": "MapCollision", "id": 9, "isVisible": 0})")),
             "data/scenes/town.dat: triggers[0].child.id: no body 9 in the collision group of map "
             "data/maps/town.tmx"},
        Case{"EntryPointNotOnThisMap",
             story(sceneWith(R"({"type": "NonTransform", "targetInitPositionId": 5})")),
             "data/scenes/town.dat: triggers[0].child.targetInitPositionId: no entry point 5 on map "
             "data/maps/town.tmx"},
        Case{"MapChangeToAnEntryPointThatIsNotThere",
             story(sceneWith(
                 R"({"type": "Transform", "targetSceneId": "town.dat", "targetInitPositionId": 4})")),
             "data/scenes/town.dat: triggers[0].child.targetSceneId: entry point 4 is not on the map of "
             "town.dat"},
        Case{"StepAfterAMapChange",
             story(sceneWith(
                 R"({"type": "Sequence", "list": [{"type": "Transform", "targetSceneId": "town.dat"}, )" +
                 kLine + "]}")),
             "data/scenes/town.dat: triggers[0].child.list[1]: never runs: the map change before it ends the "
             "chain"},
        Case{"StepAfterAChoiceWhoseEveryBranchChangesTheMap",
             story(sceneWith(R"({"type": "Sequence", "list": [{"type": "Radio", "options": [
                 {"content": "走", "child": {"type": "Transform", "targetSceneId": "town.dat"}},
                 {"content": "也走", "child": {"type": "Transform", "targetSceneId": "town.dat"}}]}, )" +
                             kLine + "]}")),
             "data/scenes/town.dat: triggers[0].child.list[1]: never runs: the map change before it ends the "
             "chain"},
        Case{"StepAfterABattleWhoseFollowUpChangesTheMap",
             story(sceneWith(R"({"type": "Sequence", "list": [{"type": "Combat", "enemy": [{"id": 1001}],
                 "child": {"type": "Transform", "targetSceneId": "town.dat"}}, )" +
                             kLine + "]}")),
             "data/scenes/town.dat: triggers[0].child.list[1]: runs while the follow-up of the battle before "
             "it changes the map"},
        Case{"StepAfterAChainEndingWithSuchABattle",
             story(sceneWith(R"({"type": "Sequence", "list": [{"type": "Sequence", "list": [{"type": "Combat",
                 "enemy": [{"id": 1001}], "child": {"type": "Transform", "targetSceneId": "town.dat"}}]}, )" +
                             kLine + "]}")),
             "data/scenes/town.dat: triggers[0].child.list[1]: runs while the follow-up of the battle before "
             "it changes the map"},
        Case{"MapChangeFromASensor",
             story(sceneWith(R"({"type": "Transform", "targetSceneId": "town.dat"})", "Sensor")),
             "data/scenes/town.dat: triggers[0].child: a map change run by a Sensor trigger"},
        Case{"TriggerTheMapNeverFires", story(sceneWith(kLine, "Touch")),
             "data/scenes/town.dat: triggers[0].type: trigger type \"Touch\" is never fired by the map"},
        Case{"TriggerWithoutBody", story(sceneWith(kLine, "Click", 12)),
             "data/scenes/town.dat: triggers[0].id: no collision body 12 on the map, so it never fires"},
        Case{"TriggerOnATranslucentArea", story(sceneWith(kLine, "Collision", 8)),
             "data/scenes/town.dat: triggers[0].id: body 8 is a TranslucentSensor area: the map replaces "
             "this trigger"},
        Case{"TriggerWithoutScript",
             story(R"({"path": "../maps/town.tmx", "triggers": [{"type": "Click", "id": 7}]})"),
             "data/scenes/town.dat: triggers[0].child: a trigger without a script never runs"},
        Case{"TriggerIdTwice",
             story(R"({"path": "../maps/town.tmx", "triggers": [{"type": "Click", "id": 7, "child": )" +
                   kLine + R"(}, {"type": "Click", "id": 7, "child": )" + kLine + "}]}"),
             "data/scenes/town.dat: triggers[1].id: trigger id 7 again: this replaces triggers[0]"},
        Case{
            "BubbleOverAnObjectThatIsNotThere",
            story(
                R"({"path": "../maps/town.tmx", "triggers": [{"type": "Click", "id": 7, "relativeTag": 44, "child": )" +
                kLine + "}]}"),
            "data/scenes/town.dat: triggers[0].relativeTag: no object with tag 44 on map data/maps/town.tmx"},
        Case{"ConditionOnABareStep", story(sceneWith(R"({"type": "NoItem", "lessCondition": ["10001:3"]})")),
             "data/scenes/town.dat: triggers[0].child.lessCondition: a NoItem step reads nothing but its "
             "type"},
        Case{"ModeCheckWithoutMissions", story(sceneWith(R"({"type": "GameModeCheck"})")),
             "data/scenes/town.dat: triggers[0].child: a GameModeCheck step acts only through its "
             "\"missions\""},
        Case{"GuideThatShowsNothing", story(sceneWith(R"({"type": "Guide", "guideId": 3})")),
             "data/scenes/town.dat: triggers[0].child.guideId: guide 3 shows nothing"},
        Case{"PresetThatNeverRuns", story(R"({"path": "../maps/town.tmx", "preset": [)" + kLine + "]}"),
             "data/scenes/town.dat: preset[0].type: only MapObj and MapCollision steps run on entry"},
        Case{
            "WeatherOfAnUnknownKind",
            story(
                R"({"path": "../maps/town.tmx", "weather": [{"type": "rain", "lessCondition": ["10001:3"]}]})"),
            "data/scenes/town.dat: weather[0].type: weather \"rain\" is neither \"Rain\" nor \"Snow\""},
        Case{"SceneScriptWithoutTable", story(sceneWith(R"({"type": "Script", "scriptId": 7})")),
             "data/scenes/town.dat: triggers[0].child.scriptId: no scene script 7: there is no "
             "data/config/scene_animation.dat"},
        Case{"SceneScriptThatNeverEnds",
             story(sceneWith(R"({"type": "Script", "scriptId": 3})"),
                   {sceneScript(
                       R"({"type": "Repeat", "forever": 1, "action": {"type": "Delay", "time": 1}})")}),
             "data/scenes/town.dat: triggers[0].child.scriptId: scene script 3 never finishes"},
        Case{"SceneScriptMovingAnObjectNotOnTheMap",
             story(
                 sceneWith(R"({"type": "Script", "scriptId": 3})"),
                 {sceneScript(R"({"type": "Move", "tag": 77, "content": {"x": 1, "y": 0, "duration": 1}})")}),
             "data/scenes/town.dat: triggers[0].child.scriptId: scene script 3 addresses object tag 77 "
             "(data/config/scene_animation.dat: 3.actions.tag), which map data/maps/town.tmx does not hold"},
        Case{"SceneScriptNodeOfUnknownType",
             story("{}", {sceneScript(R"({"type": "Sequence", "children": [{"type": "Jump"}]})")}),
             "data/config/scene_animation.dat: 3.actions.children[0].type: unknown action type \"Jump\""},
        Case{"SceneScriptRepeatThatIsLeftOut",
             story("{}", {sceneScript(
                             R"({"type": "Repeat", "forever": 0, "action": {"type": "Delay", "time": 1}})")}),
             "data/config/scene_animation.dat: 3.actions.forever: a Repeat that is not for ever is left out"},
        Case{"CombatNodeWithoutItsKey",
             {{"animations/combat/x.dat",
               R"({"actions": {"type": "Sequence", "children": [{"type": "Delay"}]}})"}},
             "data/animations/combat/x.dat: actions.children[0].time: a Delay node needs this key"},
        Case{"CombatNodeWithAMisspelledKey",
             {{"animations/combat/x.dat",
               R"({"actions": {"type": "SoundEffect", "path": "hit", "volume": 2}})"}},
             "data/animations/combat/x.dat: actions.volume: a SoundEffect node does not read this key"},
        Case{"CombatScriptsInARing",
             {{"animations/combat/1.dat", R"({"actions": {"type": "ExternAction", "animationId": 2}})"},
              {"animations/combat/2.dat", R"({"actions": {"type": "Sequence", "children": [{"type": "HMA"},
                  {"type": "ExternAction", "animationId": 1}]}})"}},
             "data/animations/combat/1.dat: actions: scripts play each other in a ring: 1.dat -> 2.dat -> "
             "1.dat"},
        Case{"MapTheGameCannotRead",
             {{"maps/town.tmx", "<map width=\"4\""}, {"scenes/town.dat", R"({"path": "../maps/town.tmx"})"}},
             "data/scenes/town.dat: path: map data/maps/town.tmx does not load"},
        Case{"MapOfNoSceneThatDoesNotLoad",
             {{"maps/later.tmx",
               R"(<map orientation="isometric" width="4" height="4" tilewidth="32" tileheight="32"/>)"}},
             "data/maps/later.tmx: (file): map data/maps/later.tmx does not load"},
        Case{"MapAnimationMissing",
             {{"maps/town.tmx", R"(<?xml version="1.0"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="32" tileheight="32" infinite="0">
  <objectgroup name="objects"><object id="3" type="dynamicPic" x="0" y="0"><properties>
    <property name="animationId" type="int" value="4"/></properties></object></objectgroup></map>)"},
              {"scenes/town.dat", R"({"path": "../maps/town.tmx"})"}},
             "data/maps/town.tmx: objects[0].animationId: map animation data/animations/scene/4.dat does not "
             "exist"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lodestar
