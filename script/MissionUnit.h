#pragma once

#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// One mission status a story step sets when it succeeds or fails. With the log update, the status
// also goes through the mission log (taken and ready missions enter it, done ones are handed in).
class MissionUnit : public Ref {
  public:
    static constexpr int DefaultSuccess = 3;
    static constexpr int DefaultFailure = 0;

    static Ptr<MissionUnit> create(int missionId, int successStatus = DefaultSuccess,
                                   int failureStatus = DefaultFailure, bool updateList = false);
    // One element of "missions": "id", "success", "failure", "updateList".
    static Ptr<MissionUnit> parse(const JsonValue& json);

    // Both do nothing while no game is running.
    void success() const;
    void failure() const;

    int getMissionId() const { return missionId_; }
    int getSuccessStatus() const { return success_; }
    int getFailureStatus() const { return failure_; }
    bool isUpdateList() const { return updateList_; }

  private:
    void apply(int status) const;

    int missionId_ = 0;
    int success_ = DefaultSuccess;
    int failure_ = DefaultFailure;
    bool updateList_ = false;
};

}  // namespace lodestar
