/*
 * Gathers simulated battles one add() at a time and works out rates, means and percentiles when
 * asked. Counters and one running sum are enough for the rates and the HP share, but each length
 * is kept because a percentile needs the whole distribution. toJson() draws on the other methods
 * and also works before the first run, since each of them has a result for no data.
 */
#include "combat/SimulationSummary.h"

#include <algorithm>
#include <cmath>

#include "platform/JsonWriter.h"

namespace lodestar {

void SimulationSummary::add(uint64_t seed, const SimulatedBattle& battle) {
    ++runs;
    lengths_.push_back(battle.turns);
    switch (battle.outcome) {
        case CombatOutcome::Victory:
            ++victories;
            // Guards the division; a win without MaxHP still counts in `victories` and so enters
            // the mean as 0.
            if (battle.partyMaxHp > 0)
                hpShareOnVictory_ += double(battle.partyHp) / double(battle.partyMaxHp);
            break;
        case CombatOutcome::Defeat:
            ++defeats;
            if (firstDefeatSeeds.size() < KeptDefeatSeeds) firstDefeatSeeds.push_back(seed);
            break;
        case CombatOutcome::Flight:
            ++flights;
            break;
        default:
            ++unfinished;
            break;
    }
}

SimulationSummary::Interval SimulationSummary::winRate() const {
    if (runs == 0) return {};
    // z is the normal quantile that leaves 2.5 % in each tail. With 10 wins in 10 runs p is 1, the
    // centre about 0.861 and the half width about 0.139, so the interval is 0.72 to 1 instead of
    // having no width.
    const double z = 1.959963984540054, n = double(runs), p = double(victories) / n;
    const double denominator = 1 + z * z / n;
    const double centre = (p + z * z / (2 * n)) / denominator;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / denominator;
    // At p = 0 or 1 a bound lies on the edge itself, where rounding could push it just outside.
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double SimulationSummary::meanLength() const {
    if (lengths_.empty()) return 0;
    double total = 0;
    for (int l : lengths_)
        total += l;
    return total / double(lengths_.size());
}

int SimulationSummary::lengthPercentile(int percent) const {
    if (lengths_.empty()) return 0;
    // Sorting a copy leaves the stored lengths in the order of the runs.
    std::vector<int> sorted = lengths_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest length with at least `percent` % of the runs at or below it.
    size_t rank = size_t(std::ceil(double(std::clamp(percent, 0, 100)) / 100.0 * double(sorted.size())));
    // Ten runs at 90 % give rank 9, index 8. At 0 % the rank is 0 and is raised to 1, which yields
    // the shortest run and keeps the index from wrapping.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double SimulationSummary::meanHpLeftOnVictory() const {
    return victories > 0 ? hpShareOnVictory_ / double(victories) : 0;
}

std::string SimulationSummary::toJson() const {
    Interval wr = winRate();
    JsonWriter w;
    w.beginObject()
        .member("runs", int64_t(runs))
        .member("victories", int64_t(victories))
        .member("defeats", int64_t(defeats))
        .member("flights", int64_t(flights))
        .member("unfinished", int64_t(unfinished))
        .member("winRate", wr.value)
        .member("winRateLow", wr.low)
        .member("winRateHigh", wr.high)
        .member("meanLength", meanLength())
        .member("lengthP10", lengthPercentile(10))
        .member("lengthP90", lengthPercentile(90))
        .member("meanHpLeftOnVictory", meanHpLeftOnVictory());
    w.key("firstDefeatSeeds").beginArray();
    for (uint64_t seed : firstDefeatSeeds)
        w.value(int64_t(seed));
    w.endArray().endObject();
    return w.str();
}

}  // namespace lodestar
