/*
 * Stores attribute values and does the saturating arithmetic around them. Changes by a delta are
 * bounded in addAttribute and then stored through the virtual setAttribute, which itself checks
 * nothing. Loading also goes through setAttribute, so overrides see both kinds of write.
 */
#include "models/HasAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lodestar {

int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int truncateToInt(double value) {
    // The bounds are tested before the cast because converting NaN or an out-of-range double to
    // int is undefined behaviour.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int HasAttributes::getAttribute(CharacterAttr attr) const {
    return attributes_.get(attr);
}

void HasAttributes::addAttribute(CharacterAttr attr, int delta) {
    // Summed in 64 bits so that a huge gain saturates instead of wrapping negative.
    int64_t v = int64_t{getAttribute(attr)} + delta;
    v = std::clamp<int64_t>(v, 0, std::numeric_limits<int>::max());
    // The maximum is looked up at this moment: HP 90 with MaxHP 100 and delta 50 sums to 140 and
    // is stored as 100. With no MaxHP in the table the limit is 0, so HP becomes 0.
    if (attr == CharacterAttr::HP) v = std::min<int64_t>(v, getAttribute(CharacterAttr::MaxHP));
    if (attr == CharacterAttr::MP) v = std::min<int64_t>(v, getAttribute(CharacterAttr::MaxMP));
    if (attr == CharacterAttr::AP) v = std::min<int64_t>(v, getAttribute(CharacterAttr::MaxAP));
    setAttribute(attr, static_cast<int>(v));
}

void HasAttributes::setAttribute(CharacterAttr attr, int value) {
    attributes_[attr] = value;
}

void HasAttributes::init(const JsonValue& json) {
    // Values are stored as read, without the caps of addAttribute, so HP may come before MaxHP in
    // the data.
    for (JsonValue entry : json.member("attributes"))
        setAttribute(getCharacterAttrFromSymbol(entry.name()), entry.asInt());
}

}  // namespace lodestar
