/*
 * Joins the map, its camera and the interface canvas into one screen. Each frame, pointer input
 * goes to the canvas and then, if the press began on free map, on to the world; after that the
 * world, the level select and the popups are updated. Scripted gestures are stored as a list of
 * points and fed into Input one step per frame, so they take the same path as real touches. load()
 * must succeed before the screen is shown, updated or drawn, because those methods use the world
 * without checking for it.
 */
#include "app/WorldScreen.h"

#include "battle/GameManager.h"
#include "frontend/panels/BattlePopups.h"
#include "frontend/panels/HudConfig.h"
#include "frontend/panels/LevelPopups.h"
#include "frontend/panels/PanelHero.h"
#include "frontend/panels/PanelSelectLv.h"
#include "frontend/panels/PanelSettings.h"
#include "frontend/panels/ServicePanels.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/ui/Controls.h"
#include "units/UnitSounds.h"

namespace gw {

namespace {
constexpr long long kScriptFinger = 7;  // the finger id of scripted gestures
}  // namespace

WorldScreen::WorldScreen(Renderer& renderer, Camera& camera)
    : renderer_(renderer),
      camera_(camera),
      view_(renderer, camera),
      canvas_(&renderer, renderer.width(), renderer.height(), HudConfig::Instance().reference),
      popups_(canvas_) {
    canvas_.setSafeArea(HudConfig::Instance().safeArea(renderer.width(), renderer.height()));
    popups_.registerPopup("Popups/PanelHero", [] { return std::make_unique<PanelHero>(); });
    registerLevelPopups(popups_);
    registerSettingsPopup(popups_);
    registerServicePopups(popups_);
    popups_.registerPopup("Popups/PanelTips", [] { return std::make_unique<PanelTips>(); });
    // The canvas owns the panel and panel_ only points to it. It stays hidden until the first
    // show() starts it.
    panel_ = &canvas_.safeRoot().add<PanelSelectLv>();
    panel_->visible = false;
}

WorldScreen::~WorldScreen() = default;

// On an error the world held before, if there was one, stays in place.
LoadStatus WorldScreen::load(const std::string& tmxPath) {
    auto loaded = WorldLevel::load(tmxPath);
    if (!loaded) return loaded.error();
    world_ = std::move(loaded.value());
    return std::nullopt;
}

void WorldScreen::show(int currentLv, int currentPlayIdx) {
    shown_ = true;
    world_->currentLv = currentLv;
    world_->currentPlayIdx = currentPlayIdx;
    world_->showAll = GameManager::Instance().isShow;
    // The level select starts when it first shows; shown again, it pays the time away.
    panel_->levelExists = world_->levelExists;
    // start() runs once in the screen's life; later shows only switch the panel back on.
    if (!panelStarted_) {
        panelStarted_ = true;
        panel_->visible = true;
        panel_->start();
    } else {
        panel_->setActive(true);
    }
    panel_->updateUI();
    // The camera needs the current screen size before the world sets it up, since the size may
    // have changed while the screen was hidden.
    camera_.setScreenSize(renderer_.width(), renderer_.height());
    world_->initCamera(camera_);
    world_->updateLevel(false);
    gesture_.clear();
}

// Dropping the gesture keeps a half-played script tap from going on when the screen shows again.
void WorldScreen::hide() {
    shown_ = false;
    if (panelStarted_) panel_->setActive(false);
    gesture_.clear();
}

void WorldScreen::resize(int width, int height) {
    canvas_.resize(width, height);
    canvas_.setSafeArea(HudConfig::Instance().safeArea(width, height));
    camera_.setScreenSize(width, height);
    // While hidden, the camera only learns the new size; show() sets up the view later.
    if (shown_) {
        world_->initCamera(camera_);
        world_->updateLevel(false);
    }
}

// Only stores the tap; the touches happen as feedScript() plays it. True therefore means that the
// level has a marker, not that the tap has had an effect.
bool WorldScreen::tapLevel(int level) {
    const WorldLevel::WorldLevelItem* item = world_->item(level);
    if (!item) return false;
    Vector3 at = world_->markerScreenPoint(*item);
    const float w = static_cast<float>(renderer_.width()), h = static_cast<float>(renderer_.height());
    // A marker off the screen or under the level select is brought to the middle first.
    if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x > w || at.y > h || canvas_.isPointerOverControl({at.x, at.y})) {
        // The marker's screen point depends on the camera, so it has to be computed again after
        // the move.
        world_->calCameraOffset(item->position, false);
        at = world_->markerScreenPoint(*item);
    }
    tapAt({at.x, at.y});
    return true;
}

