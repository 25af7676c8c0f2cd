/*
 * Drives the UI classes through a Canvas built with a null first argument, checking layout, hit
 * testing, controls and popups without reading any pixels. Most tests add widgets, call
 * canvas.update() so the rectangles are worked out, then feed an Input and compare click counters,
 * scroll offsets or rectangles. Positions are written as canvas points and pass through screenAt()
 * before they reach the pointer. The popup test goes one step further: closing is followed by
 * popups.update() before the layer's children are counted.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw::ui {
namespace {

// Canvas points are y-down; the pointer speaks game screen points (y up).
Vector2 screenAt(Canvas& c, Vector2 canvasPoint) {
    // Height times scale gives back the screen height in pixels, from which the scaled y is
    // subtracted. At 1280x720 the scale is 1, so canvas point (30, 30) becomes screen point (30,
    // 690).
    return {canvasPoint.x * c.scale(), static_cast<float>(c.bounds().h * c.scale()) - canvasPoint.y * c.scale()};
}

// Plays one finger through three frames: press, move, release. The move reaches the canvas before
// the release, so a tap whose two points differ acts as a drag. The optional outputs report
// whether the canvas took the press and the release; the result of the move is dropped.
void tap(Canvas& c, Input& in, Vector2 down, Vector2 up, bool* takenDown = nullptr, bool* takenUp = nullptr) {
    in.beginFrame();
    in.touchDown(1, screenAt(c, down));
    bool a = c.handleInput(in);
    in.beginFrame();
    in.touchMove(1, screenAt(c, up));
    c.handleInput(in);
    in.beginFrame();
    in.touchUp(1, screenAt(c, up));
    bool b = c.handleInput(in);
    if (takenDown) *takenDown = a;
    if (takenUp) *takenUp = b;
}

// The scale is the shorter side divided by 720, and both sides are then divided by it: 1080x2400
// gives 1.5 and so 720x1600 units.
TEST(UiCanvas, ShorterSideMatchesTheReferenceAndTheSafeAreaIsInUnits) {
    struct Case {
        int w, h;
        float scale, unitsW, unitsH;
    } cases[] = {{1280, 720, 1, 1280, 720}, {1080, 2400, 1.5f, 720, 1600}, {640, 360, 0.5f, 1280, 720}};
    for (const Case& c : cases) {
        Canvas canvas(nullptr, c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.scale(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas.bounds().w, c.unitsW);
        EXPECT_FLOAT_EQ(canvas.bounds().h, c.unitsH);
    }
    Canvas canvas(nullptr, 1080, 2400);
    // The safe area is given in pixels with y counted from the top. At scale 1.5, 84 becomes 56
    // units and the height 2268 becomes 1512.
    canvas.setSafeArea(PixelRect{0, 84, 1080, 2268});
    Widget& corner = canvas.safeRoot().add<Widget>();
    // Anchor and pivot (1, 1) tie the widget's lower right corner to that of the safe area, so
    // negative offsets move it inwards: its top is 56 + 1512 - 10 - 50 = 1508.
    corner.place({1, 1}, {1, 1}, {-10, -10}, {100, 50});
    canvas.update();
    EXPECT_FLOAT_EQ(canvas.safeRoot().rect().y, 56);
    EXPECT_FLOAT_EQ(corner.rect().x, 720 - 10 - 100);
    EXPECT_FLOAT_EQ(corner.rect().y, 56 + 1512 - 10 - 50);
}

TEST(UiWidget, AnchorsStretchAndLayoutGroups) {
    Canvas canvas(nullptr, 1280, 720);
    Widget& box = canvas.root().add<Widget>();
    // The insets are left, top, right, bottom: the width is 1280 - 10 - 30 = 1240 and the height
    // 720 - 20 - 40 = 660.
    box.stretch(10, 20, 30, 40);
    Widget& centred = box.add<Widget>();
    centred.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60});
    Layout& row = box.add<Layout>(Layout::Direction::Horizontal, 5);
    row.place({0, 0}, {0, 0}, {0, 0}, {400, 100});
    Widget& a = row.add<Widget>();
    a.setSize({50, 40});
    Widget& hidden = row.add<Widget>();
    hidden.setSize({70, 40});
    hidden.visible = false;
    Widget& b = row.add<Widget>();
    b.setSize({30, 40});
    canvas.update();
    EXPECT_FLOAT_EQ(box.rect().x, 10);
    EXPECT_FLOAT_EQ(box.rect().w, 1240);
    EXPECT_FLOAT_EQ(box.rect().h, 660);
    EXPECT_FLOAT_EQ(centred.rect().x, 10 + 620 - 50);
    EXPECT_FLOAT_EQ(centred.rect().y, 20 + 330 - 30);
    EXPECT_FLOAT_EQ(a.rect().x, 10);
    EXPECT_FLOAT_EQ(b.rect().x, 10 + 50 + 5);  // the hidden child takes no slot
    EXPECT_FLOAT_EQ(b.rect().w, 30);
}

// The press at (120, 120) lies within the button's 100..300 by 100..180, so the cases differ only
// in the release point and the two flags. A button that is not interactable still takes the press,
// keeping it from what lies below, while a hidden one lets it through.
TEST(UiButton, ClickNeedsPressAndReleaseOverAnActiveInteractableButton) {
    struct Case {
        const char* what;
        Vector2 up;
        bool interactable, visible;
        int clicks;
        bool taken;
    } cases[] = {
        {"inside", {150, 130}, true, true, 1, true},
        {"released outside", {600, 600}, true, true, 0, true},
        {"not interactable", {150, 130}, false, true, 0, true},
        {"hidden", {150, 130}, true, false, 0, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(nullptr, 1280, 720);
        Button& button = canvas.root().add<Button>();
        button.place({0, 0}, {0, 0}, {100, 100}, {200, 80});
        button.interactable = c.interactable;
        button.visible = c.visible;
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        canvas.update();
        Input in;
        bool down = false;
        tap(canvas, in, {120, 120}, c.up, &down);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(down, c.taken) << c.what;
    }
}

TEST(UiCanvas, RaycastFindsControlsOnlyAndMouseWorksLikeAFinger) {
    Canvas canvas(nullptr, 1280, 720);
    Image& plate = canvas.root().add<Image>();  // not a raycast target: the map gets the press
    plate.place({0, 0}, {0, 0}, {0, 0}, {400, 400});
    Button& button = plate.add<Button>();
    button.place({0, 0}, {0, 0}, {10, 10}, {50, 50});
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    canvas.update();
    EXPECT_TRUE(canvas.isPointerOverControl(screenAt(canvas, {30, 30})));
    EXPECT_FALSE(canvas.isPointerOverControl(screenAt(canvas, {200, 200})));
    EXPECT_FALSE(canvas.isPointerOverControl({30, 30}));  // y up: the lower-left corner

    Input in;
    in.beginFrame();
    // This point is on the plate, which spans 0..400, but outside the button's 10..60, so neither
    // press nor release is taken.
    in.mouseButtonDown(screenAt(canvas, {200, 200}));
    EXPECT_FALSE(canvas.handleInput(in));
    in.beginFrame();
    in.mouseButtonUp(screenAt(canvas, {200, 200}));
    EXPECT_FALSE(canvas.handleInput(in));
    in.beginFrame();
    in.mouseButtonDown(screenAt(canvas, {30, 30}));
    EXPECT_TRUE(canvas.handleInput(in));
    in.beginFrame();
    in.mouseButtonUp(screenAt(canvas, {31, 31}));
    EXPECT_TRUE(canvas.handleInput(in));
    EXPECT_EQ(clicks, 1);
}

TEST(UiControls, GaugesToggleAndScrollViewKeepTheirRanges) {
    Scrollbar bar;
    // Sizes are clamped to 0..1: -0.5 becomes 0 and 1.5 becomes 1.
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}}) {
        bar.setSize(in);
        EXPECT_FLOAT_EQ(bar.size(), out);
    }
    Canvas canvas(nullptr, 1280, 720);
    Toggle& t = canvas.root().add<Toggle>();
    t.place({0, 0}, {0, 0}, {0, 0}, {40, 40});
    std::vector<bool> seen;
    t.onValueChanged = [&](bool on) { seen.push_back(on); };
    ScrollView& view = canvas.root().add<ScrollView>();
    view.place({0, 0}, {0, 0}, {100, 100}, {200, 100});
    view.content().place({0, 0}, {0, 0}, {0, 0}, {200, 300});
    Widget& row = view.content().add<Widget>();
    row.place({0, 0}, {0, 0}, {0, 150}, {200, 20});
    canvas.update();
    Input in;
    // The toggle starts off, so two taps report true and then false.
    tap(canvas, in, {10, 10}, {10, 10});
    tap(canvas, in, {10, 10}, {10, 10});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Canvas y grows downwards, so going from 190 to 110 adds 80 to the scroll offset and moves
    // the content up by as much.
    tap(canvas, in, {150, 190}, {150, 110});  // drag up 80
    canvas.update();
    EXPECT_FLOAT_EQ(view.scrollY(), 80);
    EXPECT_FLOAT_EQ(row.rect().y, 100 + 150 - 80);
    // The offset stops at content height less view height, 300 - 100 = 200, and never drops below
    // 0.
    view.setScrollY(1000);
    EXPECT_FLOAT_EQ(view.scrollY(), 200);  // content 300 in a view of 100
    view.setScrollY(-5);
    EXPECT_FLOAT_EQ(view.scrollY(), 0);
}

// A list in a scroll view: an entry scrolled out of the view is not over a control (a tap there
// reaches the map), a drag that starts on an entry scrolls the list and clicks nothing.
TEST(UiControls, ScrolledOutEntriesTakeNoPointerAndADragOnAnEntryScrolls) {
    Canvas canvas(nullptr, 1280, 720);
    ScrollView& view = canvas.root().add<ScrollView>();
    view.place({0, 0}, {0, 0}, {100, 100}, {200, 100});
    view.content().place({0, 0}, {0, 0}, {0, 0}, {200, 300});
    int clicks = 0;
    // The entry is handed its scroll view so that a drag begun on it can move the list. Unscrolled
    // it spans y 250..290, while the view shows only 100..200.
    auto& entry = view.content().add<ListButton>(&view);
    entry.place({0, 0}, {0, 0}, {0, 150}, {200, 40});
    entry.onClick = [&] { ++clicks; };
    canvas.update();
    const Vector2 below{150, 270};  // under the view, where the entry lies unscrolled
    EXPECT_FALSE(canvas.isPointerOverControl(screenAt(canvas, below)));
    Input in;
    tap(canvas, in, below, below);
    EXPECT_EQ(clicks, 0);
    view.setScrollY(80);  // the entry now shows at 170..210
    canvas.update();
    EXPECT_TRUE(canvas.isPointerOverControl(screenAt(canvas, {150, 190})));
    tap(canvas, in, {150, 190}, {150, 190});
    EXPECT_EQ(clicks, 1);
    // The offset goes from 80 to 80 + 45 = 125, which puts the entry at 125..165. The release at
    // 150 falls within that span, yet it must not count as a click.
    tap(canvas, in, {150, 195}, {150, 150});  // a drag up of 45 from the entry
    canvas.update();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(view.scrollY(), 125);
}

// A and B are both built from this class, so their buttons share the same centre, (640, 360) on
// this canvas. A tap there tells which popup is on top.
class NamedPopup : public Popup {
public:
    NamedPopup() {
        auto& b = add<Button>();
        b.name = "ok";
        b.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        b.onClick = [this] { close(); };  // closes itself from its own button
    }
};

TEST(UiPopups, OpenByPathOnTopCloseCurrentAndBlockWhatIsUnder) {
    Canvas canvas(nullptr, 1280, 720);
    Popups popups(canvas);
    popups.registerPopup("Popups/A", [] { return std::make_unique<NamedPopup>(); });
    popups.registerPopup("Popups/B", [] { return std::make_unique<NamedPopup>(); });
    Button& under = canvas.root().add<Button>();
    under.place({0, 0}, {0, 0}, {0, 0}, {100, 100});
    int underClicks = 0;
    under.onClick = [&] { ++underClicks; };

    Log::setQuiet(true);
    Log::startCapture();
    EXPECT_EQ(popups.open("Popups/Missing"), nullptr);
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    // An assertion that ends the test, because the next line indexes the first captured entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "popup Popups/Missing: no such panel");

    std::vector<std::string> opened;
    // The callback has run by the time open() returns, and the popup already has its owner then;
    // without one, "?" would be recorded.
    Popup* a = popups.open("Popups/A", [&](Popup& p) { opened.push_back(p.owner() ? "A" : "?"); });
    Popup* b = popups.open(
        "Popups/B", [&](Popup&) { opened.push_back("B"); }, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(opened, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(popups.current(), b);
    EXPECT_EQ(popups.currentPath(), "Popups/B");
    EXPECT_EQ(canvas.popupLayer().children().back()->name, "Popups/B");

    Input in;
    tap(canvas, in, {50, 50}, {50, 50});
    EXPECT_EQ(underClicks, 0);                // the popup's background takes the press
    tap(canvas, in, {640, 360}, {640, 360});  // B's own button closes B
    // A becomes current as soon as B's click handler returns, before popups.update() runs. The
    // layer's children are counted only after that update.
    EXPECT_EQ(popups.current(), a);
    popups.update();
    EXPECT_EQ(canvas.popupLayer().children().size(), 1u);
    popups.closeCurrent();
    popups.update();
    EXPECT_EQ(popups.openCount(), 0u);
    canvas.update();
    // The same tap that the popups blocked now reaches the button underneath, showing that closing
    // them leaves nothing behind to take the press.
    tap(canvas, in, {50, 50}, {50, 50});
    EXPECT_EQ(underClicks, 1);
    popups.closeCurrent();  // nothing open: nothing happens
}

}  // namespace
}  // namespace gw::ui
