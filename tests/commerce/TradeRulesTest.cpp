/*
 * Tests the rules of buying and selling with no screen involved: shopBuy, shopSell and marketBuy
 * are called directly on an archive, which holds coins, items, pets and heroes, and on the global
 * account, which holds diamonds and power. The calls report a TradeResult, and the tests check
 * both that result and what it did to purse and goods, because a refusal must leave them as they
 * were. Prices and contents come from the "trade" fixture data, so the numbers expected here hold
 * for that data only. Some tests also read the key-value store back to see what was saved.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>

#include "commerce/TradeRules.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GlobalData.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"
#include "state/Archive.h"
#include "support/FixtureAssets.h"

namespace lodestar::test {
namespace {

// Starts every test from a new game in slot 0 and an emptied account. In the fixture data that
// game holds 100 coins, three of item 7001, a mission item 9001 and a stone 50001 at amount 0.
class TradeRulesTest : public ::testing::Test {
  protected:
    // The fixture data is chosen first, before the account and the game are set up. `game` is
    // fetched only after init() has succeeded, and a failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        useFixtureAssets("trade");
        GlobalData::getInstance()->init("{}");
        ASSERT_TRUE(Archive::init(0, GameMode::Normal));
        game = Archive::getInstance();
    }
    // Hands out a bare pointer, which is good only as long as Config itself keeps the model.
    static ItemModel* item(int id) { return Config::getInstance()->getItem(id).get(); }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. The message
    // names the id that was asked for.
    static MarketItem& offer(int id) {
        Ptr<MarketItem> o = Config::getInstance()->getMarketItem(id);
        EXPECT_TRUE(o) << "offer " << id;
        return *o;
    }
    GlobalData& account() { return *GlobalData::getInstance(); }
    // addMoney() takes a difference, so the gap to the wanted sum is passed, negative when the
    // purse has to shrink: from 10 to 1000 it adds 990.
    void setMoney(int money) { ASSERT_TRUE(game->addMoney(money - game->getMoney())); }
    void setDiamonds(int diamonds) { ASSERT_TRUE(account().addDiamond(diamonds - account().getDiamond())); }
    Archive* game = nullptr;
};

TEST_F(TradeRulesTest, BuyingTakesTheTotalOnlyWhenThePurseHoldsIt) {
    // 100 coins, a ware at 30: three fit (90), four do not (120).
    EXPECT_EQ(shopBuyTotal(*item(7001), 3), 90);
    // The refusal is checked by its effects too: still 100 coins and three pieces, so the order
    // was not cut down to what the purse could pay.
    EXPECT_EQ(shopBuy(*game, item(7001), 4), TradeResult::NotEnoughMoney);
    EXPECT_EQ(game->getMoney(), 100);
    EXPECT_EQ(game->getItemCount(7001), 3);
    EXPECT_EQ(shopBuy(*game, item(7001), 3), TradeResult::Done);
    EXPECT_EQ(game->getMoney(), 10);
    EXPECT_EQ(game->getItemCount(7001), 6);
    // Equipment comes as separate pieces.
    setMoney(1000);
    EXPECT_EQ(shopBuy(*game, item(2002), 2), TradeResult::Done);
    EXPECT_EQ(game->getItemCount(2002), 2);
    // Two pieces at 200 took 400 of the 1000 coins.
    EXPECT_EQ(game->getMoney(), 600);
}

TEST_F(TradeRulesTest, QuantityLimitsAndFreeWares) {
    // The allowed range is 1 to MaxTradeQuantity, which is 9999; these are the values just outside
    // it and a negative one. Shop and market must agree on it.
    for (int bad : {0, -1, MaxTradeQuantity + 1}) {
        EXPECT_EQ(shopBuy(*game, item(7003), bad), TradeResult::BadQuantity) << bad;
        EXPECT_EQ(marketBuy(offer(201), bad, MarketForm::Screen, *game, account()), TradeResult::BadQuantity);
    }
    // The upper limit itself is allowed. Ware 7003 is free, so the 100 coins stay whole even for
    // 9999 pieces.
    EXPECT_EQ(shopBuy(*game, item(7003), MaxTradeQuantity), TradeResult::Done);
    EXPECT_EQ(game->getItemCount(7003), MaxTradeQuantity);
    EXPECT_EQ(game->getMoney(), 100);
}

TEST_F(TradeRulesTest, TotalsDoNotWrapAroundThirtyTwoBits) {
    // 9 999 x 1 000 000 wraps to 1 409 065 408 in 32 bits, which a full purse would "afford".
    setMoney(INT_MAX);
    EXPECT_EQ(shopBuyTotal(*item(7004), MaxTradeQuantity), 9'999'000'000LL);
    EXPECT_EQ(shopBuy(*game, item(7004), MaxTradeQuantity), TradeResult::NotEnoughMoney);
    EXPECT_EQ(game->getMoney(), INT_MAX);
    EXPECT_EQ(game->getItemCount(7004), 0);
    // 15 diamonds x 9999.
    EXPECT_EQ(offerTotal(offer(213), MaxTradeQuantity), 149'985);
    // A sale whose coins would not fit the purse leaves the package alone.
    game->obtainItem(item(7004), 5);
    // Leaves room for 10 more coins, far less than five pieces of such a dear ware bring in. The
    // sale is refused as a whole instead of being paid in part.
    setMoney(INT_MAX - 10);
    EXPECT_EQ(shopSell(*game, game->getUserItem(item(7004)), 5), TradeResult::PurseFull);
    EXPECT_EQ(game->getItemCount(7004), 5);
    EXPECT_EQ(game->getMoney(), INT_MAX - 10);
}

TEST_F(TradeRulesTest, SellingPaysTruncatedUnitPricesForTheUnitsTaken) {
    // Price 11: three show trunc(19.8) = 19 but pay 3 x trunc(6.6) = 18.
    EXPECT_EQ(shopSellShownTotal(*item(7002), 3), 19);
    // The payout cuts the fraction off for every unit, the shown total only once at the end, so
    // the two may differ by a coin or more.
    EXPECT_EQ(shopSellPayout(*item(7002), 3), 18);
    UserItem* herbs = game->getUserItem(item(7001));
    ASSERT_NE(herbs, nullptr);
    EXPECT_EQ(shopSell(*game, herbs, 2), TradeResult::Done);
    // At a price of 30 a unit brings exactly 18, so nothing is cut off here.
    EXPECT_EQ(game->getMoney(), 100 + 2 * 18);
    EXPECT_EQ(game->getItemCount(7001), 1);
}

TEST_F(TradeRulesTest, SellingMoreThanOwnedOrWhatCannotBeSoldPaysNothing) {
    struct Case {
        int id;
        int quantity;
        TradeResult result;
    };
    for (const Case& c : {Case{7001, 4, TradeResult::NotOwned},    // three owned
                          Case{50001, 1, TradeResult::NotOwned},   // a stone listed at amount 0
                          Case{9001, 1, TradeResult::CannotSell},  // a mission item
                          Case{7001, 0, TradeResult::BadQuantity}}) {
        // Even the stone at amount 0 has an entry, so the refusal comes from shopSell() and not
        // from a missing object.
        UserItem* owned = game->getUserItem(item(c.id));
        ASSERT_NE(owned, nullptr) << c.id;
        int before = owned->getAmount();
        EXPECT_EQ(shopSell(*game, owned, c.quantity), c.result) << c.id;
        EXPECT_EQ(game->getMoney(), 100) << c.id;
        EXPECT_EQ(game->getItemCount(c.id), before) << c.id;
    }
    // An object of the screen that claims more than the package holds is not believed.
    Ptr<UserItem> stale = UserItem::create(Ptr<ItemModel>(item(7001)), 50);
    // Ten would be covered by the 50 the object claims, but the archive holds three. The amount
    // has to be checked against the archive's own entry.
    EXPECT_EQ(shopSell(*game, stale.get(), 10), TradeResult::NotOwned);
    EXPECT_EQ(game->getMoney(), 100);
}

TEST_F(TradeRulesTest, PackageListsHeldThingsByKindThenId) {
    // Added in an order that differs from the expected one, so the list cannot pass by keeping the
    // order of arrival.
    game->obtainItem(item(50101), 2);
    game->obtainItem(item(2002), 1);
    std::vector<int> ids;
    for (const auto& owned : shopPackageItems(*game))
        ids.push_back(owned->getId());
    // Armour (kind 3), medicine (7), pet food (12), mission item (13); the stone at 0 is left out.
    EXPECT_EQ(ids, (std::vector<int>{2002, 7001, 50101, 9001}));
    // Selling the last herb takes it out; the last piece of pet food stays at 0 but is not listed.
    ASSERT_EQ(shopSell(*game, game->getUserItem(item(7001)), 3), TradeResult::Done);
    ASSERT_EQ(shopSell(*game, game->getUserItem(item(50101)), 2), TradeResult::Done);
    EXPECT_EQ(game->getUserItem(item(7001)), nullptr);
    ASSERT_NE(game->getUserItem(item(50101)), nullptr);
    // The loop appends, so the ids of the first listing have to go before the second.
    ids.clear();
    for (const auto& owned : shopPackageItems(*game))
        ids.push_back(owned->getId());
    EXPECT_EQ(ids, (std::vector<int>{2002, 9001}));
    // A piece of equipment sells as itself.
    EXPECT_EQ(shopSell(*game, game->getEquipmentList().front().get(), 1), TradeResult::Done);
    EXPECT_TRUE(game->getEquipmentList().empty());
}

TEST_F(TradeRulesTest, OffersPayInCoinsWhenTheyHaveACoinPrice) {
    // Offer 212 takes coins, 40 a unit, although the account is given diamonds below; 213 has no
    // coin price and falls back to diamonds.
    OfferPrice both = offerPrice(offer(212));
    EXPECT_EQ(both.currency, Currency::Coins);
    EXPECT_EQ(both.unit, 40);
    EXPECT_EQ(offerPrice(offer(213)).currency, Currency::Diamonds);
    setDiamonds(100);
    ASSERT_EQ(marketBuy(offer(212), 2, MarketForm::Screen, *game, account()), TradeResult::Done);
    EXPECT_EQ(game->getMoney(), 20);
    EXPECT_EQ(account().getDiamond(), 100);
    // Each unit of the offer holds two pieces, so two units give four. They cost 80, and the 20
    // coins left no longer pay for one.
    EXPECT_EQ(game->getItemCount(7001), 3 + 4);
    EXPECT_FALSE(marketCanBuy(offer(212), 1, MarketForm::Screen, *game, account()));
    EXPECT_EQ(marketBuy(offer(212), 1, MarketForm::Screen, *game, account()), TradeResult::NotEnoughMoney);
}

TEST_F(TradeRulesTest, DiamondPurchaseIsSavedAtOnce) {
    setDiamonds(40);
    // At 15 diamonds a unit, two cost 30 and fit into 40; three cost 45 and do not.
    EXPECT_TRUE(marketCanBuy(offer(213), 2, MarketForm::Screen, *game, account()));
    EXPECT_FALSE(marketCanBuy(offer(213), 3, MarketForm::Screen, *game, account()));
    ASSERT_EQ(marketBuy(offer(213), 2, MarketForm::Screen, *game, account()), TradeResult::Done);
    EXPECT_EQ(account().getDiamond(), 10);
    EXPECT_EQ(game->getItemCount(7002), 2);
    // The test never calls save() itself, so finding the goods in the slot shows that the purchase
    // wrote them.
    SlotContents saved = Archive::readSlot(0);
    ASSERT_EQ(saved.state, SlotContents::State::Valid);
    bool found = false;
    // Looks at the amount as well as the id: an entry for 7002 with any other number leaves
    // `found` false.
    for (JsonValue entry : saved.document->root().member("package"))
        if (entry.getInt("id") == 7002) found = entry.getInt("amount") == 2;
    EXPECT_TRUE(found);
    // A fresh account read from the store, since the singleton would show the new balance even if
    // nothing had been written.
    Ptr<GlobalData> reread = make<GlobalData>();
    ASSERT_TRUE(reread->init(&KeyValueStore::getInstance()));
    EXPECT_EQ(reread->getDiamond(), 10);
}

// The account write fails after the slot was written: the store must hold neither.
TEST_F(TradeRulesTest, DiamondPurchaseIsStoredInTheSlotAndTheAccountOrInNeither) {
    setDiamonds(40);
    // Puts both records into the store first. The slot needs a known state to fall back to, and
    // the trigger below fires on an UPDATE only, so the account's row must already exist.
    ASSERT_TRUE(game->save() && account().save());
    const std::string slotBefore = KeyValueStore::getInstance().getString(Archive::slotKey(0));
    // The key column holds the encoded name, so the trigger has to compare with that form.
    const std::string key = CryptoUtils::encodeWithBase64(GlobalData::kStoreKey);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(KeyValueStore::getInstance().path().c_str(), &db), SQLITE_OK);
    // Lets the slot's row be written and aborts only the write to the account's row. That produces
    // the half-done save which must be undone as a whole.
    std::string trigger = "CREATE TRIGGER failAccount BEFORE UPDATE ON kv WHEN NEW.key = '" + key +
                          "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
    ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

    // The purchase still returns Done, so the failed write has to be recognised by the message on
    // stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(marketBuy(offer(213), 2, MarketForm::Screen, *game, account()), TradeResult::Done);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("disk full"), std::string::npos) << err;
    // The trigger is part of the database file, not of this connection; left in, it would block
    // later writes of the account.
    sqlite3_exec(db, "DROP TRIGGER failAccount", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // The slot was written before the account failed, so finding the old text shows that this
    // write was rolled back too.
    EXPECT_EQ(KeyValueStore::getInstance().getString(Archive::slotKey(0)), slotBefore);
    Ptr<GlobalData> reread = make<GlobalData>();
    ASSERT_TRUE(reread->init(&KeyValueStore::getInstance()));
    // 40, not the 10 that would remain after paying 30.
    EXPECT_EQ(reread->getDiamond(), 40);
}

TEST_F(TradeRulesTest, PackageCoinsOnceOnTheScreenEveryUnitInTheQuickMarket) {
    setDiamonds(1000);
    ASSERT_EQ(marketBuy(offer(351), 3, MarketForm::Screen, *game, account()), TradeResult::Done);
    // The package holds 500 coins, 10 herbs and one 2003. Three units on the screen give the goods
    // three times (30 and 3) but the coins once; the quick market pays them three times, 1500.
    EXPECT_EQ(game->getMoney(), 100 + 500);
    EXPECT_EQ(game->getItemCount(7001), 3 + 30);
    EXPECT_EQ(game->getItemCount(2003), 3);
    ASSERT_EQ(marketBuy(offer(351), 3, MarketForm::Quick, *game, account()), TradeResult::Done);
    EXPECT_EQ(game->getMoney(), 600 + 1500);
    // Six units in two purchases at 60 diamonds each: both forms charge for every unit, however
    // the coins are counted.
    EXPECT_EQ(account().getDiamond(), 1000 - 360);
}

TEST_F(TradeRulesTest, PowerAndEnergyOffersOnlyInTheQuickMarket) {
    setDiamonds(1000);
    int power = account().getPower();
    ASSERT_EQ(marketBuy(offer(402), 4, MarketForm::Quick, *game, account()), TradeResult::Done);
    // Four units of 10 power each, for 4 x 20 = 80 diamonds.
    EXPECT_EQ(account().getPower(), power + 40);
    EXPECT_EQ(account().getDiamond(), 1000 - 80);

    Character* hero = game->getPartyMember(2);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(marketCanBuy(offer(401), 2, MarketForm::Quick, *game, account(), hero));
    int energy = hero->getAttribute(CharacterAttr::Energy);
    ASSERT_EQ(marketBuy(offer(401), 2, MarketForm::Quick, *game, account(), hero), TradeResult::Done);
    // The energy goes to the hero passed in, 2500 for each of two units; the check on party member
    // 1 shows that nobody else receives it.
    EXPECT_EQ(hero->getAttribute(CharacterAttr::Energy), energy + 5000);
    EXPECT_EQ(game->getPartyMember(1)->getAttribute(CharacterAttr::Energy), 0);
    EXPECT_EQ(account().getDiamond(), 1000 - 80 - 40);
}

TEST_F(TradeRulesTest, AnOfferThatHandsOutNothingIsNotSold) {
    setDiamonds(1000);
    struct Case {
        int id;
        MarketForm form;
        // Says only whether a hero is passed. The pointer itself is looked up in the loop, from
        // the current game.
        bool hero;
    };
    for (const Case& c : {Case{401, MarketForm::Quick, false},  // energy without a hero
                          Case{403, MarketForm::Quick, true},   // no contents and no effect
                          Case{401, MarketForm::Screen, true},  // effects are the quick market's
                          Case{402, MarketForm::Screen, true}}) {
        Character* hero = c.hero ? game->getPartyMember(1) : nullptr;
        // The question and the purchase are both asked, since a button enabled by the first must
        // not lead to a refusal by the second. With 1000 diamonds on hand, the refusal cannot come
        // from the price.
        EXPECT_FALSE(marketCanBuy(offer(c.id), 1, c.form, *game, account(), hero)) << c.id;
        EXPECT_EQ(marketBuy(offer(c.id), 1, c.form, *game, account(), hero), TradeResult::NoGoods) << c.id;
        EXPECT_EQ(account().getDiamond(), 1000) << c.id;
        EXPECT_EQ(game->getPartyMember(1)->getAttribute(CharacterAttr::Energy), 0);
    }
}

TEST_F(TradeRulesTest, PetsAreBoughtOnceAndOneAtATime) {
    setDiamonds(1000);
    // False for the pet offer 313 and for 353, a package with a pet in it; the plain package 351
    // may be raised above one.
    EXPECT_FALSE(marketCanAdd(offer(313)));
    EXPECT_FALSE(marketCanAdd(offer(353)));
    EXPECT_TRUE(marketCanAdd(offer(351)));
    // Two is inside the general range, but not for a pet.
    EXPECT_EQ(marketBuy(offer(313), 2, MarketForm::Screen, *game, account()), TradeResult::BadQuantity);
    ASSERT_EQ(marketBuy(offer(313), 1, MarketForm::Screen, *game, account()), TradeResult::Done);
    EXPECT_TRUE(game->hasPet(13));
    EXPECT_FALSE(marketCanBuy(offer(313), 1, MarketForm::Screen, *game, account()));
    EXPECT_EQ(marketBuy(offer(313), 1, MarketForm::Screen, *game, account()), TradeResult::PetOwned);
    // 300 diamonds for the one pet: neither the refused pair nor the second attempt was charged.
    EXPECT_EQ(account().getDiamond(), 700);
    ASSERT_EQ(marketBuy(offer(353), 1, MarketForm::Screen, *game, account()), TradeResult::Done);
    EXPECT_TRUE(game->hasPet(14));
}

}  // namespace
}  // namespace lodestar::test
