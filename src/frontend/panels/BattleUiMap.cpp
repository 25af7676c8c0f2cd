// The battle interface's answers to the map's view hooks: the attack forecast above the target,
// the action menu beside the chosen tile, the shop of a production building, the tile card of
// the main panel, and whether a tile's menu anchor lies near the screen edge.
#include <algorithm>
#include <cmath>

#include "frontend/BattleView.h"
#include "frontend/MainScene.h"
#include "frontend/panels/BattleUi.h"
#include "frontend/panels/HudConfig.h"
#include "frontend/panels/PanelMsg.h"
#include "frontend/panels/PanelOperator.h"
#include "battle/GameManager.h"
#include "battle/Player.h"
#include "map/LevelMap.h"
#include "platform/Camera.h"
#include "platform/Atlas.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr float kForecastLift = 60;  // canvas units the forecast sits above its anchor
constexpr float kFreeGap = 8;        // canvas units kept between a panel and the map's free area
constexpr float kCardHeight = 150;   // canvas units of the tallest tile card

constexpr float kPopupGap = 6;  // canvas units between a popup and the tile it is beside

// A rectangle of UI points (canvas units from the safe area's middle, y up).
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

float overlap(const Box& a, const Box& b) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

// What a popup should not cover, and how much covering it weighs.
struct Obstacle {
    Box box;
    float weight;
};

// The tile as it shows on screen, with the height a unit standing on it takes.
Box tileBox(const MainScene& scene, LevelMap& map, Vector3Int tile) {
    const float cell = map._tilemapBase ? map._tilemapBase->cellSize() : 1.0f;
    const Vector3 c = map.getWorldPosByTile(tile);
    Box b;
    bool first = true;
    for (Vector3 d :
         {Vector3{-0.5f, -0.5f, 0}, Vector3{0.5f, -0.5f, 0}, Vector3{-0.5f, 0.9f, 0}, Vector3{0.5f, 0.9f, 0}}) {
        const Vector3 u = scene.worldToUI(c + d * cell);
        if (first) b = {u.x, u.y, u.x, u.y};
        first = false;
        b = {std::min(b.x0, u.x), std::min(b.y0, u.y), std::max(b.x1, u.x), std::max(b.y1, u.y)};
    }
    return b;
}

// A box of that size centred at c, moved inside the area (less the edge band).
Box keptInside(Vector2 c, Vector2 size, Vector2 area) {
    const float edge = 10;
    const float hx = std::max(0.0f, area.x / 2 - size.x / 2 - edge),
                hy = std::max(0.0f, area.y / 2 - size.y / 2 - edge);
    c = {std::clamp(c.x, -hx, hx), std::clamp(c.y, -hy, hy)};
    return {c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
}

float covering(const Box& box, const std::vector<Obstacle>& obstacles) {
    float score = 0;
    for (const Obstacle& o : obstacles) score += overlap(box, o.box) * o.weight;
    return score;
}

// Where a popup of that size goes: the first of the preferred centres (each kept inside the
// area) that covers none of the obstacles; when every one covers something, the place nearest
// to `near` on a fine grid over the whole area that covers nothing; when no place is clear,
// the one covering least.
Box placed(const std::vector<Vector2>& preferred, Vector2 size, Vector2 area, const std::vector<Obstacle>& obstacles,
           Vector2 near) {
    constexpr float kClear = 1e-3f, kStep = 12;
    Box best;
    float bestScore = -1, bestDistance = 0;
    auto consider = [&](const Box& b) {
        const float score = covering(b, obstacles);
        const float dx = (b.x0 + b.x1) / 2 - near.x, dy = (b.y0 + b.y1) / 2 - near.y;
        const float distance = dx * dx + dy * dy;
        if (bestScore < 0 || score < bestScore - kClear || (score < bestScore + kClear && distance < bestDistance)) {
            best = b;
            bestScore = score;
            bestDistance = distance;
        }
    };
    for (Vector2 c : preferred) {
        const Box b = keptInside(c, size, area);
        if (covering(b, obstacles) < kClear) return b;
    }
    for (Vector2 c : preferred) consider(keptInside(c, size, area));
    for (float y = -area.y / 2; y <= area.y / 2; y += kStep)
        for (float x = -area.x / 2; x <= area.x / 2; x += kStep) consider(keptInside({x, y}, size, area));
    return best;
}

// The file of the picture an actor shows ("" when the art has none).
std::string pictureOf(Actor* a) {
    if (!a) return "";
    if (a->isWarActor()) return Atlas::get("Animation").path(BattleView::unitPicture(*static_cast<WarActor*>(a)));
    if (a->isWarBuilding()) return Atlas::get("build").path(BattleView::buildingPicture(*static_cast<WarBuilding*>(a)));
    return "";
}
}  // namespace

