#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "models/BuffModel.h"
#include "models/DataContext.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "platform/Json.h"

namespace lodestar::test {

// Parses JSON text that a test writes; the document stays alive with the fixture.
class JsonFixture {
  public:
    JsonValue parse(std::string_view text) {
        docs_.push_back(JsonDocument::parse(text, "<test>"));
        return docs_.back()->root();
    }
    // The first member of an object: records whose id is their member name.
    JsonValue member(std::string_view text) { return parse(text).firstChild(); }

  private:
    std::vector<Ptr<JsonDocument>> docs_;
};

// A catalog with the records a test puts in, installed as the loading context together with a
// report list for as long as it lives.
class TestCatalog : public DataCatalog {
  public:
    TestCatalog() : context_("test.dat", this, [this](const DataReport& r) { reports.push_back(r); }) {}

    Ptr<ItemModel> findItem(int id) const override { return find(items, id); }
    Ptr<RoleModel> findRole(int id) const override { return find(roles, id); }
    Ptr<BuffModel> findBuff(int id) const override { return find(buffs, id); }

    bool reported(std::string_view memberPart) const {
        for (const DataReport& r : reports)
            if (r.member.find(memberPart) != std::string::npos) return true;
        return false;
    }

    std::map<int, Ptr<ItemModel>> items;
    std::map<int, Ptr<RoleModel>> roles;
    std::map<int, Ptr<BuffModel>> buffs;
    std::vector<DataReport> reports;

  private:
    template <class T>
    static Ptr<T> find(const std::map<int, Ptr<T>>& table, int id) {
        auto it = table.find(id);
        return it == table.end() ? nullptr : it->second;
    }
    DataContext context_;
};

}  // namespace lodestar::test
