// What a run of the game program was asked to do, read from its command line: the battle to
// open (a level, a map file, or the whole game from its world map when neither is named), the screen, the
// folders, how the run is played (by a person, by the computer on both sides, by a script of
// input events or by plain taps) and what it writes (screenshots, taps, frame times, moments).
// Reading checks each option on its own; what needs the battle open is checked as it opens.
#pragma once

#include <optional>
#include <string>

namespace gw {

struct Options {
    int level = 0;
    bool levelGiven = false;  // --level was named (level 0 is a level too)
    std::string mapFile;
    std::string sizeText = "1280x720";
    int width = 0, height = 0;  // the screen size read from sizeText
    std::string dataDir, saveDir;
    std::string fontFile;
    std::string soundDir;      // the built sound (empty: sound/ beside the program)
    bool verbose = false;      // the plain log lines are printed as well
    std::string soundLogFile;  // headless: the effects and music started, one a line  // the font text is drawn in (empty: the one the build put beside the program)
    unsigned long long seed = 1;
    bool aiVsAi = false, headless = false;
    bool btAi = false;  // --bt-ai: the trees' test configuration plays the computer sides
    int frames = 0;  // quit after this many frames (0: no limit asked)
    std::string screenshotFile, inputFile, tapsFile, perfFile, momentsFile;
    std::string watchSide;  // "Friendly", "Enemy" or empty
    std::string dumpFile;   // the state dump written when the run ends
    std::string replayFile;  // a battle log to play back on screen
    bool online = false;     // the battle is played against another device through the relay
    std::string server;      // the relay (ws://HOST:PORT); empty: the stored setting or the default
    std::string deviceId;    // this device's id for online play (empty: the stored one)
    bool world = false;     // --world: the game from its world map (as with no level named)
    std::string adsKey;      // --ads-key: stored as the ad service's application key
    int currentLevel = 0;   // --current-level: the world map opens with levels up to it (development; not stored)

    // Neither a level nor a map was named: the run is the whole game, from the loading screen
    // and the world map.
    bool wantsGame() const { return world || (!levelGiven && mapFile.empty() && replayFile.empty()); }
    // The level the run plays when no map file is named.
    int levelNumber() const { return levelGiven ? level : 1; }
};

// Prints "gridwar: message" as the run's one error line; returns `status` to exit with.
int failRun(const std::string& message, int status = 2);

// Reads the command line into `options`. Returns the exit status when the run ends here: help
// was asked (0), or an option is unknown or out of its range (2, with one error line).
std::optional<int> readOptions(int argc, char** argv, Options& options);

}  // namespace gw
