/*
 * Shows one save slot as a row and carries out its save, load and delete. A press checks the
 * summary read by build(), asks the player where needed, and the yes answer calls the method that
 * touches the archive. After a successful save or delete build() runs again and reads the slot
 * afresh, so the texts and buttons follow what is stored. A load instead hands over to the running
 * game scene.
 */
#include "title/ArchiveEntry.h"

#include <cstdio>

#include "core/GameScene.h"
#include "menus/CommonLayer.h"
#include "menus/MenuWidgets.h"
#include "platform/Director.h"
#include "script/OptionBox.h"
#include "state/Archive.h"
#include "title/SlotSummary.h"

namespace lodestar {

namespace {
constexpr float PlateInset = 20, PlateDrop = 20, FigureInset = 10, FigureStep = 15;
constexpr float ButtonGap = 20, ButtonRaise = 5, TimeDrop = 10, TextGap = 10;
constexpr float TimeSize = 16, SceneNameSize = 24, EmptySize = 28;
const Color4B TextColour(44, 61, 67, 255);
}  // namespace

Ptr<ArchiveEntry> ArchiveEntry::create(int slot, bool maySave) {
    return createWithInit<ArchiveEntry>(slot, maySave);
}

bool ArchiveEntry::init(int slot, bool maySave) {
    if (!Node::init()) return false;
    slot_ = slot;
    maySave_ = maySave;
    build();
    // build() returns nothing, so the background's tag tells whether there is a row to show.
    return getChildByTag(BackgroundTag) != nullptr;
}

void ArchiveEntry::build() {
    removeAllChildren();
    // Three cases follow from this: null is an empty slot, a damaged summary is a slot that holds
    // something unreadable, and otherwise the figures, time and scene can be shown.
    summary_ = MiniArchive::load(slot_);
    const bool valid = summary_ && !summary_->isDamaged();
    Ptr<Sprite> background = Sprite::createWithSpriteFrameName("system_listboxBg.png");
    if (!background) return;
    const Size bs = background->getContentSize();
    setContentSize(bs);
    background->setPosition(bs.width / 2, bs.height / 2);
    addChild(background, 0, BackgroundTag);
    Ptr<Sprite> plate = menu::sprite("system_titleBg_1.png");
    Vec2 plateAt(plate->getContentSize().width / 2 + PlateInset, bs.height - PlateDrop);
    plate->setPosition(plateAt);
    addChild(plate, 1);
    // The picture number repeats every ten slots: slot 0 gives 1, slot 9 gives 10 and slot 10
    // gives 1 again.
    addChild(menu::sprite("word_save_" + std::to_string(slot_ % 10 + 1) + ".png", plateAt), 2);

    Ptr<Button> remove =
        menu::button("button_delete.png", menu::PressSound, [this](Button*) { pressDelete(); });
    Ptr<Button> load = menu::button("button_load.png", menu::PressSound, [this](Button*) { pressLoad(); });
    if (!remove || !load) return;
    const float y = bs.height / 4 + ButtonRaise;
    // The buttons are laid out from the right edge leftwards, with x as the centre of the latest
    // one. Each step is half of both widths plus the gap: widths of 80 and 100 give 40 + 20 + 50 =
    // 110.
    float x = bs.width - remove->getContentSize().width / 2;
    remove->setPosition(x, y);
    x -= remove->getContentSize().width / 2 + ButtonGap + load->getContentSize().width / 2;
    load->setPosition(x, y);
    // The save button comes last and furthest left, so the other two keep their places on a row
    // without it.
    if (maySave_)
        if (Ptr<Button> save =
                menu::button("button_save.png", menu::PressSound, [this](Button*) { pressSave(); })) {
            x -= load->getContentSize().width / 2 + ButtonGap + save->getContentSize().width / 2;
            save->setPosition(x, y);
            addChild(save, 2, SaveTag);
        }
    // A damaged slot may still be deleted, never loaded.
    load->setEnabled(valid);
    remove->setEnabled(summary_ != nullptr);
    for (Button* b : {load.get(), remove.get()})
        if (!b->isEnabled()) b->setOpacity(GreyOpacity);
    addChild(load, 2, LoadTag);
    addChild(remove, 2, DeleteTag);

    if (valid) {
        slot_summary::addFigures(this, *summary_, Vec2(bs.width / 4 + FigureInset, bs.height / 2), FigureStep,
                                 0, 0);
        Ptr<Label> time =
            menu::label(slot_summary::formatTime(summary_->getTime()), TimeSize, TextColour,
                        Vec2(bs.width, bs.height * 0.75f - TimeDrop), Vec2::ANCHOR_MIDDLE_RIGHT);
        // The scene name ends where the time begins. The time's width depends on its text, so it
        // is measured; both labels are anchored on the right and grow leftwards.
        float left = bs.width - time->getContentSize().width - TextGap;
        addChild(time, 2, TimeTag);
        addChild(menu::label(summary_->getSceneName(), SceneNameSize, TextColour,
                             Vec2(left, bs.height * 0.75f - TimeDrop), Vec2::ANCHOR_MIDDLE_RIGHT),
                 2, SceneNameTag);
    } else {
        addChild(menu::label(summary_ ? DamagedText : EmptyText, EmptySize, TextColour,
                             Vec2(bs.width / 2, bs.height / 2)),
                 2, TextTag);
    }
}

void ArchiveEntry::pressSave() {
    // An empty slot has nothing to lose, so no question is asked.
    if (!summary_) return save();
    // Anything in the slot, a damaged save too, would be written over.
    Ptr<ArchiveEntry> self(this);
    OptionBox::confirm([self] { self->save(); })->showSaveConfirm(slot_);
}

void ArchiveEntry::pressLoad() {
    if (!summary_ || summary_->isDamaged()) return;
    // The callback holds a reference, so the row outlives the screen if that goes away while the
    // question is open.
    Ptr<ArchiveEntry> self(this);
    OptionBox::confirm([self] { self->load(); })->showLoadConfirm(slot_);
}

void ArchiveEntry::pressDelete() {
    if (!summary_) return;
    Ptr<ArchiveEntry> self(this);
    OptionBox::confirm([self] { self->remove(); })->show(DeleteQuestion);
}

void ArchiveEntry::save() {
    Archive* game = Archive::getInstance();
    // Without a current game or after a failed write the row stays as it was, since nothing new
    // has been read.
    if (!game || !game->save(slot_)) {
        std::fprintf(stderr, "lodestar: the game cannot be saved in slot %d\n", slot_);
        return;
    }
    build();
}

void ArchiveEntry::load() {
    // The load comes first because the scene path below is taken from the current game.
    if (!Archive::load(slot_)) return;
    Archive* game = Archive::getInstance();
    auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    if (!scene) return;
    // Entry point 0: the leader stands where the game was saved. The map change takes this
    // screen away with the old map, and the new map starts as in a fresh game scene.
    if (!scene->switchMap(game->getScenePath(), 0))
        std::fprintf(stderr, "lodestar: the saved scene %s cannot be entered\n",
                     game->getScenePath().c_str());
}

void ArchiveEntry::remove() {
    if (!Archive::remove(slot_)) {
        std::fprintf(stderr, "lodestar: save slot %d cannot be deleted\n", slot_);
        return;
    }
    build();
}

}  // namespace lodestar
