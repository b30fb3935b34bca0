#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Json.h"
#include "script/CompositeEntity.h"
#include "script/ExecutableEntity.h"
#include "script/SceneUtils.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// The script tests read the small fixture data of tests/script/fixture, with the store in a
// private writable directory.
class ScriptEnvironment : public testing::Environment {
  public:
    static constexpr const char* PortraitPath = "data/images/portrait_su.png";
    void SetUp() override;
    static const TempDir& assetRoot();
};

// A running game with the given mission statuses and nothing else.
void startGame(const std::string& missionStatuses = "{}");
int missionStatus(int missionId);

// Parses one entity object of a fixture.
Ptr<ExecutableEntity> parseStep(const std::string& json, const std::string& path = "fixture.json");

// Story steps the tests put into chains, registered under two table names while a test runs:
// "Music" {"tag": "a"} writes its tag into the log and finishes at once; "Guide" {"tag": "h"}
// writes its tag and waits until the test finishes it. "NoItem" is the instant step again, so the
// bare-type rule can be seen on it.
class ProbeSteps {
  public:
    ProbeSteps();
    ~ProbeSteps();
    ProbeSteps(const ProbeSteps&) = delete;
    ProbeSteps& operator=(const ProbeSteps&) = delete;

    // Finishes the waiting step that was started first.
    void finishWaiting(Scene* scene = nullptr);
    size_t waitingCount() const { return waiting_.size(); }

    std::string log;

  private:
    std::vector<Ptr<ExecutableEntity>> waiting_;
    std::vector<std::pair<std::string, EntityParser>> saved_;
};

// The parent a test hangs a chain under, to see when the chain reports.
class ReportProbe : public CompositeEntity {
  public:
    void execPost(Scene*) override { ++reports; }
    int reports = 0;
};

}  // namespace lodestar::test

namespace lodestar::test {

// The frames the boxes show, as plain blocks of fixed sizes, and the fonts they write with.
void addBoxFrames();
void useTestFonts();

}  // namespace lodestar::test
