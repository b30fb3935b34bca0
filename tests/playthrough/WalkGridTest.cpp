// The route finder the play-throughs walk by, on small maps of boxes.

#include <gtest/gtest.h>

#include <cmath>

#include "support/WalkGrid.h"

namespace lodestar::test {
namespace {

// A 320 x 160 room with its edges walled and a wall across the middle that leaves a gap at the
// bottom; a person (solid) on the right and a door (an area) at the top right.
const std::vector<MapBox> kRoom = {
    {0, 0, 320, 8}, {0, 152, 320, 160}, {0, 0, 8, 160}, {312, 0, 320, 160}, {150, 8, 170, 100},
};
const MapBox kPerson{260, 90, 276, 106};
const MapBox kDoor{280, 8, 312, 30};

// Every leg between turns goes straight or at 45 degrees and stays clear of walls.
void expectWalkable(const WalkGrid& grid, MapPoint from, const std::vector<MapPoint>& turns) {
    for (const MapPoint& to : turns) {
        float dx = to.x - from.x, dy = to.y - from.y;
        EXPECT_TRUE(dx == 0 || dy == 0 || std::abs(std::abs(dx) - std::abs(dy)) < 0.01f)
            << "a leg that no arrow keys walk: (" << from.x << ", " << from.y << ") -> (" << to.x << ", "
            << to.y << ")";
        int n = int(std::max(std::abs(dx), std::abs(dy)));
        for (int k = 0; k <= n; ++k) {
            float t = n ? float(k) / float(n) : 0;
            EXPECT_TRUE(grid.standsFree(from.x + dx * t, from.y + dy * t));
        }
        from = to;
    }
}

TEST(WalkGrid, RoutesGoRoundWallsToTouchAPersonOrEnterADoor) {
    std::vector<MapBox> solid = kRoom;
    solid.push_back(kPerson);
    WalkGrid grid(320, 160, solid);
    EXPECT_FALSE(grid.standsFree(160, 50));  // in the middle wall
    EXPECT_FALSE(grid.standsFree(20, 80));   // the foot circle would overlap the left wall
    EXPECT_TRUE(grid.standsFree(40, 40));

    bool found = false;
    std::vector<MapPoint> toPerson = grid.route(40, 40, kPerson, WalkGrid::Goal::Touch, {}, &found);
    ASSERT_TRUE(found);
    ASSERT_FALSE(toPerson.empty());
    expectWalkable(grid, {44, 44}, toPerson);
    const MapPoint end = toPerson.back();
    float d = distanceToBox(end.x, end.y, kPerson);
    EXPECT_GE(d, WalkGrid::FootRadius);
    EXPECT_LE(d, WalkGrid::FootRadius + WalkGrid::Step);
    // Through the gap under the middle wall.
    bool underTheWall = false;
    for (const MapPoint& p : toPerson)
        underTheWall = underTheWall || (p.y > 100 && p.x > 100 && p.x < 220);
    EXPECT_TRUE(underTheWall);

    std::vector<MapPoint> toDoor = grid.route(40, 40, kDoor, WalkGrid::Goal::Enter, {}, &found);
    ASSERT_TRUE(found);
    EXPECT_LT(distanceToBox(toDoor.back().x, toDoor.back().y, kDoor), WalkGrid::FootRadius);
}

TEST(WalkGrid, AreasToAvoidAreWalkedRoundOrBlockTheWay) {
    WalkGrid grid(320, 160, kRoom);
    // A spot lying across the gap under the wall closes the only way east...
    const MapBox spot{140, 100, 180, 152};
    bool found = true;
    grid.route(40, 40, kDoor, WalkGrid::Goal::Enter, {spot}, &found);
    EXPECT_FALSE(found);
    // ...and the spot itself can still be walked into.
    std::vector<MapPoint> toSpot = grid.route(40, 40, spot, WalkGrid::Goal::Enter, {spot}, &found);
    EXPECT_TRUE(found);
    ASSERT_FALSE(toSpot.empty());
    EXPECT_LT(distanceToBox(toSpot.back().x, toSpot.back().y, spot), WalkGrid::FootRadius);
    // A small area off the way is walked round.
    const MapBox puddle{60, 110, 80, 130};
    std::vector<MapPoint> round = grid.route(40, 40, kDoor, WalkGrid::Goal::Enter, {puddle}, &found);
    ASSERT_TRUE(found);
    MapPoint from{44, 44};
    for (const MapPoint& to : round) {
        for (int k = 0; k <= 16; ++k) {
            float x = from.x + (to.x - from.x) * float(k) / 16, y = from.y + (to.y - from.y) * float(k) / 16;
            EXPECT_GT(distanceToBox(x, y, puddle), WalkGrid::FootRadius);
        }
        from = to;
    }
}

TEST(WalkGrid, AStartInsideAWallMarginBeginsAtTheNearestFreePlace) {
    WalkGrid grid(320, 160, kRoom);
    bool found = false;
    std::vector<MapPoint> turns = grid.route(12, 12, kDoor, WalkGrid::Goal::Enter, {}, &found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(turns.empty());
    // A closed-off box has no route.
    std::vector<MapBox> closed = kRoom;
    closed.push_back({250, 8, 254, 152});
    WalkGrid shut(320, 160, closed);
    shut.route(40, 40, kDoor, WalkGrid::Goal::Enter, {}, &found);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace lodestar::test
