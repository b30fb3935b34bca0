#pragma once

#include <string>

#include "models/EnchantModel.h"
#include "models/HasAttributes.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// The extra attributes rolled onto one piece of equipment.
class UserEnchant : public Ref, public HasAttributes {
  public:
    // Rolls every attribute of enchantment `enchantId` for a piece of level `level`. Null when the
    // registry has no such enchantment; an attribute whose value table lacks the level rolls 0.
    static Ptr<UserEnchant> generate(int enchantId, int level);
    // Reads a saved enchantment; an id the registry lacks keeps its values without a record.
    static Ptr<UserEnchant> parse(const JsonValue& json);
    Ptr<UserEnchant> copy() const;

    int getId() const { return id_; }
    EnchantModel* getRecord() const { return record_.get(); }
    std::string getImagePath() const;
    std::string toJsonString() const;

  private:
    int id_ = 0;
    Ptr<EnchantModel> record_;
};

}  // namespace lodestar
