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
#include "map/LevelMap.h"
#include "platform/Atlas.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr float kForecastLift = 60;  // canvas units the forecast sits above its anchor
constexpr float kFreeGap = 8;        // canvas units kept between a panel and the map's free area
constexpr float kCardHeight = 150;   // canvas units of the tallest tile card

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
        panelMain_->addPanelMapData(tile, unit && unit->isWarActor() ? static_cast<WarActor*>(unit) : nullptr,
                                    building && building->isWarBuilding() ? static_cast<WarBuilding*>(building) : nullptr);
    };
    hooks.nearViewEdge = [](Vector3 world) {
        const MainScene& scene = MainScene::instance();
        return scene.posInBoundClose(scene.worldToUI(world));
    };
}

void BattleUi::showForecast(LevelMap& map, WarActor* warActor, Actor* targetActor, bool isLeft) {
    MainScene& scene = MainScene::instance();
    const float cell = map._tilemapBase ? map._tilemapBase->cellSize() : 1.0f;
    const Vector3 anchor = scene.worldToUI(map.getWorldPosByTile(targetActor->TilePos()) + Vector3{cell / 2, cell, 0});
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
            panel.setBodyPosition({anchor.x, anchor.y + kForecastLift, 0}, scene.uiSize());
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
        panel.setBodyPosition(scene.changeRightPos(panel.bodySize(), anchor, cellOnCanvas, left));
    });
}

}  // namespace gw
