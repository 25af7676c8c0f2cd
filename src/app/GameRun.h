// One run of the game program, from the options read to the exit status. Opening sets the
// run up in this order: the data folder, the seed and the stored settings; the input script;
// the display. Without a level or map named, the run is the whole game: the loading screen,
// then the world map, from which levels start behind the black overlay and to which the result
// panel returns (GameRunScenes.cpp). With one, the battle opens at once behind the overlay: the
// battle screen (view, camera, interface), then who plays (a script, plain taps, a person) and
// what the run writes. Playing runs the frame loop (input, the scene's frame, drawing) until the
// frame limit, the window closing or a tap-played battle's end, then writes the last
// screenshot, the state dump, the taps and the frame times.
//
// In a window the clock follows real frame time; headless, or replaying or recording input,
// it advances by fixed 1/60 s steps, so a run with the same level, seed and input makes the
// same decisions every time.
#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/Options.h"
#include "app/PerfLog.h"
#include "app/ScriptPlayer.h"
#include "app/WorldScreen.h"
#include "frontend/BattleView.h"
#include "frontend/GameSettings.h"
#include "frontend/LevelStart.h"
#include "frontend/MarkerView.h"
#include "frontend/SwitchBlack.h"
#include "frontend/panels/BattleUi.h"
#include "interaction/MapCameraController.h"
#include "interaction/TapPlayer.h"
#include "interaction/TouchDriver.h"
#include "map/LevelMap.h"
#include "online/RoomFile.h"
#include "platform/Camera.h"
#include "platform/Display.h"
#include "platform/ui/Controls.h"
#include "session/BattleLog.h"
#include "session/BattleSession.h"
#include "services/IAPObserver.h"

namespace gw {

class GameRun {
public:
    // `perf` keeps the run's frame times; its clock starts with the program.
    GameRun(Options options, PerfLog& perf);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Sets the run up; the exit status when it ends before the battle's first frame (an
    // error, with its one line printed, or the run ending on the front screen).
    std::optional<int> open(const char* programPath);
    // Plays the opened battle to the end of the run; the exit status.
    int play();

    // What the screen shows.
    enum class Scene { Loading, World, Battle };

    // The page's questions to the game in a browser (GameRunPage.cpp), answered in JSON:
    // "dump" (the state dump), "scene" (with the camera), "frames" (frames shown and the last frames' work in ms),
    // "picture" (how many colours the screen shows, and how much of it is not black),
    // "marker N" (level N's marker), "button NAME" (a control by field name, the open popup
    // first), "tile X Y" (where the camera shows that tile). Points are drawing-buffer pixels
    // from the upper left, with the buffer's size; {"error": ...} when there is no such thing.
    std::string pageQuery(const std::string& question);

private:
    // Set-up, in the order it happens (GameRun.cpp).
    std::optional<int> openSettings(const char* programPath);
    std::optional<int> openDisplay();
    std::optional<int> openBattle();
    std::optional<int> setUpScreen();
    std::optional<int> setUpRun();
    std::optional<int> setUpPlayers();

    // The game's scenes (GameRunScenes.cpp): the loading screen, the world map, and the way
    // into and out of battles.
    std::optional<int> openGame();
    void loadingFrame();
    void drawLoading();
    void showWorld(bool reset);
    void worldFrame(float dt);
    void playWorldEvents(int frame);
    // The rule every way of choosing a level follows: the "again" panel for the battle that is
    // loaded, else the start panel.
    void chooseLevel(int idx);
    void showStart(int idx, int rewardTiLiNum, int rewardGoldNum, int tili);
    void showAgain(int idx);
    // Starts level idx (or resumes the loaded one) and shows the battle; false on an error
    // (the run's status says so, the world map stays).
    bool startLevel(int idx);
    // Online play (GameRunOnline.cpp): the hooks before the level opens, the join once its
    // screen is up, the wait panel and room label, and leaving (the world map, or the run's end).
    void prepareOnline();
    void joinOnline();
    void showNetWait(bool show, const std::string& roomLabel);
    void endOnline();
    void leaveOnline();
    // A room file of level idx in the save folder (the game was closed in the middle of that
    // online battle): the battle is played with its seed and device id and rebuilt from the
    // room's log once the connection opens.
    void checkRoomFile(int idx, unsigned long long& seed);
    // Every frame of online play: the room kept in the save folder, the wait panel lifted once a
    // rebuilt battle has caught up.
    void onlineFrame();
    static std::string roomFilePath();
    bool mapWaitsForRest() const;
    // Playing a battle log back on screen (GameRunReplay.cpp).
    std::optional<int> openReplay();
    void replayFrame();
    int playReplay();
    // The running battle's log in the save folder: started with each fresh battle, dropped when
    // it ends; at launch, a log left behind is replayed and its level offered for resuming.
    void startBattleLog();
    void endBattleLog();
    void resumeLoggedBattle();
    void addWorldButton();
    // The outside services (GameRunServices.cpp): the stored ad key, the local services on
    // screen, their start with the loading screen, and the popups and notices of the screen in use.
    std::optional<int> openServices();
    void startServices();
    ui::Popups* popupsInUse();
    void showTipsInUse(const std::string& text);
    void showSponsor();
    // A house card of the local ad service is on screen.
    static bool houseCardShowing();
    // The battle's pause button: it opens the settings panel over the battle.
    void addPauseButton();
    // Opens the settings panel on a screen's popups; its choices go into effect at once.
    void showSettings(ui::Popups& popups);
    // The settings that shape the battle screen: the question before End Round, the grid.
    void applySettingsToBattle();
    // How fast the battle's time runs this frame: the battle speed, 0 while paused.
    float battleTimeScale() const;
    void updateWorldButton();
    // The battle screen's objects go (the map stays loaded unless clearMap).
    void dropBattleScreen();
    // The dump of the game: the battle, the scene, the loaded level and the progress.
    std::string dumpText() const;
    void stepClock(float dt);

