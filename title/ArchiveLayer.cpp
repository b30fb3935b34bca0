/*
 * Lays out the save slots as rows in a scrolling panel with a scrollbar. init() loads the images,
 * then rebuild() clears the layer and makes window and panel anew. The rows come from
 * createArchiveEntry(), which a subclass may override, and carry their slot number as tag, by
 * which getEntry() finds them.
 */
#include "title/ArchiveLayer.h"

#include "platform/ScrollView.h"
#include "script/Scrollbar.h"

namespace lodestar {

namespace {
constexpr const char* Atlases[] = {"data/images/system_save.plist", "data/images/role_1.plist",
                                   "data/images/role_2.plist", "data/images/role_3.plist"};
// The container is exactly as tall as the rows, so the top row is not cut off.
const Size ViewSize(960, 480), ContainerSize(960, ArchiveLayer::RowStep*ArchiveLayer::SlotCount);
const Vec2 ViewAt(-465, -240), ScrollbarAt(450, -15);
}  // namespace

Ptr<ArchiveLayer> ArchiveLayer::create(bool maySave) {
    return createWithInit<ArchiveLayer>(maySave);
}

bool ArchiveLayer::init(bool maySave) {
    if (!CommonLayer::init()) return false;
    maySave_ = maySave;
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    rebuild();
    return getChildByTag(PanelTag) != nullptr;
}

void ArchiveLayer::rebuild() {
    removeAllChildren();
    addWindow("word_save_title.png");
    buildArchivePanel();
}

void ArchiveLayer::buildArchivePanel() {
    Ptr<Node> container = Node::create();
    container->setContentSize(ContainerSize);
    // A row that cannot be made leaves its place empty; the others do not move up.
    for (int slot = 0; slot < SlotCount; ++slot)
        if (Ptr<ArchiveEntry> row = createArchiveEntry(slot)) {
            // y grows upwards, so the order is turned round: slot 0 sits at 155 * 30 = 4650 and
            // slot 30 at 0.
            row->setPosition(0, RowStep * float(SlotCount - 1 - slot));
            container->addChild(row, 0, slot);
        }
    Ptr<ScrollView> view = ScrollView::create(ViewSize, container);
    if (!view) return;
    view->setDirection(ScrollView::Direction::Vertical);
    view->setPosition(ViewAt);
    view->setContentOffset(view->minContainerOffset());  // the top of the list
    addChild(view, 1, PanelTag);
    if (Ptr<Scrollbar> bar = Scrollbar::create(view.get())) {
        bar->setPosition(ScrollbarAt);
        // The offset was set before the bar existed, so the bar is told of it once by hand.
        bar->scrollViewDidScroll(view.get());
        addChild(bar, 2, ScrollbarTag);
    }
}

Ptr<ArchiveEntry> ArchiveLayer::createArchiveEntry(int slot) {
    return ArchiveEntry::create(slot, maySave_);
}

ArchiveEntry* ArchiveLayer::getEntry(int slot) const {
    auto* view = getChildByTag<ScrollView>(PanelTag);
    return view ? view->getContainer()->getChildByTag<ArchiveEntry>(slot) : nullptr;
}

}  // namespace lodestar
