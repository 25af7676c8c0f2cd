// The battle log: the running battle written down as it is played, so that it survives the
// game being closed or killed at any moment. The file (the game keeps it as SAVE/battle.json)
// is JSON lines, only ever appended to: one header line naming the battle (level, level file,
// seed, chosen heroes, who plays which side), then one line per command of either side in the
// command-file message format, each with the random source's state when the command was given
// and after it had played out, and the hash of the battle's rules state then (stateDumpHash, as
// 16 hex digits). Each line is on the disk before the append returns; a last line cut short by
// a crash is left out when the log is read again.
//
// Use: once the battle is open, create(path, BattleLogHeader::of(session)) and
// record(session); from then on every command the battle's executor accepts is appended once it
// has played out (when the battle has settled, or at the latest when the next command begins).
// To resume: load(path), open and replay it (BattleReplay.h), then reopen(path, data) and
// record(session) to go on writing the same log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/LoadError.h"
#include "common/PlayerTypes.h"
#include "online/CommandMessage.h"

namespace gw {

class BattleSession;

// The battle a log belongs to.
struct BattleLogHeader {
    int level = -1;   // the level whose triggers run; -1: a map without scripting
    std::string map;  // the level file, relative to the data folder when it lies inside it
    std::uint64_t seed = 1;
    std::vector<Hero> heroes;  // the hero choice the battle started with (GameManager::_heroes)
    bool personPlaysFriendly = true;

    // The header of the battle open in session (with the battle manager's hero choice).
    static BattleLogHeader of(const BattleSession& session);
    // The level file to open: map, found in the data folder when relative.
    std::string mapFile() const;
};

// One command of the log and what it led to.
struct BattleLogEntry {
    CommandMessage command;
    // A step of the computer's that no command carries (GameManager::onComputerStep): a Wait
    // stops the unit acting this turn, a Skill is the hero's skill at pos; no walk, no exchange.
    bool computerStep = false;
    // A unit command: the critical flags of the unit and of its target when it was given (some
    // units strike harder from a shot prepared before the command, which the state dump does
    // not show).
    bool actorCrit = false, targetCrit = false;
    std::uint64_t rng = 0;       // Random::state() when the command was given
    std::uint64_t rngAfter = 0;  // Random::state() once it had played out
    std::uint64_t hash = 0;      // stateDumpHash() once it had played out
    // The line was written while the turn was changing (the recording stopped then).
    bool turnChanging = false;
};

// A log as read back.
struct BattleLogData {
    BattleLogHeader header;
    std::vector<BattleLogEntry> entries;
    std::size_t wholeBytes = 0;  // the length of the header and the whole lines
    bool tornTail = false;       // a last line cut short was left out
};

// The 16 lower-case hex digits of a hash or a random state.
std::string hex16(std::uint64_t value);

class BattleLog {
public:
    BattleLog() = default;
    // Stops recording and closes the file (a command still playing out is not written).
    ~BattleLog();
    BattleLog(const BattleLog&) = delete;
    BattleLog& operator=(const BattleLog&) = delete;

    // The running battle's log in a save folder: DIR/battle.json.
    static std::string pathIn(const std::string& saveDir);

    // Reads a log. A last line cut short (no line end) is left out with one warning line; any
    // other fault (no header, a line that is not a command line, commands out of order) is one
    // error naming the file and the line.
    static Loaded<BattleLogData> load(const std::string& path);

    // Starts a new log at path holding only the header (written whole, in place of any old
    // log), open for appending.
    LoadStatus create(const std::string& path, const BattleLogHeader& header);
    // Opens the log that was read as data for appending: a torn last line is cut off first.
    LoadStatus reopen(const std::string& path, const BattleLogData& data);
    // Appends one command line; it is on the disk when this returns. A line that cannot be
    // written is taken back whole (the recording then writes no more: the log would have a gap).
    LoadStatus append(const BattleLogEntry& entry);
    // Stops recording and closes the file.
    void close();
    // Closes and deletes the log (the battle is over: nothing to resume).
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Commands in the file.
    std::size_t commandCount() const { return count_; }
    // The state hash written with the last command; none before the first.
    std::optional<std::uint64_t> lastHash() const { return lastHash_; }

    // Appends every command of the battle in session from now on (the battle manager's command
    // hook and the session's end of frame). Stop recording (or destroy the log) before the
    // session goes.
    void record(BattleSession& session);
    void stopRecording();
    bool recording() const { return session_ != nullptr; }
    // Writes the command being played out now, with the state as it is (recording only).
    void writePending();
    bool hasPending() const { return pending_.has_value(); }
    // Told after each command line the recording has written (the state is the one it hashed).
    std::function<void(const BattleLogEntry&)> onWritten;

private:
    void commandGiven(const CommandMessage& c, bool computerStep);
    void frameEnded();

    int fd_ = -1;
    std::string path_;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;  // the length of the whole lines written
    std::optional<std::uint64_t> lastHash_;
    BattleSession* session_ = nullptr;
    std::optional<BattleLogEntry> pending_;
    bool writeFailed_ = false;
};

}  // namespace gw
