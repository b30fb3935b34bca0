/*
 * Feeds small JSON texts to the model mixins and compares what their getters return, with emphasis
 * on defaults, unknown symbols, repeated entries and limits. JsonFixture owns the parsed documents
 * for the length of a test. Where a TestCatalog is declared, it is the loading context while it
 * lives, so it must exist before the parsing whose reports are checked. Condition checks read
 * mission statuses either from a source passed in or from the process-wide current one, which a
 * test has to reset.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "ModelTestSupport.h"
#include "models/AttrEffect.h"
#include "models/CanUseModel.h"
#include "models/HasAttributes.h"
#include "models/HasCondition.h"
#include "models/HasEffects.h"
#include "models/HasOwnBuff.h"
#include "models/HasTargetBuff.h"

using namespace lodestar;
using lodestar::test::JsonFixture;
using lodestar::test::TestCatalog;
using CA = CharacterAttr;

namespace {

class Table : public HasAttributes {};

// Serves statuses from a map. An absent mission reads 0, so a condition cannot tell it from one
// stored with status 0.
class Statuses : public MissionStatusSource {
  public:
    explicit Statuses(std::map<int, int> s) : statuses(std::move(s)) {}
    int getMissionStatus(int id) const override {
        auto it = statuses.find(id);
        return it == statuses.end() ? 0 : it->second;
    }
    std::map<int, int> statuses;
};

class Condition : public HasCondition {};

}  // namespace

TEST(HasAttributes, ReadsSymbolsExactlyAndLastRepeatWins) {
    JsonFixture f;
    Table t;
    // The two "Speed" entries, 7 and then 8, show that a repeat overwrites. The "speed": 9 between
    // them must not count as Speed, since symbols are case sensitive.
    t.init(f.parse(R"({"attributes": {"MaxHP": 100, "Speed": 7, "speed": 9, "Speed": 8, "Bogus": 4}})"));
    EXPECT_EQ(t.getAttribute(CA::MaxHP), 100);
    EXPECT_EQ(t.getAttribute(CA::Speed), 8);
    EXPECT_EQ(t.getAttribute(CA::Crit), 0);
    // "speed" and "Bogus" land on Level in file order; the last one read stays.
    EXPECT_EQ(t.getAttribute(CA::Level), 4);

    Table empty;
    empty.init(f.parse(R"({})"));
    EXPECT_TRUE(empty.getAttributes().empty());
}

TEST(HasAttributes, AddClampsAtZeroAndAtTheMaximum) {
    struct Case {
        const char* what;
        std::map<CA, int> start;
        CA attr;
        int delta;
        int expected;
    } cases[] = {
        {"HP capped by MaxHP", {{CA::HP, 80}, {CA::MaxHP, 100}}, CA::HP, 50, 100},
        {"HP floored at 0", {{CA::HP, 80}, {CA::MaxHP, 100}}, CA::HP, -500, 0},
        {"attack floored at 0", {{CA::PhysicalAttack, 5}}, CA::PhysicalAttack, -10, 0},
        {"HP without MaxHP", {}, CA::HP, 10, 0},
        {"MP capped by MaxMP", {{CA::MP, 10}, {CA::MaxMP, 30}}, CA::MP, 25, 30},
        {"AP capped by MaxAP", {{CA::AP, 90}, {CA::MaxAP, 100}}, CA::AP, 25, 100},
        {"MaxHP has no cap", {{CA::MaxHP, 100}}, CA::MaxHP, 1000, 1100},
        {"no overflow", {{CA::Exp, 2147483000}}, CA::Exp, 2000, 2147483647},
    };
    // 80 + 50 = 130 is cut to the MaxHP of 100, and 80 - 500 stops at 0. Without MaxHP the maximum
    // reads 0, so 0 + 10 still ends at 0. Exp would reach 2147485000, past the int range, and
    // stays at 2147483647.
    for (const auto& c : cases) {
        Table t;
        for (auto [a, value] : c.start)
            t.setAttribute(a, value);
        t.addAttribute(c.attr, c.delta);
        EXPECT_EQ(t.getAttribute(c.attr), c.expected) << c.what;
    }
}

TEST(HasAttributes, AddStoresThroughTheOverriddenSetter) {
    // Counts calls of the virtual setter. addAttribute has to store through it, exactly once per
    // call, or a subclass that overrides setAttribute would miss changes made by adding.
    struct Watched : HasAttributes {
        void setAttribute(CA attr, int value) override {
            ++sets;
            HasAttributes::setAttribute(attr, value);
        }
        int sets = 0;
    } w;
    w.addAttribute(CA::Speed, 3);
    EXPECT_EQ(w.sets, 1);
    EXPECT_EQ(w.getAttribute(CA::Speed), 3);
}

TEST(CanUseModel, DefaultsAndFallback) {
    JsonFixture f;
    struct Use : CanUseModel {};
    struct Case {
        const char* json;
        RoleType type;
        bool all;
    } cases[] = {
        {R"({})", RoleType::Player, false},
        {R"({"targetType": "Enemy", "targetAll": 1})", RoleType::Enemy, true},
        {R"({"targetType": "enemy", "targetAll": 0})", RoleType::Player, false},
        {R"({"targetType": "NPC"})", RoleType::NPC, false},
    };
    // An absent targetType and an unknown one both read as Player; "enemy" is unknown because of
    // its lower-case letter.
    for (const auto& c : cases) {
        Use u;
        u.init(f.parse(c.json));
        EXPECT_EQ(u.getTargetType(), c.type) << c.json;
        EXPECT_EQ(u.isTargetAll(), c.all) << c.json;
    }
}

TEST(HasTargetBuff, RepeatedIdsAndFlagsKeepTheLastProbability) {
    JsonFixture f;
    struct Targets : HasTargetBuff {
    } t;
    // An entry without a probability counts as 100 and replaces an earlier one like any other: id
    // 5 goes from 100 to 30, Sleep from 40 to 100. The empty entry has no flag and falls back to
    // PhysicalAttack.
    t.init(f.parse(R"({"addBuffs": [{"id": 5}, {"id": 5, "probability": 30}, {"id": 6}],
                       "removeBuffs": [{"flag": "Sleep", "probability": 40}, {"flag": "Sleep"}, {}]})"));
    EXPECT_EQ(t.getAddBuffs(), (std::map<int, int>{{5, 30}, {6, 100}}));
    EXPECT_EQ(t.getRemoveBuffs(),
              (std::map<BuffFlag, int>{{BuffFlag::Sleep, 100}, {BuffFlag::PhysicalAttack, 100}}));
    EXPECT_FALSE(t.canRemoveDeath());

    // It takes a Death entry in removeBuffs to make canRemoveDeath true; the Sleep and
    // PhysicalAttack entries above do not.
    struct Revive : HasTargetBuff {
    } r;
    r.init(f.parse(R"({"removeBuffs": [{"flag": "Death"}]})"));
    EXPECT_TRUE(r.canRemoveDeath());
    EXPECT_EQ(r.getRemoveBuffs().at(BuffFlag::Death), 100);
}

TEST(BuffReferences, IdsThatNameNoBuffAreReportedAndLeftOutWhileLoading) {
    JsonFixture f;
    TestCatalog catalog;
    // Buff 5 is the one id that resolves. With a catalog installed 77 and 78 are dropped, whereas
    // the previous test, which has none, keeps its ids unchecked.
    catalog.buffs[5] = BuffModel::parse(f.parse(R"({"id": 5, "flag": "Sleep"})"));
    struct Owner : HasOwnBuff, HasTargetBuff {
    } o;
    // Both bases have their own init, so each call names its base; a plain o.init would be
    // ambiguous.
    o.HasOwnBuff::init(f.parse(R"({"ownBuffs": [5, 77, 5]})"));
    o.HasTargetBuff::init(f.parse(R"({"addBuffs": [{"id": 78}, {"id": 5, "probability": 10}]})"));
    // Own buffs are a list and keep the repeated 5, while added buffs are a map keyed by id.
    EXPECT_EQ(o.getOwnBuffs(), (std::vector<int>{5, 5}));
    EXPECT_EQ(o.getAddBuffs(), (std::map<int, int>{{5, 10}}));
    EXPECT_TRUE(catalog.reported("ownBuffs"));
    EXPECT_TRUE(catalog.reported("addBuffs"));
    EXPECT_EQ(catalog.reports.size(), 2u);
}

TEST(HasCondition, ChecksLessBeforeGreater) {
    JsonFixture f;
    Condition greater, less, both;
    greater.initCondition(f.parse(R"({"greaterCondition": ["2001:3"]})"));
    less.initCondition(f.parse(R"({"lessCondition": ["2001:0"]})"));
    both.initCondition(f.parse(R"({"greaterCondition": ["2002:2"], "lessCondition": ["2001:0"]})"));
    struct Case {
        const char* what;
        const Condition& condition;
        std::map<int, int> statuses;
        int expected;
    } cases[] = {
        {"greater, mission absent", greater, {}, -1},   {"greater, status 2", greater, {{2001, 2}}, -1},
        {"greater, status 3", greater, {{2001, 3}}, 1}, {"less, mission absent", less, {}, 1},
        {"less, status 1", less, {{2001, 1}}, 0},       {"both failing: less first", both, {{2001, 1}}, 0},
        {"both holding", both, {{2002, 2}}, 1},
    };
    // Both bounds are inclusive: status 3 meets "2001:3", and status 0 meets the less bound of 0.
    // A failed less gives 0, a failed greater -1, and 1 means that everything holds. In "both
    // failing", 2002 reads 0 and misses its 2, yet the result is 0 because less is checked first.
    for (const auto& c : cases) {
        Statuses s(c.statuses);
        EXPECT_EQ(c.condition.check(&s), c.expected) << c.what;
    }
    Condition none;
    none.initCondition(f.parse(R"({})"));
    // With no entries there is nothing to look up, so even a null source passes.
    EXPECT_EQ(none.check(nullptr), 1);
}

TEST(HasCondition, ReadsTheCurrentSourceAndParsesEntriesLoosely) {
    JsonFixture f;
    TestCatalog catalog;
    Condition c;
    // A colon, a dash and a bar all separate id from status. The second 2001 entry replaces the
    // first, so its bound is 3 and not 1. Entries without a separator are dropped.
    c.initCondition(f.parse(R"({"greaterCondition": ["2001:1", "2001-3", "3000|2", "garbage", "4000"]})"));
    EXPECT_EQ(c.getGreaterCondition(), (std::map<int, int>{{2001, 3}, {3000, 2}}));
    EXPECT_EQ(catalog.reports.size(), 2u) << "\"garbage\" and \"4000\" are reported";

    Statuses statuses({{2001, 3}, {3000, 2}});
    EXPECT_EQ(c.check(), -1) << "no game running: every status is 0";
    MissionStatusSource::setCurrent(&statuses);
    EXPECT_EQ(c.check(), 1);
    // The current source outlives the test while statuses is a local, so leaving it set would give
    // later tests a dangling pointer.
    MissionStatusSource::setCurrent(nullptr);
}

TEST(AttrEffect, ValueIsAFloatSumTruncatedTowardZero) {
    JsonFixture f;
    Table source;
    source.setAttribute(CA::MaxHP, 1000);
    source.setAttribute(CA::PhysicalAttack, 120);
    source.setAttribute(CA::MagicAttack, 127);
    struct Case {
        const char* json;
        int expected;
        CA target;
    } cases[] = {
        {R"({"factors": {"MaxHP": 0.3, "Constant": 50}, "targetAttribute": "HP"})", 350, CA::HP},
        {R"({"factors": {"MagicAttack": -0.1}, "targetAttribute": "HP"})", -12, CA::HP},  // -12.7
        {R"({"factors": {"Constant": 0.9}, "targetAttribute": "MP"})", 0, CA::MP},
        {R"({"factors": {"Constant": -0.9}})", 0, CA::Level},  // absent target: fallback
        {R"({"factors": {}, "targetAttribute": "HP"})", 0, CA::HP},
        {R"({"factors": {"Speed": 5.0}, "targetAttribute": "HP"})", 0, CA::HP},  // attribute absent
        {R"({"factors": {"Constant": 1e30}, "targetAttribute": "HP"})", 2147483647, CA::HP},
    };
    // 1000 * 0.3 + 50 gives 350. 127 * -0.1 is -12.7 and becomes -12, where rounding down would
    // give -13. An attribute the source lacks adds 0, and 1e30 is held at the largest int.
    for (const auto& c : cases) {
        Ptr<AttrEffect> e = AttrEffect::parse(f.parse(c.json));
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->calculateIntValue(source), c.expected) << c.json;
        EXPECT_EQ(e->getTargetAttribute(), c.target) << c.json;
    }
    // The plain attack takes PhysicalAttack with factor -1, so 120 turns into -120 on HP.
    EXPECT_EQ(AttrEffect::createAttack()->calculateIntValue(source), -120);
    EXPECT_EQ(AttrEffect::createAttack()->getTargetAttribute(), CA::HP);
}

TEST(AttrEffect, CreateDefaultsFactorAccessAndMissingFactors) {
    Ptr<AttrEffect> e = AttrEffect::create();
    EXPECT_TRUE(e->getFactors().empty());
    // create() aims at HP, unlike a parsed effect without targetAttribute, which falls back to
    // Level.
    EXPECT_EQ(e->getTargetAttribute(), CA::HP);
    EXPECT_FALSE(e->isFromTarget());
    // A missing factor throws, whereas a missing attribute reads 0, so callers must know that the
    // factor exists.
    EXPECT_THROW(e->getFactor(CA::Speed), std::out_of_range);
    e->setFactor(CA::Speed, 2.f);
    e->setFactor(CA::Speed, 3.f);
    EXPECT_FLOAT_EQ(e->getFactor(CA::Speed), 3.f);

    JsonFixture f;
    TestCatalog catalog;
    // An object without "factors" still yields an effect, with a report. A null pointer comes back
    // only for the null value below.
    Ptr<AttrEffect> noFactors = AttrEffect::parse(f.parse(R"({"targetAttribute": "HP", "fromTarget": 1})"));
    ASSERT_TRUE(noFactors);
    EXPECT_TRUE(noFactors->isFromTarget());
    EXPECT_TRUE(noFactors->getFactors().empty());
    EXPECT_TRUE(catalog.reported("factors"));
    EXPECT_FALSE(AttrEffect::parse(JsonValue()));
}

TEST(HasEffects, ListKeepsFileOrderAndSharesEffects) {
    JsonFixture f;
    struct Effects : HasEffects {
    } a, b;
    a.init(f.parse(R"({"effects": [{"factors": {"Constant": 1}}, {"factors": {"Constant": 2}}]})"));
    ASSERT_EQ(a.getEffects().size(), 2u);
    // Constant factors need no attributes, so an empty table is enough as the source.
    Table none;
    EXPECT_EQ(a.getEffects()[0]->calculateIntValue(none), 1);
    EXPECT_EQ(a.getEffects()[1]->calculateIntValue(none), 2);
    // The list adds a reference to the same effect instead of copying it: the count goes from 1 to
    // 2, and clearing b brings it back to 1 without touching a.
    b.addEffect(a.getEffects()[1]);
    EXPECT_EQ(a.getEffects()[1]->getReferenceCount(), 2);
    b.clearEffects();
    EXPECT_EQ(a.getEffects()[1]->getReferenceCount(), 1);
}
