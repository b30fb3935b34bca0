/*
 * Lets the player type a code, sends it to the service and pays out the diamonds it grants.
 * exchange stores the code and creates an answer box, which the network callback fills; update
 * polls the box each frame and passes the text to handleAnswer. A non-null answer_ marks the
 * request as open and blocks both a second request and the close button. Codes already paid are
 * remembered in GlobalData, so asking again pays nothing.
 */
#include "commerce/ExchangeLayer.h"

#include "commerce/ChargeLayer.h"
#include "core/GameGlobals.h"
#include "core/GlobalData.h"
#include "core/HttpUtils.h"
#include "menus/MenuWidgets.h"
#include "script/MyMessageBox.h"

namespace lodestar {

namespace {
constexpr float BackgroundHalfWidth = 310, BackgroundHalfHeight = 180;
constexpr float FieldY = 20, FieldSize = 28, ExchangeY = -100;
const Size FieldArea(400, 45);
}  // namespace

Ptr<ExchangeLayer> ExchangeLayer::create() {
    return createWithInit<ExchangeLayer>();
}

bool ExchangeLayer::init() {
    if (!CommonLayer::init() || !useImage(ChargeLayer::Atlas)) return false;
    build();
    // Without this update would not run, and an answer would never be taken from its box.
    scheduleUpdate();
    return true;
}

void ExchangeLayer::rebuild() {
    // The typed text lives only in the field, which is about to be removed, so it is saved here
    // and put back into the new field.
    std::string typed = getField() ? getField()->getString() : "";
    removeAllChildren();
    build();
    getField()->setString(typed);
}

void ExchangeLayer::build() {
    addChild(menu::sprite("recharge_exchange_bg.png"), 0, BackgroundTag);
    if (Ptr<Button> closeButton = menu::button("setting_button_close.png", menu::CloseSound, [this](Button*) {
            // Closing is refused until the answer has been handled, since handling it is what
            // credits the diamonds.
            if (!isWaiting()) this->close();
        })) {
        Size size = closeButton->getContentSize();
        closeButton->setPosition(BackgroundHalfWidth - size.width / 2 - menu::CloseInset,
                                 BackgroundHalfHeight - size.height / 2 - menu::CloseInset);
        addChild(closeButton, 1, CloseTag);
    }
    Ptr<TextField> field = TextField::create("请输入12位兑换码", SysFont, FieldSize, FieldArea);
    field->setMaxLength(CodeLength);
    field->setTextColor(Color4B::BLACK);
    field->setPlaceholderColor(Color4B::BLACK);
    field->setPosition(0, FieldY);
    addChild(field, 1, FieldTag);
    addChild(menu::button(
                 "recharge_button_exchange.png", menu::PressSound, [this](Button*) { exchange(); },
                 Vec2(0, ExchangeY)),
             1, ExchangeTag);
}

void ExchangeLayer::exchange() {
    if (isWaiting()) return;
    // A copy is kept because the field may change before the answer comes; the code that was sent
    // is the one to record and confirm.
    code_ = getField()->getString();
    answer_ = ServiceAnswer::create();
    HttpUtils* http = HttpUtils::getInstance();
    if (!http) {
        // With no connection object an empty answer is stored, so this case takes the usual path
        // through update and ends in the Unreachable message.
        answer_->store("");
        return;
    }
    // The callback holds the answer box and not this layer, so a late answer is stored harmlessly
    // even when the layer is gone.
    http->send(HttpUtils::Endpoint::Exchange, HttpUtils::exchangeBody(code_, HttpUtils::getIDFA()),
               [box = answer_](const std::string& text) { box->store(text); });
}

void ExchangeLayer::update(float) {
    if (!answer_) return;
    // No value means that no answer has come yet. An empty string is an answer too, and stands for
    // a failed connection.
    std::optional<std::string> text = answer_->take();
    if (!text) return;
    // Cleared before handling, so the screen no longer counts as waiting when the message box
    // appears.
    answer_ = nullptr;
    handleAnswer(*text);
}

void ExchangeLayer::handleAnswer(const std::string& text) {
    if (text.empty()) {
        MyMessageBox::show(Unreachable);
        return;
    }
    // Text that can't be parsed, or whose root is not an object, leaves both numbers unset and is
    // refused below.
    Ptr<JsonDocument> doc = parseJsonQuietly(text);
    JsonValue root = doc ? doc->root() : JsonValue();
    std::optional<int64_t> code = root.isObject() ? ServiceAnswer::wholeNumber(root, "code") : std::nullopt;
    std::optional<int64_t> diamonds =
        root.isObject() ? ServiceAnswer::wholeNumber(root, "diamond") : std::nullopt;
    // Only a well-formed grant within what the game hands out pays; anything else is a refusal.
    if (!code || *code != 0 || !diamonds || *diamonds <= 0 || *diamonds > MaxDiamonds) {
        // Code 0 with 100 diamonds passes the test above; a missing number, 0 diamonds or 100001
        // diamonds ends here.
        MyMessageBox::show(Failed);
        return;
    }
    GlobalData* account = GlobalData::getInstance();
    if (account->hasCreditedCode(code_)) {
        // Paid before and not yet confirmed at the service: confirm it now, pay nothing.
        HttpUtils::getInstance()->send(HttpUtils::Endpoint::ExchangeNotify, HttpUtils::notifyBody(code_),
                                       [](const std::string&) {});
        MyMessageBox::show(AlreadyCredited);
        return;
    }
    // The cast can't overflow, as the amount is at most MaxDiamonds here. When the account
    // refuses, the code is not recorded, so it can be tried again.
    if (!account->addDiamond(int(*diamonds))) {
        MyMessageBox::show(Failed);
        return;
    }
    account->recharge(1);
    // The code is recorded and saved together with the diamonds, before the service is told. If
    // that notice is lost, entering the code again finds it here and only repeats the notice.
    account->addCreditedCode(code_);
    account->save();
    HttpUtils::getInstance()->send(HttpUtils::Endpoint::ExchangeNotify, HttpUtils::notifyBody(code_),
                                   [](const std::string&) {});
    MyMessageBox::show(Succeeded);
}

}  // namespace lodestar
