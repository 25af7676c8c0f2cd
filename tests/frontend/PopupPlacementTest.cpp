// Where the attack forecast and the action menu open: on every screen shape the game is played
// on, for units in the corners, at the edges and in the middle of the map (so, with the view
// pushed toward them, at the screen's edges and corners and in its middle), neither popup
// covers the unit, the tile or target it is ordered to, the side panels or the other popup,
// and both stay on the screen. The map is tests/fixtures/maps/popups.tmx.
#include <algorithm>

#include "tests/interaction/TouchWorld.h"

namespace gw::test {
namespace {

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1280, 720}, {1080, 2400}, {800, 600}, {2400, 1080}};

// An order: the unit, then the tile tapped next (a move tile, or a target).
struct Order {
    const char* where;
    Vector3Int unit, second;
    bool target;
};
// A pair of a Friendly infantry and an Enemy one beside it in every corner, at the middle of
// every edge and in the middle of the map (21 x 13 tiles, x -10 ... 10, y -6 ... 6), and a gun
// three rows below an enemy. Each is ordered to a free tile beside it and at its enemy.
const Order kOrders[] = {
    {"upper left corner", {-10, 6, 0}, {-10, 5, 0}, false},
    {"upper left corner", {-10, 6, 0}, {-9, 6, 0}, true},
    {"upper right corner", {10, 6, 0}, {10, 5, 0}, false},
    {"upper right corner", {10, 6, 0}, {9, 6, 0}, true},
    {"lower left corner", {-10, -6, 0}, {-10, -5, 0}, false},
    {"lower left corner", {-10, -6, 0}, {-9, -6, 0}, true},
    {"lower right corner", {10, -6, 0}, {10, -5, 0}, false},
    {"lower right corner", {10, -6, 0}, {9, -6, 0}, true},
    {"top edge", {0, 6, 0}, {-1, 6, 0}, false},
    {"top edge", {0, 6, 0}, {1, 6, 0}, true},
    {"bottom edge", {0, -6, 0}, {0, -5, 0}, false},
    {"bottom edge", {0, -6, 0}, {1, -6, 0}, true},
    {"left edge", {-10, 0, 0}, {-9, 0, 0}, false},
    {"left edge", {-10, 0, 0}, {-10, 1, 0}, true},
    {"right edge", {10, 0, 0}, {9, 0, 0}, false},
    {"right edge", {10, 0, 0}, {10, -1, 0}, true},
    {"middle", {0, 0, 0}, {-1, 0, 0}, false},
    {"middle", {0, 0, 0}, {1, 0, 0}, true},
    {"middle, the gun", {-5, -3, 0}, {-5, 0, 0}, true},
};

// The opening zoom, and closer (the tiles twice as wide), where the map outgrows every screen.
constexpr float kZooms[] = {1, 0.5f};

bool overlaps(const ui::Rect& a, const ui::Rect& b) {
    constexpr float slack = 1;  // canvas units
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > slack &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > slack;
}

bool within(const ui::Rect& inner, const ui::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

std::string text(const ui::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + ")";
}

// The canvas rectangle a unit standing on the tile takes on screen.
ui::Rect onCanvas(TouchWorld& w, Vector3Int tile) {
    const Camera& cam = Camera::main();
    const float cell = w.map->_tilemapBase->cellSize();
    const Vector3 c = w.map->getWorldPosByTile(tile);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vector3 d :
         {Vector3{-0.5f, -0.5f, 0}, Vector3{0.5f, -0.5f, 0}, Vector3{-0.5f, 0.9f, 0}, Vector3{0.5f, 0.9f, 0}}) {
        const Vector3 s = cam.worldToScreenPoint(c + d * cell);
        const Vector2 p = w.ui->canvas().toCanvas({s.x, s.y});
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(PopupPlacement, ForecastAndMenuCoverNeitherTheUnitsNorThePanelsAnywhereOnEveryScreen) {
    for (const Screen& s : kScreens)
        for (float zoom : kZooms) {
            TouchWorld w(fixtureMap("popups.tmx"), s.width, s.height);
            ASSERT_NE(w.map, nullptr);
            Camera& cam = Camera::main();
            w.ui->fitCamera(*w.map, cam);
            cam.position.z *= zoom;
            w.map->updateCameraSize();
            for (const Order& order : kOrders) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + ", zoom " +
                             std::to_string(zoom) + ", " + order.where + (order.target ? ", at the enemy" : ""));
                // The view goes as far toward the pair as the map lets it (as a drag would).
                const Vector3 a = w.map->getWorldPosByTile(order.unit), b = w.map->getWorldPosByTile(order.second);
                cam.position = w.map->cameraPosLookingAt((a + b) * 0.5f);
                w.tap(order.unit);
                w.driver->runFrames(30);  // the view may glide to take in the unit's reach
                ASSERT_EQ(w.map->CurrentSelectActor(), w.at(order.unit));
                w.tap(order.second);
                w.driver->runFrames(30);  // measured a moment later: nothing has moved under the popups
                PanelOperator* menu = w.menu();
                ASSERT_NE(menu, nullptr);
                PanelMsg* forecast = w.forecast();
                EXPECT_EQ(forecast != nullptr, order.target);
                ui::Canvas& canvas = w.ui->canvas();
                canvas.update();
                const ui::Rect screen = canvas.safeArea();
                // What must stay in sight: the two tiles of the order and every panel showing.
                std::vector<std::pair<std::string, ui::Rect>> keep{{"the unit", onCanvas(w, order.unit)},
                                                                   {"its goal", onCanvas(w, order.second)}};
                PanelMain& panel = w.ui->panelMain();
                for (ui::Widget* p :
                     {panel._player0.root, panel._player1.root, static_cast<ui::Widget*>(panel._buttonEnd)})
                    if (p->activeInHierarchy()) keep.push_back({"panel " + p->name, p->rect()});
                for (const auto& card : panel._mapDataParent->children())
                    if (card->activeInHierarchy()) keep.push_back({"a tile card", card->rect()});
                std::vector<std::pair<std::string, ui::Rect>> popups{{"the menu", menu->_oprator->rect()}};
                if (forecast) popups.push_back({"the forecast", forecast->body().rect()});
                for (const auto& [name, r] : popups) {
                    EXPECT_TRUE(within(r, screen)) << name << " " << text(r) << " leaves the screen";
                    for (const auto& [what, k] : keep) {
                        EXPECT_FALSE(overlaps(r, k)) << name << " " << text(r) << " covers " << what << " " << text(k);
                    }
                }
                if (forecast) {
                    EXPECT_FALSE(overlaps(popups[0].second, popups[1].second))
                        << "the menu " << text(popups[0].second) << " covers the forecast " << text(popups[1].second);
                }
                ASSERT_TRUE(w.press("_cancelBtn"));
                w.settle(2);
                ASSERT_EQ(w.menu(), nullptr);
            }
        }
}

}  // namespace
}  // namespace gw::test
