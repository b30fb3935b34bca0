#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/ItemModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// Items named inside other records (mission rewards, market offers): the item record, an amount
// and the equipment keys. The package builds runtime items from it when they are handed out; the
// whole object is kept as text so that keys of an item kind ("star", "enchant") reach that code
// unchanged.
struct ItemGrant {
    Ptr<ItemModel> item;
    int itemId = 0;
    int amount = 0;     // "amount", default 0
    int enchantId = 0;  // "enchantId": an enchantment rolled afresh when handed out, 0 = none
    int star = 0;       // "star"
    std::string json;   // the item object as compact JSON

    // Reads one item object. Nothing, with a report under `member`, when its "id" names no item of
    // the current catalog.
    static std::optional<ItemGrant> read(const JsonValue& object, std::string_view member);
};

}  // namespace lodestar
