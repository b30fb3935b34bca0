#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "core/GameEnums.h"

namespace lodestar {

// The attribute values of one holder, flat and indexed by the attribute: a battle copies the
// table of every fighter at every turn, which a tree of heap nodes made the largest cost of a
// headless battle. It keeps which attributes are present (an absent one reads 0 but is not listed)
// and lists them in the order of the enumeration, as the tree did.
class AttributeTable {
  public:
    // Room for every attribute and for the few values holders keep beside them in the same table
    // (a hero's shortcuts sit just past the enumeration).
    static constexpr size_t Size = 32;
    using value_type = std::pair<CharacterAttr, int>;

    AttributeTable() = default;
    AttributeTable(std::initializer_list<value_type> entries) {
        for (const auto& [attr, value] : entries)
            (*this)[attr] = value;
    }

    // Present entries in enumeration order, as (attribute, value) pairs.
    class const_iterator {
      public:
        using value_type = AttributeTable::value_type;
        using difference_type = std::ptrdiff_t;
        const_iterator(const AttributeTable* table, size_t index) : table_(table), index_(index) {
            skipAbsent();
        }
        value_type operator*() const { return {CharacterAttr(index_), table_->values_[index_]}; }
        const_iterator& operator++() {
            ++index_;
            skipAbsent();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

      private:
        void skipAbsent() {
            while (index_ < Size && !(table_->present_ & (1u << index_)))
                ++index_;
        }
        const AttributeTable* table_;
        size_t index_;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Size}; }

    // The stored value, 0 when absent.
    int get(CharacterAttr attr) const { return valid(attr) ? values_[size_t(attr)] : 0; }
    // The stored value; std::out_of_range when absent.
    int at(CharacterAttr attr) const {
        if (!count(attr)) throw std::out_of_range("AttributeTable::at: attribute not present");
        return values_[size_t(attr)];
    }
    size_t count(CharacterAttr attr) const { return valid(attr) && (present_ & bit(attr)) ? 1 : 0; }
    // The value of an attribute, present from now on (0 when it was absent).
    int& operator[](CharacterAttr attr) {
        const size_t i =
            valid(attr) ? size_t(attr) : 0;  // out of range lands on Level, as unknown symbols do
        present_ |= 1u << i;
        return values_[i];
    }
    void erase(CharacterAttr attr) {
        if (!valid(attr)) return;
        present_ &= ~bit(attr);
        values_[size_t(attr)] = 0;
    }
    bool empty() const { return present_ == 0; }
    size_t size() const { return size_t(__builtin_popcount(present_)); }
    void clear() { *this = AttributeTable(); }

    bool operator==(const AttributeTable& other) const {
        if (present_ != other.present_) return false;
        for (size_t i = 0; i < Size; ++i)
            if ((present_ & (1u << i)) && values_[i] != other.values_[i]) return false;
        return true;
    }
    bool operator!=(const AttributeTable& other) const { return !(*this == other); }

  private:
    static bool valid(CharacterAttr attr) { return size_t(attr) < Size; }
    static uint32_t bit(CharacterAttr attr) { return 1u << size_t(attr); }

    std::array<int, Size> values_{};
    uint32_t present_ = 0;
};

}  // namespace lodestar
