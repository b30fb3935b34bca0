#pragma once

// The growth screens over a game scene at the design size, on the growth data set: two heroes
// (one wearing two charms), two pets, pieces, forge stones, foods and medicines.

#include <string>

#include "platform/Label.h"
#include "support/FixtureAssets.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {

class GrowthScreenTest : public MenuScreenTest {
  protected:
    void SetUp() override {
        // The first data set a test program asks for is the one it keeps.
        useFixtureAssets("growth");
        MenuScreenTest::SetUp();
    }
    static std::string text(Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        return label ? label->getString() : "<no label>";
    }
    UserItem* owned(int id) const { return archive->getUserItem(Config::getInstance()->getItem(id).get()); }
    UserEquipment* piece(int id) const {
        for (const auto& p : archive->getEquipmentList())
            if (p->getId() == id) return p.get();
        return nullptr;
    }
};

}  // namespace lodestar::test
