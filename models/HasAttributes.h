#pragma once

#include <cstdint>

#include "core/GameEnums.h"
#include "models/AttributeTable.h"
#include "platform/Json.h"

namespace lodestar {

// Attributes are 32-bit: sums and formula results beyond the range saturate at its ends (a
// damaged save can hold any number). truncateToInt truncates toward zero; NaN gives 0.
int clampToInt(int64_t value);
int truncateToInt(double value);

// A table of attribute values ("attributes": {"MaxHP": 1200, ...}). Runtime holders (party member,
// pet, combat unit) override addAttribute or setAttribute to refresh what depends on a value.
class HasAttributes {
  public:
    using AttributeMap = AttributeTable;

    virtual ~HasAttributes() = default;

    // The stored value, 0 when the attribute is not in the table.
    virtual int getAttribute(CharacterAttr attr) const;
    // Adds delta, never going below 0; HP, MP and AP never exceed MaxHP, MaxMP and MaxAP.
    // Stores the result through setAttribute.
    virtual void addAttribute(CharacterAttr attr, int delta);
    virtual void setAttribute(CharacterAttr attr, int value);

    // Reads "attributes"; unrecognised symbols land on Level, a repeated symbol keeps the last value.
    // Not virtual: a record's own virtual init(json) would otherwise take over this slot too.
    void init(const JsonValue& json);

    const AttributeMap& getAttributes() const { return attributes_; }

  protected:
    AttributeMap attributes_;
};

}  // namespace lodestar
