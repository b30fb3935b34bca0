/*
 * Checks the arithmetic behind walking in a line, without a scene on screen. The move buffer is
 * fed numbered snapshots and asked for the places, twenty steps apart, that the figures behind the
 * leader take. The direction function is fed vectors and must name one of eight sectors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/CharacterMoveBuffer.h"
#include "map/GameLayer.h"

namespace lodestar::test {
namespace {

TEST(CharacterMoveBufferTest, KeepsTheLast64StepsAndAnswersEveryTwentieth) {
    Ptr<CharacterMoveBuffer> buffer = CharacterMoveBuffer::create();
    EXPECT_EQ(buffer->size(), 0);
    EXPECT_EQ(buffer->getPreviousStep(0), nullptr);
    EXPECT_EQ(buffer->getOldest(), nullptr);
    // x carries the number of the step, so each answer below shows which push it came from.
    for (int i = 0; i < 20; ++i)
        buffer->push(CharacterSnapshot::create(float(i), 0, South));
    EXPECT_EQ(buffer->size(), 20);
    ASSERT_NE(buffer->getPreviousStep(0), nullptr);
    EXPECT_EQ(buffer->getPreviousStep(0)->x, 19);
    // The first follower moves only once the leader has taken more than 20 steps.
    EXPECT_EQ(buffer->getPreviousStep(1), nullptr);
    buffer->push(CharacterSnapshot::create(20, 0, East));
    ASSERT_NE(buffer->getPreviousStep(1), nullptr);
    EXPECT_EQ(buffer->getPreviousStep(1)->x, 0);
    EXPECT_EQ(buffer->getPreviousStep(2), nullptr);
    for (int i = 21; i < 41; ++i)
        buffer->push(CharacterSnapshot::create(float(i), 0, East));
    ASSERT_NE(buffer->getPreviousStep(2), nullptr);
    EXPECT_EQ(buffer->getPreviousStep(2)->x, 0);
    EXPECT_EQ(buffer->getPreviousStep(1)->x, 20);
    // That makes 70 pushes in a buffer of 64: steps 0 to 5 are gone and 6 is the oldest.
    for (int i = 41; i < 70; ++i)
        buffer->push(CharacterSnapshot::create(float(i), float(i), West));
    // Full: further steps overwrite the oldest, the size stays 64.
    EXPECT_EQ(buffer->size(), 64);
    EXPECT_EQ(buffer->getOldest()->x, 6);
    EXPECT_EQ(buffer->getPreviousStep(0)->x, 69);
    // Index 3 is 3 * 20 = 60 steps before the newest: 69 - 60 = 9, pushed facing South. Index 4
    // would need 80 steps, more than are kept.
    EXPECT_EQ(buffer->getPreviousStep(3)->x, 9);
    EXPECT_EQ(buffer->getPreviousStep(3)->direction, South);
    EXPECT_EQ(buffer->getPreviousStep(4), nullptr);
}

TEST(GameLayerDirectionTest, EightSectorsAroundTheCircle) {
    struct Case {
        Vec2 v;
        RoleDirection expected;
    };
    // -0.0f has its own row because atan2 gives -pi there but pi for 0, and both must be West.
    // pi/8 is 0.3927, so 0.39 is still East and 0.40 already NorthEast.
    const Case cases[] = {
        {{0, 1}, North},
        {{0, -1}, South},
        {{0, 0}, South},
        {{-1, 0}, West},
        {{-1, -0.0f}, West},
        {{1, 0}, East},
        {{1, 1}, NorthEast},
        {{-1, 1}, NorthWest},
        {{-1, -1}, SouthWest},
        {{1, -1}, SouthEast},
        // Sector edges (pi/8 either side of an axis) and just beyond.
        {{std::cos(0.39f), std::sin(0.39f)}, East},
        {{std::cos(0.40f), std::sin(0.40f)}, NorthEast},
        {{std::cos(1.17f), std::sin(1.17f)}, NorthEast},
        {{std::cos(1.18f), std::sin(1.18f)}, North},
        {{std::cos(2.75f), std::sin(2.75f)}, West},
        {{std::cos(-2.74f), std::sin(-2.74f)}, SouthWest},
        {{std::cos(-1.96f), std::sin(-1.96f)}, South},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameLayer::calculate(c.v), c.expected) << c.v.x << ", " << c.v.y;
}

}  // namespace
}  // namespace lodestar::test
