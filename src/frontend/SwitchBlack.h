// The black overlay of the main scene, drawn over everything (map and interface) while the game
// changes what is on screen. Each of its two animations, "Game_in" (into a battle) and
// "gameover_in" (out of a finished one), darkens the screen to full black by its centre, runs
// the waiting action there (the map is switched behind the black), then clears again; at its
// end the overlay hides, and when a freshly loaded level is waiting for its opening, hiding
// runs the battle's game-start trigger pass once. The animations run on the scheduler, so a
// headless run sees the same moments; their times are read from data/ui/transitions.json.
#pragma once

#include <functional>
#include <string>

#include "common/LoadError.h"
#include "platform/Renderer.h"
#include "platform/Scheduler.h"

namespace gw {

class LevelStart;

class SwitchBlack {
public:
    // One animation: seconds to its centre (full black) and its whole length.
    struct Clip {
        float centre = 0.35f;
        float length = 0.9f;
    };
    struct Timing {
        Clip gameIn{0.35f, 0.9f};
        Clip gameOverIn{0.7f, 1.4f};
        // Reads the times; an error names the file and the key.
        static Loaded<Timing> load(const std::string& path);
        // As load, but a missing file gives the defaults.
        static Loaded<Timing> loadIfPresent(const std::string& path);
    };

    // scene: whose pending round start (isStarRound) hide() honours; may be none.
    explicit SwitchBlack(LevelStart* scene = nullptr);
    ~SwitchBlack();
    SwitchBlack(const SwitchBlack&) = delete;
    SwitchBlack& operator=(const SwitchBlack&) = delete;

    Timing timing;
    // Clears the battle map (the scene's clearMap), for playGameIn with isClearMap.
    std::function<void()> clearMap;
    // Runs right after the game-start pass of hide() (the program starts a computer side there).
    std::function<void()> onGameStartPass;

    // Into a battle: clears the map first when asked, then plays "Game_in"; cb runs at its centre.
    void playGameIn(std::function<void()> cb, bool isClearMap);
    // Out of a finished battle: plays "gameover_in"; cb runs at its centre.
    void playGameOverIn(std::function<void()> cb);
    // The second half of "Game_in" only: the screen starts black and clears (a level opened
    // behind the black at start-up).
    void playGameInFromBlack();

    // Moments of the animations.
    void gameInStart() {}
    void gameInClearMap() {}
    void gameInCenter() { runAction(); }
    void gameInEnd() { hide(); }
    void gameOverInStart() {}
    void gameOverInClearMap() {}
    void gameOverInCenter() { runAction(); }
    void gameOverInEnd() { hide(); }
    // Ends the transition: the pending game-start pass (once), then the overlay goes.
    void hide();

    bool active() const { return active_; }
    // "Game_in", "gameover_in", or "" when no animation plays.
    const std::string& playing() const { return playing_; }
    // How black the screen is now, 0 (clear) to 1.
    float alpha() const;
    // Draws the overlay over the whole target (nothing when inactive or clear).
    void draw(Renderer& renderer);

private:
    void play(const std::string& name, const Clip& clip, float from);
    void runAction();

    LevelStart* scene_;
    std::function<void()> _action;
    bool active_ = false;
    std::string playing_;
    Clip clip_;
    double startedAt_ = 0;  // scheduler time of the animation's start
    Scheduler::Handle sequence_ = 0;
    Renderer* renderer_ = nullptr;
    TextureId white_ = 0;
};

}  // namespace gw
