#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ref.h"

namespace lodestar {

class BuffModel;
class ItemModel;
class RoleModel;

// One problem found in the configuration data: a member that the data must give but does not, or
// a reference to an id that does not exist. The record was given its documented default or left
// out; the report says which file, record and member, so a content check can list them.
struct DataReport {
    std::string file;     // "data/config/role.dat"
    std::string record;   // the top-level record: its member name or "#index"
    std::string member;   // path inside the record, e.g. "skills[101].list"
    std::string message;  // what happened to it

    bool operator==(const DataReport&) const = default;
};

// The tables that records refer to while they load (trophies name items, market offers name pets).
// The registry provides it; tests give a small one of their own.
class DataCatalog {
  public:
    virtual ~DataCatalog() = default;
    virtual Ptr<ItemModel> findItem(int id) const = 0;
    virtual Ptr<RoleModel> findRole(int id) const = 0;
    virtual Ptr<BuffModel> findBuff(int id) const = 0;
};

// The file being read: while one exists, records send their reports and resolve references
// through it. Contexts nest (the innermost one is current) and live on the stack of the loader.
// Main thread only, like all loading.
class DataContext {
  public:
    using Sink = std::function<void(const DataReport&)>;

    // A null sink writes reports to stderr; a null catalog resolves nothing.
    DataContext(std::string file, const DataCatalog* catalog, Sink sink);
    ~DataContext();
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    // Names the top-level record whose members are read next.
    void setRecord(std::string record) { record_ = std::move(record); }

    // Reports through the current context, or on stderr when there is none.
    static void report(std::string_view member, std::string_view message);
    // The current catalog, or null.
    static const DataCatalog* catalog();

  private:
    DataContext* previous_;
    std::string file_;
    std::string record_;
    const DataCatalog* catalog_;
    Sink sink_;
};

// A member name or text read as a whole decimal integer ("2001", "-3"); nothing for "", "12a",
// "abc" or a value outside 32 bits.
std::optional<int> parseDecimal(std::string_view text);

}  // namespace lodestar
