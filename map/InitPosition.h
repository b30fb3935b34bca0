#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

// The eight facings of a figure, as the scene files and the saved game number them.
enum RoleDirection : int {
    North = 0,
    South = 1,
    West = 2,
    East = 3,
    NorthWest = 4,
    NorthEast = 5,
    SouthWest = 6,
    SouthEast = 7,
};
constexpr int RoleDirectionCount = 8;

// Any number read from a file as a facing; values outside 0..7 face south, the figures' rest pose.
RoleDirection toRoleDirection(int value);

// An entry point of a map: where a figure's foot circle stands, which way it looks and how large
// its foot circle is.
class InitPosition : public Ref {
  public:
    static constexpr int DefaultRadius = 15;

    static Ptr<InitPosition> create(int id, RoleDirection direction, int radius, Vec2 position);
    static Ptr<InitPosition> create(RoleDirection direction, Vec2 position);

    int getId() const { return id_; }
    RoleDirection getDirection() const { return direction_; }
    int getRadius() const { return radius_; }
    const Vec2& getPosition() const { return position_; }

  private:
    int id_ = 0;
    RoleDirection direction_ = South;
    int radius_ = DefaultRadius;
    Vec2 position_;
};

}  // namespace lodestar
