#include "ScriptTestSupport.h"

#include "core/CryptoUtils.h"
#include "platform/FileUtils.h"
#include "script/CompositeEntity.h"
#include "state/Archive.h"
#include "support/SavedGame.h"
#include "support/TestSupport.h"

namespace lodestar::test {

namespace {

const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new ScriptEnvironment);

class ProbeEntity : public ExecutableEntity {
  public:
    ProbeEntity(ProbeSteps& owner, std::string tag, bool waits, std::vector<Ptr<ExecutableEntity>>& waiting)
        : owner_(owner), tag_(std::move(tag)), waits_(waits), waiting_(waiting) {}
    void exec(Scene* scene) override {
        owner_.log += tag_;
        if (waits_)
            waiting_.push_back(Ptr<ExecutableEntity>(this));
        else
            execEnd(scene);
    }

  private:
    ProbeSteps& owner_;
    std::string tag_;
    bool waits_;
    std::vector<Ptr<ExecutableEntity>>& waiting_;
};

}  // namespace

void ScriptEnvironment::SetUp() {
    static TempDir home;
    FileUtils::getInstance().setAssetRoot(sourceDir() + "/tests/script/fixture");
    FileUtils::getInstance().setWritablePath(home.path());
    CryptoUtils::installDefaultKey();
}

void startGame(const std::string& missionStatuses) {
    loadGame(R"({"mission": )" + missionStatuses + "}");
}

int missionStatus(int missionId) {
    return Archive::getInstance() ? Archive::getInstance()->getMissionStatus(missionId) : -1;
}

Ptr<ExecutableEntity> parseStep(const std::string& json, const std::string& path) {
    Ptr<JsonDocument> doc = JsonDocument::parse(json, path);
    EXPECT_TRUE(doc && doc->ok()) << json;
    return doc ? SceneUtils::parseEntity(doc->root(), path) : nullptr;
}

ProbeSteps::ProbeSteps() {
    auto probe = [this](bool waits) {
        return [this, waits](const JsonValue& json, const std::string&) -> Ptr<ExecutableEntity> {
            return make<ProbeEntity>(*this, json.getString("tag"), waits, waiting_);
        };
    };
    for (const char* type : {"Music", "Guide", "NoItem"}) {
        saved_.emplace_back(type, SceneUtils::getEntityParser(type));
        SceneUtils::registerEntityType(type, probe(std::string(type) == "Guide"));
    }
}

ProbeSteps::~ProbeSteps() {
    for (auto& [type, parser] : saved_)
        SceneUtils::registerEntityType(type, parser);
}

void ProbeSteps::finishWaiting(Scene* scene) {
    ASSERT_FALSE(waiting_.empty());
    Ptr<ExecutableEntity> step = waiting_.front();
    waiting_.erase(waiting_.begin());
    step->execEnd(scene);
}

}  // namespace lodestar::test
