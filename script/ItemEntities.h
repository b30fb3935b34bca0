#pragma once

#include <vector>

#include "models/ItemModel.h"
#include "script/CompositeEntity.h"
#include "state/UserItem.h"

namespace lodestar {

// The story steps that fill and empty the package. The item lists are read once with the scene
// and given again on every run.

// The items go into the package at once; a box lists them and the step finishes when it is
// dismissed.
class GetItemResponseEntity : public ExecutableEntity {
  public:
    static Ptr<GetItemResponseEntity> parse(const JsonValue& json);
    static Ptr<GetItemResponseEntity> create(std::vector<Ptr<UserItem>> items);
    void exec(Scene* scene) override;

    const std::vector<Ptr<UserItem>>& getItems() const { return items_; }

  private:
    std::vector<Ptr<UserItem>> items_;
};

// The items leave the package at once, as many of each as the package holds up to the listed
// amount; the box lists what was taken (an item not owned at all is not listed) and the step
// finishes when it is dismissed, at once when nothing was taken.
class LoseItemResponseEntity : public ExecutableEntity {
  public:
    static Ptr<LoseItemResponseEntity> parse(const JsonValue& json);
    static Ptr<LoseItemResponseEntity> create(std::vector<Ptr<UserItem>> items);
    void exec(Scene* scene) override;

    // Takes the items from the running game's package and answers what was taken.
    std::vector<Ptr<UserItem>> takeItems() const;

  private:
    std::vector<Ptr<UserItem>> items_;
};

// An empty chest: the box says so and the step finishes when it is dismissed.
class NoItemResponseEntity : public ExecutableEntity {
  public:
    static Ptr<NoItemResponseEntity> create() { return make<NoItemResponseEntity>(); }
    void exec(Scene* scene) override;
};

// A merchant: the shop opens over the game with the step's wares, and the step finishes when the
// shop has left the screen.
class BusinessResponseEntity : public ExecutableEntity {
  public:
    static Ptr<BusinessResponseEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;

    const std::vector<Ptr<ItemModel>>& getWares() const { return wares_; }

  private:
    std::vector<Ptr<ItemModel>> wares_;
};

// The inn: asks before the party rests. Yes runs the step's child (after its mission successes);
// no goes on without it.
class OptionResponseEntity : public CompositeEntity {
  public:
    static Ptr<OptionResponseEntity> create(Ptr<ExecutableEntity> child);
    void exec(Scene* scene) override;
};

// A price: when the purse covers it, "失去金币" and the price are shown and, once the box is
// dismissed, the coins are taken and the child runs; otherwise "金币不够" is shown and the story
// goes on without the child. No mission successes are applied.
class PayMoneyEntity : public CompositeEntity {
  public:
    static constexpr float ShortWidth = 200, PaidWidth = 250, Height = 60;
    static Ptr<PayMoneyEntity> create(int money, Ptr<ExecutableEntity> child);
    void exec(Scene* scene) override;
    void execEnd(Scene* scene) override;

    int getMoney() const { return money_; }

  private:
    int money_ = 0;
};

}  // namespace lodestar
