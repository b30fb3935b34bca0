/*
 * Keeps a column of party tabs in step with the member whose content a derived screen shows.
 * Touches and arrow keys both end in selectTab, which clears the right side, swaps the two tab
 * pictures, changes the member and builds the right side again. The tabs mirror the party as it
 * was at the last build, so a changed party size leads to a full rebuild instead.
 */
#include "menus/CharacterListLayer.h"

#include <functional>

#include "menus/MenuWidgets.h"
#include "menus/PopupPanel.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
// Both tables are in order of hero id, so id 1 is at index 0.
const char* const SelectedHeads[] = {"tab_syf_selected.png", "tab_qrx_selected.png", "tab_xry_selected.png"};
const char* const UnselectedHeads[] = {"tab_syf_unselected.png", "tab_qrx_unselected.png",
                                       "tab_xry_unselected.png"};

std::string head(const char* const (&names)[3], int heroId) {
    return heroId >= 1 && heroId <= 3 ? names[heroId - 1] : "";
}
}  // namespace

std::string CharacterListLayer::getSelectedHead(int heroId) {
    return head(SelectedHeads, heroId);
}

std::string CharacterListLayer::getUnselectedHead(int heroId) {
    return head(UnselectedHeads, heroId);
}

bool CharacterListLayer::init() {
    // build calls the derived buildRight, so a derived screen must load its own pictures before it
    // calls this init.
    if (!CommonLayer::init() || !useImage(TabAtlas)) return false;
    build();
    return true;
}

void CharacterListLayer::rebuild() {
    // build appends to tabs_, so the old entries must go or tab indices would no longer match the
    // party.
    tabs_.clear();
    removeAllChildren();
    build();
}

void CharacterListLayer::build() {
    addWindow();

    const auto& party = Archive::getInstance()->getParty();
    // A rebuild keeps the member shown; otherwise (or when that member left) the first one.
    int selected = -1;
    // The member is looked up by identity, not by index, so it is still found when its place in
    // the party has changed.
    for (size_t i = 0; i < party.size(); ++i)
        if (party[i] == selectedMember_) selected = int(i);
    // With an empty party the member becomes null and buildRight still runs, so derived screens
    // have to accept null.
    if (selected < 0) {
        selected = 0;
        selectedMember_ = party.empty() ? nullptr : party.front();
    }
    selectedIndex_ = selected;
    for (size_t i = 0; i < party.size(); ++i) {
        int id = party[i]->getId();
        Ptr<Sprite> tab = menu::sprite(int(i) == selected ? getSelectedHead(id) : getUnselectedHead(id));
        tab->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        tab->setPosition(TabX, TabTopY - TabStepY * float(i));
        addChild(tab, 1, FirstTabTag + int(i));
        tabs_.push_back(tab);
    }
    buildRight();
}

int CharacterListLayer::tabAt(Vec2 worldPoint) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->hitTest(worldPoint)) return int(i);
    return -1;
}

bool CharacterListLayer::onTouchBegan(Touch* touch, Event*) {
    int tab = tabAt(touch->getLocation());
    // A touch on the shown tab or beside the tabs is not claimed.
    if (tab < 0 || tab == selectedIndex_) return false;
    touchedIndex_ = tab;
    return true;
}

void CharacterListLayer::onTouchEnded(Touch* touch, Event*) {
    int touched = touchedIndex_;
    touchedIndex_ = -1;
    // A tab counts only if the touch ends on the one where it began.
    if (touched < 0 || tabAt(touch->getLocation()) != touched) return;
    selectTab(touched);
}

void CharacterListLayer::selectTab(int touched) {
    // The party is the one the tabs were built for unless something changed it meanwhile.
    const auto& party = Archive::getInstance()->getParty();
    // The touched index belongs to the old tabs, so the tap is dropped and the screen built anew.
    if (party.size() != tabs_.size()) return rebuild();
    menu::playSound(menu::CloseSound);
    clearRight();
    // Needs the old selectedIndex_, so both pictures change before it is overwritten.
    tabs_[size_t(selectedIndex_)]->setSpriteFrame(getUnselectedHead(party[size_t(selectedIndex_)]->getId()));
    tabs_[size_t(touched)]->setSpriteFrame(getSelectedHead(party[size_t(touched)]->getId()));
    selectedIndex_ = touched;
    selectedMember_ = party[size_t(touched)];
    // Reads the member through getSelectedMember, so it must follow the assignment.
    buildRight();
}

void CharacterListLayer::onTouchCancelled(Touch*, Event*) {
    touchedIndex_ = -1;
}

void CharacterListLayer::stepTab(Vec2 step) {
    // A pop-up on the screen has the keys; so has one on the scene above it.
    std::function<bool(const Node&)> holdsPopup = [&](const Node& node) {
        for (const auto& child : node.getChildren())
            if (dynamic_cast<PopupPanel*>(child.get()) || holdsPopup(*child)) return true;
        return false;
    };
    if (tabs_.size() < 2 || PopupPanel::isOpenOnScene() || holdsPopup(*this)) return;
    // Right or down adds one, otherwise one is taken off. Down on the first tab leads to index 1;
    // up gives -1 and is ignored, as the column does not wrap round.
    int next = selectedIndex_ + (step.x > 0 || step.y < 0 ? 1 : -1);
    if (next < 0 || next >= int(tabs_.size())) return;
    selectTab(next);
}

void CharacterListLayer::onEnter() {
    CommonLayer::onEnter();
    // The listener's callback holds this layer, so it is added on entering and removed again in
    // onExit.
    arrows_ = EventListenerInput::addTo(this);
    arrows_->onMove = [this](Vec2 step, Event*) { stepTab(step); };
}

void CharacterListLayer::onExit() {
    if (arrows_) Director::getInstance()->getEventDispatcher()->removeEventListener(arrows_.get());
    arrows_ = nullptr;
    CommonLayer::onExit();
}

}  // namespace lodestar
