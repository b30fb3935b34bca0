#pragma once

#include "core/InstallationSettings.h"
#include "core/ServiceAnswer.h"
#include "menus/CommonLayer.h"

namespace lodestar {

// The settings screen: music and sound effects, full screen and the window size (this
// installation's, kept in its settings file and applied to the window at once), the return to the
// title, and the exchange-code screen, offered only while the game service says it has codes to
// redeem.
class SettingLayer : public CommonLayer {
  public:
    enum Tag : int {
        WindowTag = 1,
        CloseTag,
        TitleTag,
        MusicTag,
        SoundTag,
        ReturnTag,
        ExchangeTag,
        TickTag,
        FullScreenTag,
        SmallerTag,
        LargerTag,
        WindowSizeTag
    };
    // The window sizes the arrows step through.
    static constexpr InstallationSettings::Display WindowSizes[] = {
        {false, 960, 540}, {false, 1136, 640}, {false, 1280, 720}, {false, 1600, 900}, {false, 1920, 1080}};
    static constexpr const char* Atlas = "data/images/system_setting.plist";
    static constexpr const char* CommonAtlas = "data/images/system_common.plist";

    static Ptr<SettingLayer> create();
    bool init() override;
    void rebuild() override;
    void update(float dt) override;

    Node* getMusicBox() const { return getChildByTag(MusicTag); }
    Node* getSoundBox() const { return getChildByTag(SoundTag); }
    Node* getExchangeButton() const { return getChildByTag(ExchangeTag); }
    Node* getFullScreenBox() const { return getChildByTag(FullScreenTag); }
    Node* getSmallerButton() const { return getChildByTag(SmallerTag); }
    Node* getLargerButton() const { return getChildByTag(LargerTag); }
    const InstallationSettings::Display& getDisplay() const { return display_; }
    // "1136×640"
    static std::string sizeText(const InstallationSettings::Display& display);
    // Whether a box shows its tick.
    static bool isTicked(Node* box);
    // Whether the answer of the service about exchange codes is still awaited.
    bool isChecking() const { return check_ != nullptr; }

  private:
    void build();
    Ptr<Node> checkBox(const std::string& text, bool ticked, Vec2 at, std::function<void()> flip);
    void returnToTitle();
    void openExchange();
    // The next larger (step 1) or smaller (step -1) window size than the one shown.
    void stepWindowSize(int step);
    // Shows the window that way, now and at the next launch.
    void changeDisplay(const InstallationSettings::Display& display);

    bool exchangeOffered_ = false;
    InstallationSettings::Display display_;
    Ptr<ServiceAnswer> check_;
};

}  // namespace lodestar
