/*
 * Reads a slot through Archive::readSlot and copies out the few fields its summary needs.
 */
#include "state/MiniArchive.h"

#include <charconv>

#include "state/Archive.h"

namespace lodestar {

Ptr<MiniArchive> MiniArchive::load(int slot) {
    SlotContents contents = Archive::readSlot(slot);
    if (contents.state == SlotContents::State::Empty) return nullptr;
    Ptr<MiniArchive> summary = make<MiniArchive>();
    if (contents.state == SlotContents::State::Damaged) {
        summary->damaged_ = true;
        return summary;
    }
    JsonValue root = contents.document->root();
    // A role without inTeam counts as in the party, and one without a Level as level 1.
    for (JsonValue role : root.member("roles"))
        if (role.getInt("inTeam", 1) != 0)
            summary->teamLevels_[role.getInt("id")] = role.member("attributes").getInt("Level", 1);
    summary->sceneName_ = root.member("scene").getString("name");
    std::string time = root.getString("time", "0");
    // The time is stored as text; from_chars leaves time_ at 0 when no number can be read.
    std::from_chars(time.data(), time.data() + time.size(), summary->time_);
    summary->money_ = root.getInt("money");
    summary->mode_ = root.getInt("mode");
    return summary;
}

}  // namespace lodestar
