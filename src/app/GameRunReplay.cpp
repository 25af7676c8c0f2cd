// Playing a battle log back on screen (--replay FILE): the battle is opened as the log names it,
// then every command of it is carried out in order through the battle's own executor, walks and
// strikes shown as they happen. Space pauses and goes on, + and - change the speed (1/4x to 8x),
// the right arrow runs the next command at once; the wheel and the right button move the view,
// and taps reach nothing (the log plays both sides). Each command's state must hash to what the
// log wrote: a replay that parts from its log stops there with one line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/GameRun.h"
#include "battle/GameManager.h"
#include "frontend/panels/HudConfig.h"
#include "platform/I18n.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "session/BattleReplay.h"

namespace gw {

namespace {
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSlowest = 0.25f, kFastest = 8.0f;
// Headless, the frames a replay draws after its last command (for --screenshot and --frames).
constexpr int kFramesAfterTheEnd = 30;
}  // namespace

std::optional<int> GameRun::openReplay() {
    auto loaded = BattleLog::load(o_.replayFile);
    if (!loaded) return failRun(loaded.error().message());
    replay_ = std::move(loaded.value());
    camera_ = &Camera::main();
    session_.emplace();
    if (auto err = openLoggedBattle(*session_, replay_->header)) return failRun(err->message());
    path_ = replay_->header.mapFile();
    playBattleMusic(replay_->header.level);
    levelStart_.emplace();
    switchBlack_.emplace(&*levelStart_);
    if (auto quit = setUpScreen()) return quit;
    if (auto quit = setUpRun()) return quit;
    // A caption over the battle: where the replay is and how to steer it.
    auto& plate = ui_->canvas().safeRoot().add<ui::Image>(Color{0.05f, 0.07f, 0.11f, 0.8f});
    plate.place({0.5f, 1}, {0.5f, 1}, {0, -28}, {640, 44});
    auto& caption = plate.add<ui::Text>("", 24, Color{1, 1, 1, 1}, ui::Text::Align::Center);
    caption.stretch();
    replayCaption_ = &caption;
    return std::nullopt;
}

// One frame of the replay, run after each of the battle's frames: the keys, the caption, the
// picture at the chosen speed, and the pause.
void GameRun::replayFrame() {
    ++replayFrames_;
    Input& input = Input::Instance();
    auto readKeys = [&] {
        input.beginFrame();
        if (!display_->pumpEvents(input)) replayQuit_ = true;
        if (auto size = display_->takeResize()) relayout(size->first, size->second);
        // The view moves; nothing on the map takes a tap.
        if (input.wheelSteps() != 0) pinch_->wheelAt(input.wheelSteps(), input.wheelPosition(), *camera_);
        if (const Vector2 d = input.panDelta(); d.x != 0 || d.y != 0)
            session_->map()->cameraMoveWithPointer(input.panPosition() - d, input.panPosition(), *camera_);
        for (const std::string& key : input.keysPressed()) {
            if (key == "Space") replayPaused_ = !replayPaused_;
            if (key == "+" || key == "=" || key == "Keypad +") replaySpeed_ = std::min(kFastest, replaySpeed_ * 2);
            if (key == "-" || key == "Keypad -") replaySpeed_ = std::max(kSlowest, replaySpeed_ / 2);
            if (key == "Right") replayStepNow_ = true;
        }
    };
    char speed[16];
    std::snprintf(speed, sizeof speed, replaySpeed_ < 1 ? "%.2gx" : "%.0fx", static_cast<double>(replaySpeed_));
    replayCaption_->text =
        tr("ui.replayCaption", {std::to_string(replayAt_), std::to_string(replay_->entries.size()), speed}) +
        tr(replayPaused_ ? "ui.replayPaused" : "ui.replayRunning");
    // Nobody ends a round here: the log does.
    if (ui::Button* end = ui_->panelMain()._buttonEnd) end->visible = false;
    auto draw = [&] {
        Audio::Instance().update();
        drawMap();
        ui_->update();
        if (ui::Button* end = ui_->panelMain()._buttonEnd) end->visible = false;
        ui_->draw();
        display_->renderer().present();
    };
    if (o_.frames > 0 && replayFrames_ >= o_.frames) replayQuit_ = true;
    // Headless, a replay runs as fast as it can; only the end is drawn.
    if (o_.headless) return;
    readKeys();
    // Faster: only every n-th frame is drawn; slower or at 1x: each frame keeps its time.
    const int every = std::max(1, static_cast<int>(replaySpeed_));
    if (replayFrames_ % every == 0 && !replayQuit_) {
        draw();
        const double wait = kStep / std::min(1.0f, replaySpeed_) - (display_->realSeconds() - lastSeconds_);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        lastSeconds_ = display_->realSeconds();
    }
    while (replayPaused_ && !replayQuit_ && !replayStepNow_) {
        readKeys();
        draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    replayStepNow_ = false;
}

int GameRun::playReplay() {
    lastSeconds_ = display_->realSeconds();
    session_->afterFrame = [this] { replayFrame(); };
    const std::string& file = o_.replayFile;
    std::optional<ReplayFault> fault = beginLoggedReplay(*session_, file);
    for (size_t i = 0; !fault && !replayQuit_ && i < replay_->entries.size(); ++i) {
        replayAt_ = static_cast<int>(i) + 1;
        fault = replayLoggedCommand(*session_, *replay_, i, file);
    }
    if (fault) {
        std::fprintf(stderr, "gridwar: %s\n", fault->message.c_str());
        status_ = 1;
    } else if (!replayQuit_) {
        Log::info(file + ": " + std::to_string(replay_->entries.size()) + " commands played back");
    }
    // The battle as the log left it stays on screen until the window closes.
    for (int f = 0; !replayQuit_ && (!o_.headless || f < kFramesAfterTheEnd); ++f) session_->frame(kStep);
    session_->afterFrame = nullptr;
    return finish();
}

}  // namespace gw
