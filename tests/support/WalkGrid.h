#pragma once

// Where a figure's foot circle can stand on a tile map, on a grid of Step points over the map's
// solid boxes, and routes over that grid: which places one reaches from a spot (the maps' own
// test), and the shortest walk to a trigger area (the play-throughs). Coordinates are the map
// file's pixels, y downwards.

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>
#include <vector>

namespace lodestar::test {

struct MapBox {
    float x0, y0, x1, y1;
    float centreX() const { return (x0 + x1) / 2; }
    float centreY() const { return (y0 + y1) / 2; }
};

inline float distanceToBox(float x, float y, const MapBox& b) {
    float dx = std::max({b.x0 - x, 0.0f, x - b.x1}), dy = std::max({b.y0 - y, 0.0f, y - b.y1});
    return std::hypot(dx, dy);
}

struct MapPoint {
    float x, y;
};

class WalkGrid {
  public:
    static constexpr float Step = 8;
    static constexpr float FootRadius = 15;  // the figures' foot circle

    // What a walk is for: to touch a solid box (a person, a pickup), to step into an area (a
    // door, a story spot) well enough that the foot circle overlaps it, or to step out of one.
    enum class Goal { Touch, Enter, Leave };

    WalkGrid(float width, float height, const std::vector<MapBox>& solid)
        : w_(std::max(1, int(width / Step))),
          h_(std::max(1, int(height / Step))),
          free_(size_t(w_) * h_, true) {
        for (const MapBox& b : solid)
            mark(b, FootRadius, free_);
    }

    bool standsFree(float x, float y) const {
        int i = int(x / Step), j = int(y / Step);
        return inside(i, j) && free_[index(i, j)];
    }

    // The places reached from (x, y), walking in the four directions.
    std::vector<bool> flood(float x, float y) const {
        std::vector<bool> reached(free_.size());
        if (!standsFree(x, y)) return reached;
        int si = int(x / Step), sj = int(y / Step);
        std::deque<std::pair<int, int>> todo{{si, sj}};
        reached[index(si, sj)] = true;
        while (!todo.empty()) {
            auto [i, j] = todo.front();
            todo.pop_front();
            for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int ni = i + di, nj = j + dj;
                if (!inside(ni, nj)) continue;
                size_t k = index(ni, nj);
                if (free_[k] && !reached[k]) reached[k] = true, todo.push_back({ni, nj});
            }
        }
        return reached;
    }

    // Some reached place from which the foot circle touches the box.
    bool touches(const std::vector<bool>& reached, const MapBox& b) const {
        bool found = false;
        forCells(b, FootRadius + Step, [&](int i, int j, float x, float y) {
            found = found || (reached[index(i, j)] && distanceToBox(x, y, b) <= FootRadius + Step);
        });
        return found;
    }

