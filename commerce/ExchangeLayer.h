#pragma once

#include "core/ServiceAnswer.h"
#include "menus/CommonLayer.h"
#include "platform/TextField.h"

namespace lodestar {

// The exchange-code screen: a code typed by the player is redeemed for diamonds at the game
// service. While the service is asked the screen takes no taps; its answer is taken by the
// per-frame step, so an answer after the screen has left touches nothing.
class ExchangeLayer : public CommonLayer {
  public:
    enum Tag : int { BackgroundTag = 1, CloseTag, ExchangeTag, FieldTag };
    static constexpr int CodeLength = 12;
    // Above this a grant is not one the game hands out: it is refused as damaged or forged.
    static constexpr int MaxDiamonds = 100000;
    static constexpr const char* Succeeded = "兑换成功";
    static constexpr const char* Failed = "兑换失败";
    static constexpr const char* Unreachable = "兑换失败\n无法连接兑换服务";
    static constexpr const char* AlreadyCredited = "兑换失败\n此兑换码已兑换";

    static Ptr<ExchangeLayer> create();
    bool init() override;
    void rebuild() override;

    TextField* getField() const { return getChildByTag<TextField>(FieldTag); }
    bool isWaiting() const { return answer_ != nullptr; }
    // Sends the typed code; nothing while an answer is awaited.
    void exchange();
    void update(float dt) override;

  private:
    void build();
    void handleAnswer(const std::string& text);

    std::string code_;
    Ptr<ServiceAnswer> answer_;
};

}  // namespace lodestar
