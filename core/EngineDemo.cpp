/*
 * Draws its own pictures at launch, then builds one scene that exercises sprites, labels,
 * clipping, actions and touches. The launch step makes sure there is a render view, fixes the
 * design size and runs what buildScene returns. buildScene first has the atlas, its plist and a
 * digit map written to the writable directory, because the frames must be registered before a
 * sprite can ask for one by name. Sprites and labels are checked for null before use, so a missing
 * frame or font costs only the pieces that need it.
 */
#include "core/EngineDemo.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/ActionEase.h"
#include "platform/Button.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "platform/RenderView.h"
#include "platform/Scale9Sprite.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"

namespace lodestar {

namespace {

const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Colours a w by h rectangle whose corner is (x0, y0), calling shade with coordinates counted from
// that corner. The rectangle must lie inside the surface, and the surface must hold four bytes per
// pixel in the order R, G, B, A.
void fill(SDL_Surface* s, int x0, int y0, int w, int h, auto&& shade) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are pitch bytes apart, which may be more than width * 4, so only the column is
            // counted in pixels.
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + (y0 + y) * s->pitch + (x0 + x) * 4;
            SDL_Color c = shade(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
}

// Draws the demo's atlas (a gem, a star, a panel and a turned bar) and writes it with its plist
// into `dir`; answers the plist path.
std::string makeAtlas(const std::string& dir) {
    // RGBA32 means R, G, B, A in memory on either byte order, which is what fill writes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    // The gem is a disc around 15.5, the middle of pixels 0 to 31. Alpha is full up to radius 14
    // and fades out over the next pixel: at d = 14.5 it is 127.
    fill(s, 0, 0, 32, 32, [](int x, int y) {
        float dx = x - 15.5f, dy = y - 15.5f, d = std::sqrt(dx * dx + dy * dy);
        uint8_t a = d < 14 ? 255 : d < 15 ? uint8_t(255 * (15 - d)) : 0;
        return SDL_Color{uint8_t(80 + 5 * x), uint8_t(200 - 3 * y), 255, a};
    });
    // The star's edge radius swings between 3 and 15 five times per turn, which makes five points:
    // 15 at angle 0, 3 at 36 degrees.
    fill(s, 32, 0, 32, 32, [](int x, int y) {
        float dx = x - 15.5f, dy = y - 15.5f, r = std::sqrt(dx * dx + dy * dy);
        float ang = std::atan2(dy, dx), edge = 9 + 6 * std::cos(5 * ang);
        return SDL_Color{255, 220, 80, uint8_t(r < edge ? 255 : 0)};
    });
    // The border is 4 pixels wide (0 to 3 and 28 to 31), so it fits inside the 6-pixel margins
    // that the nine-slice rectangle (6, 6, 20, 20) leaves.
    fill(s, 64, 0, 32, 32, [](int x, int y) {
        bool border = x < 4 || y < 4 || x > 27 || y > 27;
        return border ? SDL_Color{200, 170, 110, 255} : SDL_Color{60, 45, 35, 230};
    });
    // The bar is stored turned clockwise: 16 wide x 64 tall in the picture, 64 x 16 on screen.
    fill(s, 96, 0, 16, 64, [](int x, int y) { return SDL_Color{uint8_t(120 + 2 * y), 40, 40, 255}; });
    std::filesystem::create_directories(dir);
    IMG_SavePNG(s, (dir + "/demo_atlas.png").c_str());
    SDL_FreeSurface(s);
    // The bar's frame gives its upright size, {64,16}, although the picture holds 16 by 64 pixels
    // at (96, 0); the rotated flag tells the two apart.
    std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>gem.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
<key>star.png</key><dict><key>frame</key><string>{{32,0},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
<key>panel.png</key><dict><key>frame</key><string>{{64,0},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
<key>bar.png</key><dict><key>frame</key><string>{{96,0},{64,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{64,16}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>demo_atlas.png</string></dict></dict></plist>)";
    std::string path = dir + "/demo_atlas.plist";
    FileUtils::writeFileAtomically(path, plist);
    return path;
}

// Digits 0-9 rendered into a character map for the number label.
std::string makeDigits(const std::string& dir) {
    // Ten cells of 28 by 40, the same cell size that buildScene gives to the LabelAtlas.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 280, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    // Without the font the map is still written, only blank, and its path is still returned.
    if (TTF_Font* font = TTF_OpenFont(kFont, 34)) {
        for (int d = 0; d < 10; ++d) {
            char text[2] = {char('0' + d), 0};
            SDL_Surface* g = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 120, 60, 255});
            if (!g) continue;
            // Centres the glyph in its cell: an 18-wide "3" starts at 3 * 28 + 5 = 89.
            SDL_Rect dst{d * 28 + (28 - g->w) / 2, (40 - g->h) / 2, g->w, g->h};
            // Blending onto the clear ground would darken the soft edges; with it off, colour and
            // alpha are copied as rendered.
            SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(g, nullptr, s, &dst);
            SDL_FreeSurface(g);
        }
        TTF_CloseFont(font);
    }
    std::string path = dir + "/demo_digits.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

Ptr<Scene> buildScene() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    const float k = win.width / 1136;  // the demo is laid out for 1136 wide
    std::string dir = FileUtils::getInstance().getWritablePath() + "/engine-demo";
    std::string plist = makeAtlas(dir);
    // makeDigits does not create the directory, so it has to run after makeAtlas.
    std::string digits = makeDigits(dir);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);

    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(28, 32, 50, 255)), -10);
    // All pieces but the background hang under this node, so their positions are in 1136-wide
    // units; a window 1704 wide shows them 1.5 times as large.
    auto root = Node::create();
    root->setScale(k);
    scene->addChild(root);