    // The shortest walk from (x, y) to a place that meets the goal on `target`, in the eight
    // directions without cutting a corner, keeping the foot circle off the `avoid` areas (other
    // doors and spots, which would fire on the way). The places where the walk turns, the last
    // one the goal; empty when there is no such walk (or the walk is already there).
    std::vector<MapPoint> route(float x, float y, const MapBox& target, Goal goal,
                                const std::vector<MapBox>& avoid = {}, bool* found = nullptr) const {
        std::vector<bool> open = free_;
        for (const MapBox& b : avoid)
            mark(b, FootRadius + 1, open);
        int si = std::clamp(int(x / Step), 0, w_ - 1), sj = std::clamp(int(y / Step), 0, h_ - 1);
        nearestOpen(open, si, sj);
        auto isGoal = [&](int i, int j) {
            float d = distanceToBox((i + 0.5f) * Step, (j + 0.5f) * Step, target);
            switch (goal) {
                case Goal::Touch:
                    return d <= FootRadius + Step / 2;
                case Goal::Enter:
                    return d < FootRadius - 4;
                case Goal::Leave:
                    return d >= FootRadius + Step;
            }
            return false;
        };
        // The target's own cells are open to an entering walk, whatever avoided them.
        if (goal == Goal::Enter)
            forCells(target, FootRadius, [&](int i, int j, float, float) {
                if (free_[index(i, j)] && isGoal(i, j)) open[index(i, j)] = true;
            });
        open[index(si, sj)] = true;

        std::vector<float> cost(open.size(), std::numeric_limits<float>::infinity());
        std::vector<int> from(open.size(), -1);
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> todo;
        auto estimate = [&](int i, int j) {
            if (goal == Goal::Leave) return 0.0f;
            float cx = (i + 0.5f) * Step, cy = (j + 0.5f) * Step;
            return std::max(0.0f, distanceToBox(cx, cy, target) - FootRadius) / Step;
        };
        cost[index(si, sj)] = 0;
        todo.push({estimate(si, sj), int(index(si, sj))});
        int end = -1;
        while (!todo.empty()) {
            auto [f, k] = todo.top();
            todo.pop();
            int i = k % w_, j = k / w_;
            if (f - estimate(i, j) > cost[size_t(k)] + 1e-3f) continue;  // a stale entry
            if (isGoal(i, j)) {
                end = k;
                break;
            }
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    if (!di && !dj) continue;
                    int ni = i + di, nj = j + dj;
                    if (!inside(ni, nj) || !open[index(ni, nj)]) continue;
                    if (di && dj && (!open[index(i + di, j)] || !open[index(i, j + dj)])) continue;
                    float c = cost[size_t(k)] + (di && dj ? 1.41421356f : 1.0f);
                    size_t n = index(ni, nj);
                    if (c + 1e-4f >= cost[n]) continue;
                    cost[n] = c;
                    from[n] = k;
                    todo.push({c + estimate(ni, nj), int(n)});
                }
        }
        if (found) *found = end >= 0;
        std::vector<MapPoint> turns;
        if (end < 0) return turns;
        std::vector<int> cells;
        for (int k = end; k >= 0; k = from[size_t(k)])
            cells.push_back(k);
        std::reverse(cells.begin(), cells.end());
        // Keep the cells where the direction changes, and the last.
        for (size_t n = 1; n < cells.size(); ++n) {
            bool last = n + 1 == cells.size();
            if (!last) {
                int a = cells[n - 1], b = cells[n], c = cells[n + 1];
                if (b - a == c - b) continue;
            }
            turns.push_back({(cells[n] % w_ + 0.5f) * Step, (cells[n] / w_ + 0.5f) * Step});
        }
        return turns;
    }

  private:
    bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < w_ && j < h_; }
    size_t index(int i, int j) const { return size_t(j) * size_t(w_) + size_t(i); }

    void mark(const MapBox& b, float radius, std::vector<bool>& cells) const {
        forCells(b, radius, [&](int i, int j, float x, float y) {
            if (distanceToBox(x, y, b) < radius) cells[index(i, j)] = false;
        });
    }

    // Moves (i, j) to the nearest open cell: a figure pushed a little into a margin starts there.
    void nearestOpen(const std::vector<bool>& open, int& i, int& j) const {
        if (open[index(i, j)]) return;
        for (int r = 1; r < std::max(w_, h_); ++r)
            for (int dj = -r; dj <= r; ++dj)
                for (int di = -r; di <= r; ++di) {
                    if (std::max(std::abs(di), std::abs(dj)) != r) continue;
                    if (inside(i + di, j + dj) && open[index(i + di, j + dj)]) {
                        i += di, j += dj;
                        return;
                    }
                }
    }

    template <class F>
    void forCells(const MapBox& b, float margin, F&& f) const {
        int i0 = std::max(0, int((b.x0 - margin) / Step)), i1 = std::min(w_ - 1, int((b.x1 + margin) / Step));
        int j0 = std::max(0, int((b.y0 - margin) / Step)), j1 = std::min(h_ - 1, int((b.y1 + margin) / Step));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                f(i, j, (i + 0.5f) * Step, (j + 0.5f) * Step);
    }

    int w_, h_;
    std::vector<bool> free_;
};

}  // namespace lodestar::test
