#include <gtest/gtest.h>

#include <filesystem>

#include "core/EngineDemo.h"
#include "platform/FileUtils.h"
#include "platform/LabelAtlas.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

class EngineDemoTest : public test::ScreenTest {
  protected:
    EngineDemoTest() {
        frameWidth = 568;  // half the design width: the demo scales itself down
        frameHeight = 320;
    }
};

TEST_F(EngineDemoTest, ButtonCountsTapsReleasedOnIt) {
    test::TempDir home;
    FileUtils::getInstance().setWritablePath(home.path());
    EngineDemo demo;
    ASSERT_TRUE(demo.applicationDidFinishLaunching());
    step(5);
    // The counter is the only number label of the demo.
    LabelAtlas* counter = nullptr;
    std::function<void(Node*)> search = [&](Node* n) {
        if (auto* l = dynamic_cast<LabelAtlas*>(n)) counter = l;
        for (auto& c : n->getChildren())
            search(c.get());
    };
    search(scene());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "0");
    tap(Vec2(880 * 0.5f, 500 * 0.5f));  // the button's centre at half scale
    tap(Vec2(880 * 0.5f, 500 * 0.5f));
    EXPECT_EQ(counter->getString(), "2");
    touchDown(Vec2(440, 250));
    touchMove(Vec2(10, 10));
    touchUp(Vec2(10, 10));  // released off the button: not a tap
    EXPECT_EQ(counter->getString(), "2");
    EXPECT_TRUE(std::filesystem::exists(home.file("engine-demo/demo_atlas.plist")));
}

}  // namespace