LevelMap::ViewArea BattleUi::freeView(bool withDialogue) {
    canvas_.update();
    const ui::Rect all = canvas_.bounds(), safe = canvas_.safeArea();
    float top = safe.y, bottom = safe.y + safe.h;
    // A panel in the upper half pushes the top edge down, one in the lower half the bottom edge up.
    auto take = [&](const ui::Rect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (r.center().y < all.h * 0.5f)
            top = std::max(top, r.y + r.h + kFreeGap);
        else
            bottom = std::min(bottom, r.y - kFreeGap);
    };
    // Both sides' panels count, so the map does not jump when the turn passes.
    take(panelMain_->_player0.root->rect());
    take(panelMain_->_player1.root->rect());
    take(panelMain_->_buttonEnd->rect());
    // The tile cards' row: as high as a hero's card.
    const ui::Rect cards = panelMain_->_mapDataParent->rect();
    take({cards.x, cards.y, cards.w, std::max(cards.h, kCardHeight)});
    if (withDialogue)
        if (DialogueView* d = scriptPanels_.dialogue(); d && d->activeInHierarchy())
            if (ui::Widget* box = d->find("box")) take(box->rect());
    if (bottom - top < all.h * 0.25f) {
        // The panels leave too little: the map keeps the safe area's middle half.
        top = safe.y + safe.h * 0.25f;
        bottom = safe.y + safe.h * 0.75f;
    }
    LevelMap::ViewArea v;
    v.x0 = safe.x / all.w;
    v.x1 = (safe.x + safe.w) / all.w;
    v.y0 = 1 - bottom / all.h;
    v.y1 = 1 - top / all.h;
    return v;
}

std::vector<Vector3> BattleUi::localUnitPoints(LevelMap& map) {
    std::vector<Vector3> points;
    GameManager& gm = GameManager::Instance();
    Player* side = gm.getMyPlayer() ? gm.getMyPlayer() : gm.getPlayer(Ownner::Friendly);
    if (!side) return points;
    for (const auto& [id, actors] : side->Actors())
        for (Actor* a : actors)
            if (a && a->isWarActor() && gm._actorsDict.keyOf(a)) points.push_back(map.getWorldPosByTile(a->TilePos()));
    return points;
}

void BattleUi::fitCamera(LevelMap& map, Camera& camera) {
    map._freeView = freeView();
    map._cameraBoxFromView = true;
    const HudConfig& hud = HudConfig::Instance();
    const float scale = canvas_.scale();
    BattleView::fitFree(camera, map, hud.minTile * scale, hud.maxTile * scale, localUnitPoints(map));
    LevelMap::matchOrthographicSize(camera);
}

void BattleUi::resize(int width, int height) {
    canvas_.resize(width, height);
    canvas_.setSafeArea(HudConfig::Instance().safeArea(width, height));
    canvas_.update();
}

void BattleUi::attachMap(LevelMap& map) {
    map_ = &map;
    MapViewHooks& hooks = map.viewHooks;
    hooks = {};
    hooks.owner = this;
    LevelMap* m = &map;
    hooks.forecastShown = [this, m](WarActor* attacker, Actor* target, bool isLeft) {
        showForecast(*m, attacker, target, isLeft);
    };
    hooks.forecastsHidden = [this] { closeForecasts(); };
    hooks.forecastOpen = [this] { return !forecasts_.empty(); };
    hooks.actionMenuShown = [this, m](WarActor* unit, Vector3Int tile, const OperatorShowTypes& kinds, bool fromTile) {
        showActionMenu(*m, unit, tile, kinds, fromTile);
    };
    hooks.shopOpened = [this, m](Actor* building) {
        if (building && building->isWarBuilding()) showShop(static_cast<WarBuilding*>(building), m);
    };
    hooks.tileCardShown = [this](Vector3Int tile, Actor* unit, Actor* building) {
        panelMain_->addPanelMapData(
            tile, unit && unit->isWarActor() ? static_cast<WarActor*>(unit) : nullptr,
            building && building->isWarBuilding() ? static_cast<WarBuilding*>(building) : nullptr);
    };
    hooks.nearViewEdge = [](Vector3 world) {
        const MainScene& scene = MainScene::instance();
        return scene.posInBoundClose(scene.worldToUI(world));
    };
}

