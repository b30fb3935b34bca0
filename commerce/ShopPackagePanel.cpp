/*
 * Shows the sellable package as a grid of buttons, built once from the Archive's state at that
 * moment. The panel does not follow later changes; its owner replaces it after a trade. Each cell
 * reports its item to the callback given at creation, and the item list kept here has the same
 * order as the cells.
 */
#include "commerce/ShopPackagePanel.h"

#include "commerce/TradeRules.h"
#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "platform/Button.h"
#include "script/Scrollbar.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
constexpr float BackgroundWidth = 460, BackgroundHeight = 362;
constexpr float AmountInset = 16;
// Half of 437 plus 4 puts the bar at 222.5, just outside the right edge of the view.
constexpr float BarX = ShopPackagePanel::ViewWidth / 2 + 4;
const Color4B AmountRim(246, 236, 214, 255);
}  // namespace

Ptr<ShopPackagePanel> ShopPackagePanel::create(std::function<void(UserItem*)> opened) {
    return createWithInit<ShopPackagePanel>(std::move(opened));
}

bool ShopPackagePanel::init(std::function<void(UserItem*)> opened) {
    Archive* archive = Archive::getInstance();
    if (!archive) return false;
    Ptr<Sprite> background = menu::sprite("system_shop_window_bg.png");
    background->setContentSize(Size(BackgroundWidth, BackgroundHeight));
    addChild(background, 0, BackgroundTag);

    // These counted references keep the items alive for the plain pointers captured by the cells
    // below, even if the package drops an item meanwhile.
    items_ = shopPackageItems(*archive);
    std::vector<Ptr<Node>> cells;
    for (const Ptr<UserItem>& item : items_) {
        UserItem* held = item.get();
        Ptr<Button> cell =
            Button::createWithSize(Size(CellWidth, CellHeight), [opened, held](Button*) { opened(held); });
        cell->setSoundName(LoadManager::audioPath(menu::PressSound));
        Vec2 middle(CellWidth / 2, CellHeight / 2);
        cell->addChild(menu::sprite("shop_item_box.png", middle), 0, CellBoxTag);
        cell->addChild(menu::sprite(item->getRecord()->getImagePath(), middle), 1, CellIconTag);
        // A single unit carries no figure, so an amount label appears from 2 upwards.
        if (item->getAmount() > 1) {
            Ptr<Label> amount =
                menu::label(item->getAmountString(), 20, menu::AmountBrown,
                            Vec2(CellWidth - AmountInset, AmountInset), Vec2::ANCHOR_BOTTOM_RIGHT);
            // Light rim: the figure stands on the icon's dark box.
            if (amount) amount->enableOutline(AmountRim, 2);
            cell->addChild(amount, 2, CellAmountTag);
        }
        cells.push_back(cell);
    }
    Ptr<ScrollGrid> grid =
        ScrollGrid::create(Size(ViewWidth, ViewHeight), Size(CellWidth, CellHeight), Columns, cells);
    if (!grid) return false;
    // The grid is placed by its lower left corner; half the view's size back from the origin
    // centres it on the panel.
    grid->setPosition(-ViewWidth / 2, -ViewHeight / 2);
    grid_ = grid.get();
    addChild(grid, 1, GridTag);
    // A package taller than the view gets a scroll bar beside it, shortened to the view's height.
    if (grid->getContainer()->getContentSize().height > ViewHeight)
        if (Ptr<Scrollbar> bar = Scrollbar::create(grid.get())) {
            // The bar's own track length is scaled to the 358 of the view. By cell height alone,
            // three rows take 315 and four take 420, so a fourth row is what calls for a bar.
            bar->setScaleY(ViewHeight / Scrollbar::TrackLength);
            bar->setPositionX(BarX);
            // Called by hand once, because nothing has scrolled yet to tell the bar where the grid
            // stands.
            bar->scrollViewDidScroll(grid.get());
            addChild(bar, 2, ScrollbarTag);
        }
    return true;
}

}  // namespace lodestar
