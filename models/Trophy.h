#pragma once

#include "models/HasCondition.h"
#include "models/ItemModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// One possible drop of an enemy: an item, a chance, and a story condition that must hold.
class Trophy : public Ref, public HasCondition {
  public:
    // Null for a null value. The item is resolved through the current catalog at once; a trophy
    // whose item does not exist keeps a null item (its enemy leaves it out).
    static Ptr<Trophy> parse(const JsonValue& json);

    int getItemId() const { return itemId_; }
    const Ptr<ItemModel>& getItem() const { return item_; }
    float getProbability() const { return probability_; }  // a fraction: "probability" / 100
    bool canGet() const { return check() == 1; }

  private:
    int itemId_ = 0;
    Ptr<ItemModel> item_;
    float probability_ = 0.f;
};

}  // namespace lodestar