std::vector<std::pair<std::array<float, 4>, float>> BattleUi::panelObstacles() {
    canvas_.update();
    const Vector2 centre = canvas_.safeArea().center();
    std::vector<std::pair<std::array<float, 4>, float>> out;
    auto add = [&](ui::Widget* w, float weight) {
        if (!w || !w->activeInHierarchy()) return;
        const ui::Rect& r = w->rect();
        if (r.w <= 0 || r.h <= 0) return;
        out.push_back({{r.x - centre.x, centre.y - r.y - r.h, r.x + r.w - centre.x, centre.y - r.y}, weight});
    };
    add(panelMain_->_player0.root, 2);
    add(panelMain_->_player1.root, 2);
    add(panelMain_->_buttonEnd, 2);
    for (const auto& card : panelMain_->_mapDataParent->children()) add(card.get(), 1);
    if (TaskView* task = scriptPanels_.task()) add(task->find("band"), 2);
    return out;
}

void BattleUi::bringIntoView(LevelMap& map, const std::vector<Vector3Int>& tiles) {
    if (!map._cameraBoxFromView || tiles.empty()) return;
    Camera& cam = MainScene::instance().Cam();
    const float cell = map._tilemapBase ? map._tilemapBase->cellSize() : 1.0f;
    std::vector<Vector3> points;
    for (Vector3Int t : tiles) {
        const Vector3 c = map.getWorldPosByTile(t);
        points.push_back(c - Vector3{cell, cell, 0});
        points.push_back(c + Vector3{cell, cell, 0});
    }
    const LevelMap::ViewArea& f = map._freeView;
    bool inside = true;
    for (const Vector3& p : points) {
        const Vector3 v = cam.worldToViewportPoint(p);
        if (v.z <= 0 || !f.contains({v.x, v.y})) inside = false;
    }
    if (inside) return;
    Vector3 lo = points[0], hi = points[0];
    for (const Vector3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
    }
    cam.position = map.cameraPosLookingAt((lo + hi) * 0.5f);
}

void BattleUi::showForecast(LevelMap& map, WarActor* warActor, Actor* targetActor, bool isLeft) {
    MainScene& scene = MainScene::instance();
    bringIntoView(map, {warActor->TilePos(), targetActor->TilePos()});
    const float cell = map._tilemapBase ? map._tilemapBase->cellSize() : 1.0f;
    const Vector3 above = scene.worldToUI(map.getWorldPosByTile(targetActor->TilePos()) + Vector3{cell / 2, cell, 0});
    const std::string picture0 = pictureOf(warActor), picture1 = pictureOf(targetActor);
    popups_.open(
        "Popups/PanelMsg",
        [&](ui::Popup& p) {
            auto& panel = static_cast<PanelMsg&>(p);
            forecasts_.push_back(&panel);
            panel.onGone = [this](PanelMsg* gone) { std::erase(forecasts_, gone); };
            panel._maskColors = {BattleView::sideColor(static_cast<int>(warActor->OOwnner())),
                                 BattleView::sideColor(static_cast<int>(targetActor->OOwnner()))};
            panel.updateMsgUI(isLeft, map.damage0, map.damage1, map.dixing0, map.dixing1, picture0, picture1,
                              map.isCrit0, map.isCrit1);
            panel.showDestroyed(isLeft, PanelMsg::forecastDeaths(targetActor->CurrentHp(), map.damage0,
                                                                 warActor->CurrentHp(), map.damage1));
            {
                // Above the target as a rule; else below it or beside it, wherever it covers neither
                // the two units nor a panel; else the nearest place that covers none of them. (The
                // panel's anchor is its bottom middle.)
                const Vector2 size = panel.body().size(), area = scene.uiSize();
                const Box target = tileBox(scene, map, targetActor->TilePos()),
                          unit = tileBox(scene, map, warActor->TilePos());
                std::vector<Obstacle> obstacles{{target, 10}, {unit, 10}};
                for (const auto& [b, weight] : panelObstacles())
                    obstacles.push_back({{b[0], b[1], b[2], b[3]}, weight});
                const float tx = (target.x0 + target.x1) / 2, ty = (target.y0 + target.y1) / 2;
                const std::vector<Vector2> centres{
                    {tx, above.y + kForecastLift + size.y / 2}, {tx, target.y0 - kPopupGap - size.y / 2},
                    {target.x1 + kPopupGap + size.x / 2, ty},   {target.x0 - kPopupGap - size.x / 2, ty},
                    {tx, target.y1 + kPopupGap + size.y / 2},
                };
                const Box chosen = placed(centres, size, area, obstacles, {tx, ty});
                panel.setBodyPosition({(chosen.x0 + chosen.x1) / 2, chosen.y0, 0}, area);
            }
        },
        true);
}