    if (auto title = Label::createWithTTF("Lodestar 引擎演示", kFont, 44)) {
        title->enableOutline(Color4B(90, 40, 10, 255), 3);
        title->setTextColor(Color4B(255, 230, 160, 255));
        title->setPosition(568, 590);
        root->addChild(title);
    }
    // Gems from the atlas, hopping with eased moves one after another.
    for (int i = 0; i < 8; ++i) {
        auto gem = Sprite::createWithSpriteFrameName("gem.png");
        if (!gem) break;
        gem->setPosition(120 + i * 60.0f, 480);
        gem->setScale(1.4f);
        // The waits before and after add up to 0.84 s for every gem, so each round takes 1.84 s
        // and the wave never drifts apart. Gem 2 waits 0.24 s, hops for 1 s and waits 0.6 s. The
        // two moves cancel out, so a gem ends each round where it began.
        auto hop = Sequence::create(
            DelayTime::create(0.12f * i), EaseBackOut::create(MoveBy::create(0.4f, Vec2(0, 50))),
            EaseBounceOut::create(MoveBy::create(0.6f, Vec2(0, -50))), DelayTime::create(0.12f * (7 - i)));
        gem->runAction(RepeatForever::create(hop));
        root->addChild(gem);
    }
    // A nine-slice panel with a wrapped Chinese paragraph.
    if (auto panel = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(6, 6, 20, 20))) {
        panel->setPreferredSize(Size(520, 220));
        panel->setPosition(360, 250);
        root->addChild(panel);
        if (auto text = Label::createWithTTF(
                "江湖路远，侠客行。剑气纵横三万里，一剑光寒十九洲。这段文字在面板里自动换行。", kFont, 28,
                Size(480, 180))) {
            text->enableShadow(Color4B(0, 0, 0, 200), Size(2, -2));
            // Half of the panel's 520 by 220, since a child is placed in its parent's own
            // coordinates.
            text->setPosition(260, 110);
            panel->addChild(text);
        }
    }
    // A bar from a rotated frame, cropped to a fraction that changes over time.
    if (auto bar = Sprite::createWithSpriteFrameName("bar.png")) {
        bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        bar->setPosition(100, 390);
        bar->setScale(4, 1.5f);
        root->addChild(bar);
        // The timer belongs to the bar, so it captures a raw pointer; a Ptr would let the bar keep
        // itself alive.
        bar->schedule(
            [raw = bar.get(), t = 0.0f](float dt) mutable {
                t += dt;
                // The width follows a sine between 0 and 64: 32 at the start, 64 after about 1.6
                // s, 0 after about 4.7 s.
                raw->setCropRect(Rect(0, 0, 64 * (0.5f + 0.5f * std::sin(t)), 16));
            },
            "bar");
    }
    // A dark veil with a star-shaped hole that turns.
    auto star = Sprite::createWithSpriteFrameName("star.png");
    if (star) {
        star->setScale(5);
        star->setPosition(880, 250);
        star->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        auto veil = ClippingNode::create(star);
        // Inverted, the veil is drawn where the star is not, which makes the star the hole.
        veil->setInverted(true);
        // The star's alpha is either 0 or 255, so this threshold cuts along its outline and not
        // along the square frame.
        veil->setAlphaThreshold(0.5f);
        auto dark = LayerColor::create(Color4B(0, 0, 0, 170), 400, 330);
        dark->setPosition(680, 80);
        veil->addChild(dark);
        auto behind = LayerColor::create(Color4B(60, 140, 90, 255), 400, 330);
        behind->setPosition(680, 80);
        // Added before the veil, so it lies underneath and shows through the hole.
        root->addChild(behind);
        root->addChild(veil);
    }
    // A button that counts the taps released on it.
    auto face = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(6, 6, 20, 20));
    auto counter = LabelAtlas::create("0", digits, 28, 40, '0');
    if (face) {
        // The tap handler only borrows the counter, which root holds once it is added below; c is
        // null if the label could not be made.
        LabelAtlas* c = counter.get();
        // The count lives inside the handler, hence mutable, and starts at zero with each new
        // scene.
        auto button = Button::createWithSize(Size(200, 80), [c, taps = 0](Button*) mutable {
            ++taps;
            if (c) c->setString(std::to_string(taps));
        });
        button->setPosition(880, 500);
        root->addChild(button);
        face->setPreferredSize(Size(200, 80));
        // The middle of the 200 by 80 button; the caption is added after the face so that it is
        // drawn on top.
        face->setPosition(100, 40);
        button->addChild(face);
        if (auto caption = Label::createWithTTF("点我", kFont, 32)) {
            caption->setPosition(100, 40);
            button->addChild(caption);
        }
        if (counter) {
            counter->setPosition(1040, 500);
            root->addChild(counter);
        }
    }
    return scene;
}

}  // namespace

// Fails only when no view can be created; a view already set on the director is kept.
bool EngineDemo::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getRenderView()) {
        auto view = RenderView::create("Lodestar");
        if (!view) return false;
        director->setRenderView(view);
    }
    RenderView* view = director->getRenderView();
    Size frame = view->getFrameSize();
    // Design size equals frame size, so the scaling is left to buildScene. This has to come first,
    // because buildScene reads the window size.
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::NO_BORDER);
    director->setAnimationInterval(1.0f / 60);
    director->runWithScene(buildScene());
    return true;
}

// Halts the director's animation until applicationWillEnterForeground starts it again.
void EngineDemo::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void EngineDemo::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace lodestar
