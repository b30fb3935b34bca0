#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/BattleSimulator.h"

namespace lodestar {

// What many simulated runs of one battle add up to, as a designer reads it: how often each outcome
// came, how sure the win rate is, how long the fights were and what they left of the party.
class SimulationSummary {
  public:
    static constexpr size_t KeptDefeatSeeds = 5;

    struct Interval {
        double value = 0, low = 0, high = 0;
    };

    void add(uint64_t seed, const SimulatedBattle& battle);

    // The share of victories with its 95 % Wilson score interval (which, unlike the plain normal
    // one, stays inside 0 … 1 and is honest about 19 998 of 20 000).
    Interval winRate() const;
    double meanLength() const;
    // The nearest-rank percentile of the lengths in actions (0 without runs).
    int lengthPercentile(int percent) const;
    // The party's HP left at the end of the won runs, as a share of its MaxHP.
    double meanHpLeftOnVictory() const;

    std::string toJson() const;

    long long runs = 0, victories = 0, defeats = 0, flights = 0, unfinished = 0;
    std::vector<uint64_t> firstDefeatSeeds;

  private:
    std::vector<int> lengths_;
    double hpShareOnVictory_ = 0;
};

}  // namespace lodestar