void BattleUi::closeForecasts() {
    for (PanelMsg* panel : forecasts_)
        if (panel) panel->close();
    forecasts_.clear();
}

void BattleUi::showActionMenu(LevelMap& map, WarActor* warActor, Vector3Int tilePos, const OperatorShowTypes& showTypes,
                              bool isShow) {
    MainScene& scene = MainScene::instance();
    // From a target the unit's TargetActor is that target (the map has just set it); from a
    // move tile it may name an actor of an earlier order, so the tile alone counts.
    Actor* target = isShow ? nullptr : warActor->TargetActor;
    std::vector<Vector3Int> shown{warActor->TilePos(), tilePos};
    if (target) shown.push_back(target->TilePos());
    bringIntoView(map, shown);
    popups_.open("Popups/PanelOprator", [&](ui::Popup& p) {
        auto& panel = static_cast<PanelOperator&>(p);
        const float cell = map._tilemapBase ? map._tilemapBase->cellSize() : 1.0f;
        const Vector3 centre = map.getWorldPosByTile(tilePos);
        const Vector3 anchor = scene.worldToUI(centre + Vector3{cell / 2, cell / 2, 0});
        // A cell's width on the canvas at that tile.
        const Vector3 edge0 = scene.worldToUI(centre - Vector3{cell / 2, 0, 0});
        const Vector3 edge1 = scene.worldToUI(centre + Vector3{cell / 2, 0, 0});
        const float cellOnCanvas = std::fabs(edge1.x - edge0.x);
        panel.setLevelMap(&map);
        if (isShow)
            panel.show(showTypes);
        else
            panel.show1(showTypes);
        const bool left = tilePos.x < warActor->TilePos().x;
        panel.fitBody();
        const Vector2 size = panel.bodySize(), area = scene.uiSize();
        const Vector3 side = scene.changeRightPos(size, anchor, cellOnCanvas, left);
        // Beside the tile on the side the placing rule picks; when that covers the unit, its
        // target, the forecast or a panel, the other side, or above or below the tile; else the
        // nearest place that covers none of them.
        const Box tile = tileBox(scene, map, tilePos), unit = tileBox(scene, map, warActor->TilePos());
        std::vector<Obstacle> obstacles{{tile, 10}, {unit, 10}};
        if (target) obstacles.push_back({tileBox(scene, map, target->TilePos()), 10});
        // (The panels' boxes lay the canvas out, so the forecast placed just now has its place too.)
        for (const auto& [b, weight] : panelObstacles()) obstacles.push_back({{b[0], b[1], b[2], b[3]}, weight});
        for (PanelMsg* f : forecasts_)
            if (f) {
                const ui::Rect r = f->body().rect();
                const Vector2 c = canvas_.safeArea().center();
                obstacles.push_back({{r.x - c.x, c.y - r.y - r.h, r.x + r.w - c.x, c.y - r.y}, 5});
            }
        const float tx = (tile.x0 + tile.x1) / 2, ty = (tile.y0 + tile.y1) / 2;
        const float other = side.x > tx ? tile.x0 - kPopupGap - size.x / 2 : tile.x1 + kPopupGap + size.x / 2;
        const std::vector<Vector2> centres{
            {side.x, side.y},
            {side.x, tile.y1 - size.y / 2},
            {side.x, tile.y0 + size.y / 2},
            {other, ty},
            {other, tile.y1 - size.y / 2},
            {other, tile.y0 + size.y / 2},
            {tx, tile.y0 - kPopupGap - size.y / 2},
            {tx, tile.y1 + kPopupGap + size.y / 2},
        };
        const Box chosen = placed(centres, size, area, obstacles, {tx, ty});
        panel.setBodyPosition({(chosen.x0 + chosen.x1) / 2, (chosen.y0 + chosen.y1) / 2, side.z});
    });
}

}  // namespace gw