    // The sound (GameRunSound.cpp): the backend, the volumes and each scene's music.
    void openSound(const char* programPath);
    void playWorldMusic();
    void playBattleMusic(int level);
    bool writeSoundLog();

    // One frame's steps, in the order they happen (GameRunLoop.cpp).
    bool playFrame(int frame, bool fixedSteps);  // false: the run ends after this frame
    bool takeInput(int frame);  // false: the run ends before this frame is played
    bool takeTaps(int frame, bool mapTakesInput);  // false: a tap-played battle's result has shown long enough
    void routePointer();
    float stepSeconds(int frame);
    void drawMap();
    // The frame's picture of whichever scene shows.
    void drawScene();
    void writeFrameFiles(int frame);
    void writeMoments(int frame);
    // The battle screen's framing (GameRunScreen.cpp): the free area the panels leave, the
    // camera fitted into it, a new screen size, and the camera following the computer's units.
    void fitScreen();
    void relayout(int width, int height);
    void followAction();
    // The tile centres of the local side's units (Friendly's when no side is local).
    std::vector<Vector3> localUnitPoints() const;
    // After the last frame: the screenshot, the taps and the frame times; the exit status.
    int finish();

    // Declared in the order they come to life, so they end in the reverse order.
    Options o_;
    Scene scene_ = Scene::Battle;
    bool game_ = false;  // the run is the whole game (the world map), not one battle
    PerfLog& perf_;
    std::optional<InputScript> script_;
    std::unique_ptr<Display> display_;
    std::string path_;  // the map file the battle opened
    std::optional<BattleSession> session_;
    Camera* camera_ = nullptr;  // the main camera, once the battle opens
    std::optional<LevelStart> levelStart_;
    std::optional<SwitchBlack> switchBlack_;
    std::optional<WorldScreen> world_;
    std::optional<IAPObserver> iap_;  // the main scene's purchase listener
    std::optional<ui::Canvas> loadingCanvas_;
    int loadingStep_ = 0;
    std::optional<BattleView> view_;
    std::optional<BattleUi> ui_;
    std::optional<MapCameraController> cameraController_;  // made with each battle screen
    LevelMap::ScaleByTwoFinger* pinch_ = nullptr;
    int frameLimit_ = 0;  // 0: until the window closes
    std::ofstream moments_;
    std::optional<ScriptPlayer> player_;
    std::optional<TouchDriver> driver_;
    std::optional<MarkerView> markers_;
    std::optional<TapPlayer> tapper_;
    nlohmann::json taps_ = nlohmann::json::array();
    int overFrame_ = -1;  // the frame a tap-played battle ended in
    double lastSeconds_ = 0;
    int framesShown_ = 0;
    std::vector<double> frameWorkMs_;  // the last frames' work (input to drawing), oldest first
    int status_ = 0;
    // A scene change asked for in the middle of a frame (an overlay's midpoint, a button), done
    // once the frame's updates are over.
    std::vector<std::function<void()>> deferred_;
    int rewardTiLiNum_ = 0, rewardGoldNum_ = 0;  // paid if the level being started is won
    double clockCarry_ = 0;                      // fixed steps not yet a whole second of the clock
    bool backPressed_ = false;                   // the tap player has left the result panel
    int worldFramesAfterTaps_ = 0;
    bool viaNetwork_ = false;
    ui::Button* worldButton_ = nullptr;
    ui::Button* pauseButton_ = nullptr;
    // The player's settings; the battle stands still while the settings panel is open over it.
    GameSettings settings_;
    bool settingsOpen_ = false;
    std::optional<BattleLog> battleLog_;
    bool replayedBattle_ = false;
    bool online_ = false;    // the battle on screen is played against another device
    std::optional<RoomRecord> backToRoom_;        // the room this battle returns to (a restart)
    bool roomKept_ = false;                        // the room file is written
    std::optional<std::string> roomLabelWhenCaughtUp_;  // the wait panel waits for the rebuild
    bool runOver_ = false;   // the run ends after this frame (an online battle left from --level)
    class PanelNetInfo* netInfo_ = nullptr;
    class PanelNetWait* netWait_ = nullptr;  // open while the relay looks for an opponent
    // --replay: the log, where it is, and how it is shown.
    std::optional<BattleLogData> replay_;
    ui::Text* replayCaption_ = nullptr;
    int replayFrames_ = 0, replayAt_ = 0;
    float replaySpeed_ = 1;
    bool replayPaused_ = false, replayQuit_ = false, replayStepNow_ = false;  // the loaded battle came from the log: its screen is not up yet  // on the battle screen of a level started from the world map  // the level select's online switch (online play comes later)
};

}  // namespace gw
