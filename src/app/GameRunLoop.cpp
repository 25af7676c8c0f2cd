// The frame loop of a run: input (the script's events, plain taps, the pointer) -> the
// battle frame (object updates, scheduler, tweens) -> drawing and the frame's files.
#include <algorithm>
#include <vector>

#include "app/GameRun.h"
#include "battle/GameManager.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "common/Utils.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "units/WarActor.h"

namespace gw {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kLongestStep = 0.1f;  // a stalled window does not jump the game ahead
// Playing by taps: the frames the result shows before the end.
constexpr int kResultFrames = 180;
// Played by taps from the world map: the frames the world shows after the battle before the end.
constexpr int kWorldFramesAfterTaps = 60;

}  // namespace

int GameRun::play() {
    if (replay_) return playReplay();
    lastSeconds_ = display_->realSeconds();
    // A person only ever gets legal commands offered: a refused one fails a run played by taps.
    if (!o_.tapsFile.empty()) LevelMap::onCommandRefused = [this](const std::string&) { status_ = 1; };
    // A run of fixed steps keeps the progression's clock in step with its frames.
    const bool fixedSteps = o_.headless || script_ || !o_.tapsFile.empty();
    if (fixedSteps) Utils::setClock(Utils::getTime());
    int frame = 0;
    runFrames([this, &frame, fixedSteps] {
        if (frameLimit_ != 0 && frame >= frameLimit_) return false;
        return playFrame(frame++, fixedSteps);
    });
    return finish();
}

// One frame of the run; false when the run ends before the next one.
bool GameRun::playFrame(int frame, bool fixedSteps) {
    const double cpu0 = PerfLog::threadCpuMs(), work0 = PerfLog::nowMs();
    if (!takeInput(frame)) return false;
    const float dt = stepSeconds(frame);
    if (fixedSteps) stepClock(dt);
    if (scene_ == Scene::Battle) {
        session_->frame(dt * battleTimeScale());
        onlineFrame();
        followAction();
        // The battle camera keeps only its pitch.
        camera_->eulerAngles.y = camera_->eulerAngles.z = 0;
        updateWorldButton();
        ui_->update();
        // A watched battle is the computer's on both sides: no end-round button.
        if (!o_.watchSide.empty() && ui_->panelMain()._buttonEnd) ui_->panelMain()._buttonEnd->visible = false;
    } else if (scene_ == Scene::World) {
        worldFrame(dt);
    } else {
        Scheduler::Instance().update(dt);
        loadingFrame();
    }
    Audio::Instance().update();
    // Scene changes asked for during the frame.
    for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
    deferred_.clear();
    if (status_ == 2) return false;
    drawScene();
    writeFrameFiles(frame);
    const double work = PerfLog::nowMs() - work0;
    display_->renderer().present();
    ++framesShown_;
    if (frameWorkMs_.size() >= 240) frameWorkMs_.erase(frameWorkMs_.begin());
    frameWorkMs_.push_back(work);
    if (!o_.perfFile.empty()) perf_.frame(PerfLog::threadCpuMs() - cpu0, work);
    if (runOver_) return false;
    // Played by taps from the world map: the run ends a while after the world is back.
    if (backPressed_ && scene_ == Scene::World && !switchBlack_->active() &&
        ++worldFramesAfterTaps_ >= kWorldFramesAfterTaps)
        return false;
    return true;
}

void GameRun::drawScene() {
    if (scene_ == Scene::Battle) {
        drawMap();
        ui_->draw();
    } else if (scene_ == Scene::World) {
        world_->draw(static_cast<float>(Scheduler::Instance().now()));
    } else {
        drawLoading();
    }
    switchBlack_->draw(display_->renderer());
}

