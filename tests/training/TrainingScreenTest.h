#pragma once

// The acupoint, talent and mission screens over a game scene at the design size, on the training
// data set: hero 1 at level 10 with 1000 energy, 3 talent points and its first acupoint at 1;
// hero 2 at level 1 with 5 energy; a main mission and two side missions in the log.

#include <filesystem>
#include <string>

#include "core/LoadManager.h"
#include "map/GameLayer.h"
#include "platform/Label.h"
#include "script/OptionBox.h"
#include "support/FixtureAssets.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {

class TrainingScreenTest : public MenuScreenTest {
  protected:
    void SetUp() override {
        // The first data set a test program asks for is the one it keeps.
        useFixtureAssets("training");
        MenuScreenTest::SetUp();
        // The map under the menus holds the common pictures (the question's buttons among them).
        ASSERT_TRUE(LoadManager::getInstance()->loadImage(GameLayer::CommonAtlas));
    }
    void TearDown() override {
        LoadManager::getInstance()->unloadImage(GameLayer::CommonAtlas);
        MenuScreenTest::TearDown();
    }
    static std::string text(Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        return label ? label->getString() : "<no label>";
    }
    static Color4B colour(Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        return label ? label->getTextColor() : Color4B(0, 0, 0, 0);
    }
    static bool grey(Node* node) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        return sprite && sprite->isGrayscale();
    }
    // A finger down and up on the node's centre, whoever takes it (tap() fails on a grey control,
    // which takes no touch, and on a touch taken by a pop-up over the node).
    void pressAndLift(Node* node) {
        ASSERT_NE(node, nullptr);
        Vec2 at = centreOf(node);
        touchDown(at);
        step();
        touchUp(at);
        step();
    }
    Character* hero(int id) { return archive->getPartyMember(id); }
    // The question on screen, if any.
    OptionBox* question() {
        auto boxes = findAll(byType<OptionBox>());
        return boxes.empty() ? nullptr : static_cast<OptionBox*>(boxes.front());
    }
    void answer(OptionBox::Tag button) {
        OptionBox* box = question();
        ASSERT_NE(box, nullptr) << "no question on screen";
        tap(box->getChildByTag(button));
    }
    // A picture of the screen for a person to look at.
    void shot(const std::string& name) {
        std::filesystem::create_directories(buildDir() + "/screenshots");
        screenshot(buildDir() + "/screenshots/" + name + ".png");
    }
};

}  // namespace lodestar::test
