#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/ItemGrant.h"
#include "models/RoleModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// An offer of the market (market.dat): a single item or pet, or a package of several. Made once
// by the registry, which sets the page from the member name the offer is listed under; buying
// copies the contents into the package.
class MarketItem : public Ref {
  public:
    // Null for a null value; a MarketPackageItem when "isPackage" is not 0, else a
    // MarketSingleItem.
    static Ptr<MarketItem> parse(const JsonValue& json);

    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    const std::string& getName() const { return name_; }
    const std::string& getImagePath() const { return imagePath_; }
    int getMoney() const { return money_; }  // coins the offer gives
    int getMoneyCost() const { return moneyCost_; }
    int getDiamondCost() const { return diamondCost_; }
    bool isPackage() const { return package_; }
    int getPage() const { return page_; }
    void setPage(int page) { page_ = page; }

  protected:
    // The pet record named by an id, or null when the id is 0 or names no pet (reported).
    static Ptr<PetModel> resolvePet(int id, std::string_view member);

    int id_ = 0;
    std::string name_;
    std::string imagePath_;
    int money_ = 0;
    int moneyCost_ = 0;
    int diamondCost_ = 0;
    bool package_ = false;
    int page_ = 0;
};

class MarketSingleItem : public MarketItem {
  public:
    bool init(const JsonValue& json) override;
    const std::optional<ItemGrant>& getItem() const { return item_; }
    const Ptr<PetModel>& getPet() const { return pet_; }

  private:
    std::optional<ItemGrant> item_;
    Ptr<PetModel> pet_;
};

class MarketPackageItem : public MarketItem {
  public:
    bool init(const JsonValue& json) override;
    const std::vector<ItemGrant>& getItems() const { return items_; }
    // One entry per id of "pets"; an id that names no pet gives an empty entry.
    const std::vector<Ptr<PetModel>>& getPets() const { return pets_; }

  private:
    std::vector<ItemGrant> items_;
    std::vector<Ptr<PetModel>> pets_;
};

// Market order: true when a's id is greater than b's (offers are listed by descending id).
bool MarketItem_SystemCompare(const Ptr<MarketItem>& a, const Ptr<MarketItem>& b);

}  // namespace lodestar