bool GameRun::takeInput(int frame) {
    Input& input = Input::Instance();
    input.beginFrame();
    if (player_)
        if (auto size = player_->resize(frame); size && !display_->requestSize(size->first, size->second))
            Log::warning("input script: frame " + std::to_string(frame) + ": this screen cannot change size");
    if (!display_->pumpEvents(input)) return false;
    if (auto size = display_->takeResize()) relayout(size->first, size->second);
    if (script_)
        for (const InputEvent& e : script_->events)
            if (e.frame == frame && e.kind == InputEvent::Kind::Clock) Utils::advanceClock(e.seconds);
    if (scene_ != Scene::Battle) {
        if (scene_ == Scene::World) {
            playWorldEvents(frame);
            world_->feedScript(input);
        } else if (player_ && !player_->dumps(frame)) {
            status_ = 1;
        }
        return true;
    }
    if (player_ && !player_->start(frame, *driver_, *ui_)) status_ = 1;
    // The map waiting for rest still lets a dialogue's button be tapped: a turn change (the
    // other device's, say) waits for the dialogue to go before its banner and its turn start.
    if (tapper_ && !switchBlack_->active() && !takeTaps(frame, !mapWaitsForRest())) return false;
    routePointer();
    return true;
}

// The tap player's taps of this frame, queued as touches and presses and written down.
bool GameRun::takeTaps(int frame, bool mapTakesInput) {
    for (const auto& tap : tapper_->decide(frame, mapTakesInput)) {
        if (tap.kind == TapPlayer::Tap::Kind::Tile) {
            driver_->queueTap(driver_->tapPointOf(tap.tile));
            taps_.push_back({{"frame", frame}, {"tapTile", {tap.tile.x, tap.tile.y}}});
        } else {
            ui_->pressButton(tap.button);
            taps_.push_back({{"frame", frame}, {"tapButton", tap.button}});
        }
    }
    if (overFrame_ < 0 && GameManager::Instance().IsOver()) overFrame_ = frame;
    if (overFrame_ < 0 || frame < overFrame_ + kResultFrames) return true;
    // The result has shown long enough: a battle opened from the world map goes back to it.
    if (!game_) return false;
    if (!backPressed_) {
        backPressed_ = true;
        const bool pressed = ui_->pressButton("backBtn") || ui_->pressButton("_btnBack");
        if (pressed) taps_.push_back({{"frame", frame}, {"tapButton", "backBtn"}});
    }
    return true;
}

// The frame's touches, wheel and drags to the interface, the view and the map.
void GameRun::routePointer() {
    Input& input = Input::Instance();
    driver_->feed(input);
    // The black overlay takes every press while it shows.
    if (switchBlack_->active()) input.reset();
    // The wheel zooms at the pointer unless the pointer is over the interface.
    if (input.wheelSteps() != 0 && !ui_->canvas().isPointerOverControl(input.wheelPosition()))
        pinch_->wheelAt(input.wheelSteps(), input.wheelPosition(), *camera_);
    // The right or middle button drags the view, the ground following the pointer.
    if (const Vector2 d = input.panDelta(); (d.x != 0 || d.y != 0) && session_->map())
        session_->map()->cameraMoveWithPointer(input.panPosition() - d, input.panPosition(), *camera_);
    // The interface takes a press over it; else two fingers zoom and the map reads the
    // press, drag or release.
    TouchDriver::routeFrame(input, *ui_, mapWaitsForRest() ? nullptr : session_->map(), *camera_);
}

// Online, the map takes the next command only once the units are at rest (one killed by the
// last command has died and left the map): the other device applies every command at rest, and
// what happens on the map must come in the same order on both (a freed registry slot, say).
// While a restarted game rebuilds the battle from the room's log (the wait panel shows) the map
// takes nothing either: this device's own commands of the log are still to be applied. Nor
// while messages received wait to be applied (they are applied one at a time, at rest).
bool GameRun::mapWaitsForRest() const {
    if (!online_ || !session_ || !session_->map()) return false;
    return netWait_ || roomLabelWhenCaughtUp_ || GameManager::Instance().netPendingCount() > 0 ||
           !session_->actorsAtRest();
}

