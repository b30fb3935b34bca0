#include "ScriptTestSupport.h"

#include <filesystem>

#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Renderer.h"
#include "platform/SpriteFrame.h"
#include "platform/SpriteFrameCache.h"
#include "platform/Texture2D.h"
#include "script/CompositeEntity.h"
#include "services/ServiceFixtures.h"
#include "state/Archive.h"
#include "support/SavedGame.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

namespace lodestar::test {

namespace {

// Registered during static initialization, before the tests run; the test framework takes
// ownership of the object.
const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new ScriptEnvironment);

// Refers to the log and list of its ProbeSteps, so it must not be run once that object is gone.
class ProbeEntity : public ExecutableEntity {
  public:
    ProbeEntity(ProbeSteps& owner, std::string tag, bool waits, std::vector<Ptr<ExecutableEntity>>& waiting)
        : owner_(owner), tag_(std::move(tag)), waits_(waits), waiting_(waiting) {}
    void exec(Scene* scene) override {
        // Written before the step ends, because execEnd may run the next step inside the call;
        // otherwise the tags would come out in reverse.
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

const TempDir& ScriptEnvironment::assetRoot() {
    static TempDir root;
    return root;
}

void ScriptEnvironment::SetUp() {
    // Static, so the directory outlives SetUp and serves the whole run.
    static TempDir home;
    std::filesystem::copy(
        sourceDir() + "/tests/script/fixture", assetRoot().path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The big portrait of role 1: a grey block.
    std::filesystem::create_directories(assetRoot().path() + "/data/images");
    writePng(assetRoot().file(PortraitPath), 120, 200, [](int, int) { return Color4B(128, 128, 128, 255); });
    // The boxes' sounds: short tones.
    for (const char* sound : {"sound30", "sound38", "sound40", "sound41"})
        assetRoot().write(LoadManager::audioPath(sound), makeOggTone(0.05f));
    FileUtils::getInstance().setAssetRoot(assetRoot().path());
    FileUtils::getInstance().setWritablePath(home.path());
    CryptoUtils::installDefaultKey();
}

void startGame(const std::string& missionStatuses) {
    // The argument is spliced in as text and must be a complete JSON object: {"901": 0} gives
    // "mission": {"901": 0}.
    loadGame(R"({"roles": [{"id": 3}], "mission": )" + missionStatuses + "}");
}

int missionStatus(int missionId) {
    // Without an archive the answer is -1, which keeps "no game" apart from status 0.
    return Archive::getInstance() ? Archive::getInstance()->getMissionStatus(missionId) : -1;
}

Ptr<ExecutableEntity> parseStep(const std::string& json, const std::string& path) {
    Ptr<JsonDocument> doc = JsonDocument::parse(json, path);
    // Malformed JSON fails the test but does not stop it, so callers can still get a null pointer
    // back.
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
        // The old parser must be saved before the next line replaces it.
        saved_.emplace_back(type, SceneUtils::getEntityParser(type));
        SceneUtils::registerEntityType(type, probe(std::string(type) == "Guide"));
    }
}

ProbeSteps::~ProbeSteps() {
    // Needed because the probe parsers capture this object and must not stay in the table after
    // it.
    for (auto& [type, parser] : saved_)
        SceneUtils::registerEntityType(type, parser);
}

void ProbeSteps::finishWaiting(Scene* scene) {
    ASSERT_FALSE(waiting_.empty());
    // Takes its own hold on the step, since the list's may be the last one. The entry is erased
    // before execEnd, which can append the next waiting step to the same list: with two Guides it
    // goes from [1] to [] to [2].
    Ptr<ExecutableEntity> step = waiting_.front();
    waiting_.erase(waiting_.begin());
    step->execEnd(scene);
}

}  // namespace lodestar::test

namespace lodestar::test {

void addBoxFrames() {
    struct Block {
        const char* name;
        float w, h;
    };
    const Block blocks[] = {
        {"dialog_bg.png", 1136, 200},
        {"dialog_nameBox.png", 180, 60},
        {"dialog_passBg.png", 40, 40},
        {"dialog_pass.png", 20, 20},
        {"UI_Radio01.png", 300, 60},
        {"UI_Radio03.png", 400, 160},
        {"system_word_true.png", 80, 40},
        {"system_word_false.png", 80, 40},
        {"system_word_true_selected.png", 80, 40},
        {"system_word_false_selected.png", 80, 40},
        {"system_window_2.png", 60, 60},
        {"market_tip_successed.png", 300, 90},
        {"notice_1.png", 600, 420},
        {"notice_button.png", 120, 50},
        {"system_scrollbar_background.png", 20, 415},
        {"system_scrollbar_bar.png", 20, 40},
    };
    SDL_Renderer* renderer = Director::getInstance()->getRenderer()->getSDLRenderer();
    for (const Block& b : blocks) {
        Ptr<Texture2D> texture = Texture2D::createRenderTarget(renderer, int(b.w), int(b.h));
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, b.w, b.h)), b.name);
    }
}

void useTestFonts() {
    // These are globals, so the values stay set after the calling test.
    SysFont = DialogFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    ScaleFactor = 1;
}

}  // namespace lodestar::test
