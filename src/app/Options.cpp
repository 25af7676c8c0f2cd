/*
 * Fills an Options from the command line and reports bad usage. readOptions binds each option to a
 * field, lets CLI11 parse and check them, then tests what is left to it: the combinations barred
 * with online play and the screen size, which parseSize splits into numbers. An empty result means
 * the program may go on; a number is the status to exit with. Failures go through failRun, which
 * prints one line and hands the status back.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "platform/Log.h"

namespace gw {

namespace {

// Reads "WxH" (digits, 'x', digits).
bool parseSize(const std::string& text, int& w, int& h) {
    // Each side must have 1 to 5 characters, so with the digit check below stoi gets at most 99999
    // and cannot throw. For "1280x720" x is 4 and 3 characters follow it. A second 'x' fails the
    // digit loop, which skips only the first. On false w and h stay unwritten.
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    w = std::stoi(text.substr(0, x));
    h = std::stoi(text.substr(x + 1));
    return true;
}

}  // namespace

// Returns the status it was given, so a caller can report and give up in a single return
// statement. The message goes to stderr, apart from what the program writes to stdout.
int failRun(const std::string& message, int status) {
    std::fprintf(stderr, "gridwar: %s\n", message.c_str());
    return status;
}

std::optional<int> readOptions(int argc, char** argv, Options& o) {
    CLI::App app{"gridwar: a turn-based tactical war game"};
    auto* levelOpt = app.add_option("--level", o.level, "level number to play")->check(CLI::NonNegativeNumber);
    auto* mapOpt = app.add_option("--map", o.mapFile, "map file (TMX) to play, without level scripting");
    // CLI11 records an exclusion on both options, so it need be stated only once for each pair,
    // whichever comes first on the command line.
    levelOpt->excludes(mapOpt);
    app.add_flag("--ai-vs-ai", o.aiVsAi, "the computer plays both sides");
    app.add_flag("--bt-ai", o.btAi,
                 "test configuration: behaviour trees play the computer sides instead of the scoring driver");
    app.add_option("--seed", o.seed, "seed of the random source");
    app.add_option("--size", o.sizeText, "screen size WxH (default 1280x720)");
    app.add_option("--data", o.dataDir, "data folder");
    app.add_option("--save", o.saveDir, "folder of the stored settings");
    app.add_option("--font", o.fontFile,
                   "font file text is drawn in (default: fonts/ beside the program, as the build puts it); "
                   "a file that cannot be opened is said once and the built-in letters draw the text");
    app.add_flag("--headless", o.headless, "draw off-screen; no display needed (and no sound device)");
    app.add_option("--sound", o.soundDir, "folder of the built sound (default: sound/ beside the program)");
    app.add_option("--sound-log", o.soundLogFile,
                   "with --headless: write the effects and music started, in order, to this file");
    app.add_flag("--verbose", o.verbose, "print the game's plain log lines too");
    // A value outside a check's range makes parse throw, so it ends in the ParseError branch below
    // and not in a later test.
    app.add_option("--frames", o.frames, "quit after K frames")->check(CLI::Range(1, 1000000000));
    app.add_option("--screenshot", o.screenshotFile, "write the last frame as a PNG file");
    app.add_option("--input", o.inputFile, "script of timed input events (JSON)");
    app.add_option("--play-by-taps", o.tapsFile,
                   "the local side is played by plain taps on tiles and buttons, as a new player would; "
                   "the taps are written to this file as an input script that replays the run");
    app.add_option("--perf", o.perfFile, "write frame times and memory of the run to this JSON file");
    app.add_option("--moments", o.momentsFile,
                   "write one JSON line per frame: units walking and striking, the open popup, the round");
    app.add_option("--watch", o.watchSide, "with --ai-vs-ai: show the battle as this side sees it (its fog)")
        ->check(CLI::IsMember({"Friendly", "Enemy"}));
    app.add_option("--dump", o.dumpFile,
                   "write the state dump (the battle, the scene, the loaded level, the progress) when the run ends");
    auto* onlineOpt = app.add_flag("--online", o.online,
                                   "play the level against another device through the relay (with --level; in the "
                                   "game, the level select's Online switch does the same)");
    app.add_option("--server", o.server, "the relay, ws://HOST:PORT (default: the stored setting online_server)");
    app.add_option("--device-id", o.deviceId, "this device's id for online play (two clients on one machine differ)");
    auto* replayOpt = app.add_option("--replay", o.replayFile,
                                     "play a battle log (the save folder's battle.json) back on screen: Space pauses, "
                                     "+ and - change the speed, the right arrow runs the next command");
    // excludes returns the option it was called on, so both calls in the chain apply to --replay.
    replayOpt->excludes(levelOpt)->excludes(mapOpt);
    auto* worldOpt = app.add_flag("--world", o.world, "the game from its world map (the same as naming no level)");
    worldOpt->excludes(levelOpt)->excludes(mapOpt)->excludes(replayOpt);
    app.add_option("--ads-key", o.adsKey,
                   "store the application key the ad service issued (8 hexadecimal characters; kept in the "
                   "stored setting ads_app_key); without one the game shows no ads");
    app.add_option("--current-level", o.currentLevel,
                   "the world map opens with the levels up to this one (development; the stored progress is kept)")
        ->check(CLI::Range(1, 54));
    // The two help exceptions derive from ParseError and must be caught before it; otherwise
    // --help would be reported as a failed run. For them app.exit prints the help text and returns
    // 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return failRun(e.what());
    }
    // Records that the option was present, not its value: --level 0 passes the check above and
    // counts as given.
    o.levelGiven = static_cast<bool>(*levelOpt);
    // Reads the parsed fields, so it has to follow parse. An empty file name counts here as none
    // given.
    if (*onlineOpt && (o.aiVsAi || !o.mapFile.empty() || !o.replayFile.empty()))
        return failRun("--online: a person plays one side of a level; the computer plays online with gridwar-sim online");

    // Runs without --size too, so the text already in o.sizeText has to be a valid size as well.
    // Only the form is judged here: "0x0" and "99999x720" get through and are turned down by the
    // range test that follows.
    if (!parseSize(o.sizeText, o.width, o.height))
        return failRun("--size: expected WxH, e.g. 1280x720, not \"" + o.sizeText + "\"");
    if (o.width < 16 || o.height < 16 || o.width > 16384 || o.height > 16384)
        return failRun("--size: each side must lie between 16 and 16384 pixels");
    // Comes after all the checks, so a refused command line leaves the log setting untouched.
    Log::setVerbose(o.verbose);
    return std::nullopt;
}

}  // namespace gw