// The time this frame advances the battle by.
float GameRun::stepSeconds(int frame) {
    // A replayed or recorded run keeps the fixed steps in a window too, so it plays the same.
    float dt = kFixedStep;
    if (!o_.headless && !script_ && o_.tapsFile.empty()) {
        double now = display_->realSeconds();
        dt = frame == 0 ? kFixedStep : static_cast<float>(std::clamp(now - lastSeconds_, 0.0, double{kLongestStep}));
        lastSeconds_ = now;
    }
    return dt;
}

void GameRun::drawMap() {
    if (LevelMap* map = session_->map()) view_->draw(*map);
}

// The script's screenshots of this frame and its line of moments.
void GameRun::writeFrameFiles(int frame) {
    if (player_)
        for (const auto& file : player_->screenshots(frame))
            if (!display_->renderer().savePNG(file)) status_ = 1;
    if (moments_) writeMoments(frame);
}

// What happens in the frame, for picking the frames of screenshots.
void GameRun::writeMoments(int frame) {
    int walking = 0, striking = 0;
    std::vector<WarActor*> units;
    if (scene_ == Scene::Battle) session_->root().collect(units);
    for (WarActor* u : units) {
        if (u->isDestroyed() || !u->_bodyVisible) continue;
        if (u->_stateName == "go" || u->_stateName == "up") ++walking;
        if (u->_stateName.rfind("attack", 0) == 0) ++striking;
    }
    moments_ << nlohmann::json{{"frame", frame},
                               {"walking", walking},
                               {"striking", striking},
                               {"popup", scene_ == Scene::Battle ? ui_->popups().currentPath()
                                         : world_                 ? world_->popups().currentPath()
                                                                  : std::string()},
                               {"scene", scene_ == Scene::Battle ? "battle" : scene_ == Scene::World ? "world" : "loading"},
                               {"fade", switchBlack_->alpha()},
                               {"round", GameManager::Instance()._round},
                               {"turn", GameManager::Instance().getCurrentPlayer()
                                            ? toString(GameManager::Instance().getCurrentPlayer()->OOwnner())
                                            : ""}}
                    .dump()
             << "\n";
}

int GameRun::finish() {
    endOnline();
    if (!o_.screenshotFile.empty()) {
        // Drawn once more (no time passes): a window's frame is gone once it is shown.
        drawScene();
        if (!display_->renderer().savePNG(o_.screenshotFile)) status_ = 1;
    }
    if (!writeSoundLog()) return failRun(o_.soundLogFile + ": cannot write the sound log", 1);
    if (!o_.dumpFile.empty()) {
        std::ofstream out(o_.dumpFile, std::ios::binary);
        out << dumpText();
        if (!out) return failRun(o_.dumpFile + ": cannot write the dump", 1);
    }
    if (!o_.tapsFile.empty()) {
        std::ofstream out(o_.tapsFile, std::ios::binary);
        out << "[\n";
        for (size_t i = 0; i < taps_.size(); ++i)
            out << "  " << taps_[i].dump() << (i + 1 < taps_.size() ? ",\n" : "\n");
        out << "]\n";
        if (!out) return failRun(o_.tapsFile + ": cannot write the taps", 1);
        Log::info(o_.tapsFile + ": " + std::to_string(taps_.size()) + " taps, the battle " +
                  (overFrame_ >= 0 ? "over at frame " + std::to_string(overFrame_) : std::string("not over")));
    }
    if (!o_.perfFile.empty()) {
        nlohmann::json about{
            {"map", path_}, {"size", o_.sizeText}, {"headless", o_.headless}, {"aiVsAi", o_.aiVsAi}, {"seed", o_.seed}};
        if (!perf_.write(o_.perfFile, about)) return failRun(o_.perfFile + ": cannot write the figures", 1);
    }
    return status_;
}

}  // namespace gw