// Unlike tapLevel() this never moves the camera, so the point can lie off the screen.
std::optional<Vector2> WorldScreen::markerPoint(int level) const {
    const WorldLevel::WorldLevelItem* item = world_->item(level);
    if (!item) return std::nullopt;
    const Vector3 at = world_->markerScreenPoint(*item);
    return Vector2{at.x, at.y};
}

ui::Widget* WorldScreen::findControl(const std::string& fieldName) {
    if (ui::Widget* w = canvas_.popupLayer().find(fieldName)) return w;
    return canvas_.root().find(fieldName);
}

void WorldScreen::tapAt(Vector2 screen) {
    // Two equal points make a tap: the first step presses and the second lifts.
    gesture_ = {screen, screen};
    gestureStep_ = 0;
}

// With frames = 4 the path holds points at 0, 1/4, 2/4, 3/4 and 1, then the end again: a press,
// four moves and a lift, six steps in all. The repeated end lets the finger arrive before it
// lifts.
void WorldScreen::dragAt(Vector2 from, Vector2 to, int frames) {
    gesture_.clear();
    for (int i = 0; i <= frames; ++i)
        gesture_.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    gesture_.push_back(to);
    gestureStep_ = 0;
}

bool WorldScreen::pressButton(const std::string& fieldName) {
    auto* button = dynamic_cast<ui::Button*>(canvas_.popupLayer().find(fieldName));
    // A popup control of that name that is no button does not end the search; the panel's tree is
    // tried next.
    if (!button) button = dynamic_cast<ui::Button*>(canvas_.root().find(fieldName));
    if (!button || !button->activeInHierarchy() || !button->interactable) return false;
    Audio::Instance().playEffect(sounds::kButton);
    if (button->onClick) button->onClick();
    return true;
}

void WorldScreen::touchBegan(Vector2 p) {
    // A press on the interface (or while a popup is up) is the interface's.
    mouseOnMap_ = popups_.openCount() == 0 && !canvas_.isPointerOverControl(p);
    if (mouseOnMap_) world_->touchBegan(p);
}

void WorldScreen::touchMoved(Vector2 p) {
    // The choice made at the press holds for the whole gesture, so a drag that begun on the map
    // goes on over a button.
    if (mouseOnMap_) world_->touchMoved(p);
}

void WorldScreen::touchEnded(Vector2 p) {
    if (mouseOnMap_) world_->touchEnded(p);
    mouseOnMap_ = false;
}

void WorldScreen::feedScript(Input& input) {
    // A scripted finger reaches the interface and the map as a real one would.
    if (gestureStep_ >= gesture_.size()) return;
    const Vector2 p = gesture_[gestureStep_];
    if (gestureStep_ == 0)
        input.touchDown(kScriptFinger, p);
    else if (gestureStep_ + 1 == gesture_.size())
        input.touchUp(kScriptFinger, p);
    else
        input.touchMove(kScriptFinger, p);
    // Clearing the list ends the gesture; the step count is set back to 0 when the next one is
    // stored.
    if (++gestureStep_ == gesture_.size()) gesture_.clear();
}

void WorldScreen::frame(const Input& input, float dt, bool pointerBlocked) {
    if (!pointerBlocked) {
        canvas_.handleInput(input);
        // Only a single finger drives the map; with two or more neither branch runs. The mouse is
        // read only when there are no touches.
        if (input.touchCount() == 1) {
            const TouchPoint& t = input.touch(0);
            if (t.phase == TouchPoint::Phase::Began)
                touchBegan(t.position);
            else if (t.phase == TouchPoint::Phase::Moved)
                touchMoved(t.position);
            else if (t.phase == TouchPoint::Phase::Ended)
                touchEnded(t.position);
        } else if (input.touchCount() == 0) {
            if (input.mouseButtonDownThisFrame())
                touchBegan(input.mousePosition());
            else if (input.mouseButton())
                touchMoved(input.mousePosition());
            // A separate test, so a click pressed and released within one frame gets both its
            // begin and its end.
            if (input.mouseButtonUpThisFrame()) touchEnded(input.mousePosition());
        }
    }
    // Runs even when the pointer is blocked, so movement already under way goes on under the
    // overlay.
    world_->update(dt);
    if (shown_ && panelStarted_) panel_->update(dt);
    popups_.update();
    canvas_.update();
}

// Leaves the camera and the level being played as they are, unlike show().
void WorldScreen::refreshMarkers() {
    world_->currentLv = GameManager::Instance().CurrentLv();
    world_->showAll = GameManager::Instance().isShow;
    world_->updateLevel(false);
}

void WorldScreen::draw(float clock) {
    // The map goes first so that the interface lies over it.
    view_.draw(*world_, clock);
    canvas_.draw();
}

}  // namespace gw
