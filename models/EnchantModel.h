#pragma once

#include <map>
#include <string>

#include "core/GameEnums.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// An enchantment of enchanting.dat: per attribute, the range [min, max) of the factor applied to
// the value table's base value when the enchantment is rolled. Ids are kind x 16 + grade (1-4).
class EnchantModel : public Ref {
  public:
    struct Range {
        float min = 0.f;
        float max = 0.f;
    };

    // Null for a null value. "attributes" is required (reported and empty when absent).
    static Ptr<EnchantModel> parse(const JsonValue& json);

    int getId() const { return id_; }
    const std::string& getName() const { return name_; }
    const std::map<CharacterAttr, Range>& getRanges() const { return ranges_; }

  private:
    int id_ = 0;
    std::string name_;
    std::map<CharacterAttr, Range> ranges_;
};

}  // namespace lodestar
