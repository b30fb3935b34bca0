#pragma once

#include <functional>
#include <string>
#include <vector>

#include "script/ExecutableEntity.h"
#include "script/ModalBox.h"
#include "state/UserItem.h"

namespace lodestar {

class Character;
class MarketItem;
class Pet;
class PetSkill;
class UserSkill;

// The message box: a short notice or a list of items gained or lost. Any tap, "confirm" or "back"
// closes it and finishes its entity, so the story goes on.
//
//     MyMessageBox::show("金币不足");
//     MyMessageBox::show("已存档", [this] { close(); });
//     MyMessageBox::create(entity)->showItems(items, true);
class MyMessageBox : public ModalBox {
  public:
    enum Tag : int { WindowTag = 1, TextTag, PictureTag, NoteTag, LeftTag, RightTag, RowTag = 100 };
    static constexpr float FontSize = 26, WideWidth = 400, NarrowWidth = 300, LineHeight = 60;

    // The box finishes `entity` when dismissed (none: a plain notice).
    static Ptr<MyMessageBox> create(Ptr<ExecutableEntity> entity = nullptr);
    bool init(Ptr<ExecutableEntity> entity);
    // A one-line notice on the running scene; `then` runs once it is dismissed.
    static Ptr<MyMessageBox> show(const std::string& text, std::function<void()> then = {});

    // The operations: each builds the box's content and shows it on the running scene.
    void show(const std::string& text, float width, float height);
    void showMessage(const std::string& text);
    void showGainExp(const Character& member, int exp);
    void showLevelUp(const Character& member);
    void showGainEnergy(const Character& member, int energy);
    void showGainMoney(int money);
    void showEmptyChest();
    void showItems(const std::vector<Ptr<UserItem>>& items, bool gained);
    void showPetSkill(const Pet& pet, const PetSkill& skill);
    void showCharaterSkill(const Character& member, const UserSkill& skill);
    void showMarket(const MarketItem& item, int count);

    // Closes the box as a tap does.
    void dismiss();

  protected:
    void touchEnded(const Vec2& point) override;
    void confirmPressed() override { dismiss(); }
    void backPressed() override { dismiss(); }

  private:
    void window(float width, float height);
    void open();

    Ptr<ExecutableEntity> entity_;
};

}  // namespace lodestar
