/*
 * Records a running battle as one JSON line per command and reads such a file back, checking each
 * line. Hooks set by record() lead to commandGiven(), which holds the command in pending_ with the
 * random state before it. A settled frame, the next command or stopRecording() then has
 * writePending() add the state after it and hand the entry to append(). bytes_, count_ and
 * lastHash_ describe the whole lines in the file and advance together once a line is synced.
 * Writing needs create(), or load() followed by reopen(), first.
 */
#include "session/BattleLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "platform/DurableFile.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "scripting/TaskManager.h"
#include "session/BattleSession.h"
#include "units/WarActor.h"

namespace fs = std::filesystem;

namespace gw {

namespace {

constexpr int kFormat = 1;  // the header's "battleLog": the version of this layout

// Takes exactly 16 hex digits, which fill 64 bits, so the value cannot overflow. The end pointer
// is checked too, because from_chars stops without an error at the first character that is no
// digit.
std::optional<std::uint64_t> parseHex16(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 16) return std::nullopt;
    std::uint64_t out = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return out;
}

// Unit commands carry the critical flags; purchases, ends of turn and the computer's steps do not.
bool hasCrit(const BattleLogEntry& e) {
    // entryLine() writes "crit" and load() demands it by this same test, so a change here also
    // changes which existing logs can be read.
    return !e.computerStep && e.command.type != MessageType::RoundEnd && e.command.type != MessageType::BuildActor;
}

// An empty id, an id that no actor has and an actor that is not a WarActor all give false; the
// isWarActor() test is what makes the cast valid.
bool critFlag(const std::string& uuid) {
    Actor* a = uuid.empty() ? nullptr : GameManager::Instance().getActorByUUID(uuid);
    return a && a->isWarActor() && static_cast<WarActor*>(a)->_isCrit;
}

std::string headerLine(const BattleLogHeader& h) {
    nlohmann::ordered_json j;
    j["battleLog"] = kFormat;
    j["level"] = h.level;
    j["map"] = h.map;
    j["seed"] = h.seed;
    j["heroes"] = nlohmann::ordered_json::array();
    for (Hero hero : h.heroes) j["heroes"].push_back(toString(hero));
    j["personPlaysFriendly"] = h.personPlaysFriendly;
    return j.dump() + "\n";
}

// The command's own fields lie flat beside the log's, so parseCommandMessage() can read the same
// line. "step" and "turnChanging" are written only when true, and load() takes their absence as
// false.
std::string entryLine(std::size_t index, const BattleLogEntry& e) {
    nlohmann::ordered_json j;
    j["n"] = index;
    const nlohmann::ordered_json command = commandJson(e.command);
    for (const auto& [key, value] : command.items()) j[key] = value;
    if (e.computerStep) j["step"] = true;
    if (hasCrit(e)) j["crit"] = {e.actorCrit, e.targetCrit};
    j["rng"] = hex16(e.rng);
    j["rngAfter"] = hex16(e.rngAfter);
    j["hash"] = hex16(e.hash);
    if (e.turnChanging) j["turnChanging"] = true;
    return j.dump() + "\n";
}

// The header from its line's document; the fault otherwise.
std::optional<std::string> readHeader(const nlohmann::json& j, BattleLogHeader& h) {
    if (!j.is_object()) return "the header must be an object";
    auto format = j.find("battleLog");
    if (format == j.end() || !format->is_number_integer())
        return std::string("the first line is not a battle log header (no \"battleLog\")");
    // The version is checked before the other fields, so a log of another layout is reported as
    // such and not as one with a bad field.
    if (format->get<long long>() != kFormat)
        return "battle log version " + std::to_string(format->get<long long>()) + " is not " + std::to_string(kFormat);
    auto level = j.find("level");
    // The range is tested on the 64-bit value, before the narrowing to int: -1 and 1000000 pass,
    // while 1000001 is refused.
    if (level == j.end() || !level->is_number_integer() || level->get<long long>() < -1 ||
        level->get<long long>() > 1000000)
        return std::string("\"level\" must be a level number (or -1)");
    h.level = level->get<int>();
    auto map = j.find("map");
    if (map == j.end() || !map->is_string() || map->get_ref<const std::string&>().empty())
        return std::string("\"map\" must name the level file");
    h.map = map->get<std::string>();
    auto seed = j.find("seed");
    // The JSON parser marks whole numbers without a minus sign as unsigned, so -1 and 1.5 both
    // fail here and the full 64-bit range is accepted.
    if (seed == j.end() || !seed->is_number_unsigned()) return std::string("\"seed\" must be a whole number");
    h.seed = seed->get<std::uint64_t>();
    auto heroes = j.find("heroes");
    if (heroes == j.end() || !heroes->is_array() || heroes->size() > 8)
        return std::string("\"heroes\" must be a list of heroes");
    for (const auto& name : *heroes) {
        Hero hero{};
        if (!name.is_string() || !parseHero(name.get_ref<const std::string&>().c_str(), hero))
            return "\"heroes\": " + jsonExcerpt(name) + " is not a hero";
        h.heroes.push_back(hero);
    }
    auto person = j.find("personPlaysFriendly");
    if (person == j.end() || !person->is_boolean()) return std::string("\"personPlaysFriendly\" must be true or false");
    h.personPlaysFriendly = person->get<bool>();
    return std::nullopt;
}

LoadError fileError(const std::string& path, const std::string& why) { return LoadError{path, 0, "", why}; }

}  // namespace

std::string hex16(std::uint64_t value) {
    char buf[17];
    // Filled from the lowest digit backwards, always 16 places, so leading zeros stay: 255 gives
    // "00000000000000ff". parseHex16() relies on that fixed length.
    for (int i = 15; i >= 0; --i) {
        buf[i] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    }
    buf[16] = '\0';
    return buf;
}

BattleLogHeader BattleLogHeader::of(const BattleSession& session) {
    BattleLogHeader h;
    h.level = session.options().level;
    h.seed = session.options().seed;
    h.personPlaysFriendly = session.options().personPlaysFriendly;
    h.heroes = GameManager::Instance()._heroes;
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(session.mapPath(), ec);
    const fs::path data = fs::weakly_canonical(Resources::dataDir(), ec);
    // With data folder /g/data, the file /g/data/maps/a.json gives "maps/a.json", which is stored.
    // The file /g/b.json gives "../b.json", whose first part is "..", so the session's own path is
    // stored instead.
    const fs::path inside = file.lexically_relative(data);
    const bool underData = !inside.empty() && *inside.begin() != "..";
    h.map = underData ? inside.generic_string() : session.mapPath();
    return h;
}

std::string BattleLogHeader::mapFile() const {
    const fs::path p(map);
    return p.is_absolute() ? map : (fs::path(Resources::dataDir()) / p).string();
}

std::string BattleLog::pathIn(const std::string& saveDir) { return (fs::path(saveDir) / "battle.json").string(); }

// Goes through the text line by line, with at standing at the start of the line being read. It
// moves on only after a line has passed every check, so it ends as the length of the whole lines.
// With a header of 90 bytes, one command of 200 and 35 bytes of a torn line, wholeBytes is 290.
Loaded<BattleLogData> BattleLog::load(const std::string& path) {
    auto read = Resources::readLimited(path, limits::kBattleLogBytes);
    if (!read) return read.error();
    const std::string& text = *read;
    BattleLogData data;
    size_t at = 0;
    int lineNo = 0;
    while (at < text.size()) {
        ++lineNo;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            // The game stopped while it wrote this line: the commands before it stand.
            if (lineNo == 1) return LoadError{path, lineNo, "", "the header line is cut short"};
            data.tornTail = true;
            Log::warning("battle log: " + path + ":" + std::to_string(lineNo) +
                         ": the last line is cut short (the game stopped while writing it); it is left out");
            break;
        }
        std::string line = text.substr(at, end - at);
        auto parsed = parseJsonText(line, path, limits::kMessageBytes);
        if (!parsed) return LoadError{path, lineNo, "", parsed.error().what};
        if (lineNo == 1) {
            if (auto why = readHeader(parsed->doc, data.header)) return LoadError{path, lineNo, "", *why};
        } else {
            const nlohmann::json& j = parsed->doc;
            // The line is read a second time by the command parser, which therefore has to accept
            // the log's additional keys; those are taken from j below.
            auto command = parseCommandMessage(line, path);
            const std::size_t index = data.entries.size();
            if (!command)
                return LoadError{path, lineNo, "", "command " + std::to_string(index) + ": " + command.error().what};
            // The number must equal the count of entries read so far, which catches missing,
            // repeated and swapped lines: after commands 0 and 1 only 2 is accepted.
            auto n = j.find("n");
            if (n == j.end() || !n->is_number_unsigned() || n->get<std::uint64_t>() != index)
                return LoadError{path, lineNo, "", "\"n\" must be " + std::to_string(index) + " (commands in order)"};
            BattleLogEntry e;
            e.command = std::move(command.value());
            // "step" has to be read before "crit", because hasCrit() looks at computerStep to
            // decide whether the flags are required.
            if (auto step = j.find("step"); step != j.end()) {
                if (!step->is_boolean() || e.command.type == MessageType::RoundEnd ||
                    e.command.type == MessageType::BuildActor)
                    return LoadError{path, lineNo, "", "\"step\" must be true or false, on a Wait or a Skill"};
                e.computerStep = step->get<bool>();
            }
            if (auto changing = j.find("turnChanging"); changing != j.end()) {
                if (!changing->is_boolean())
                    return LoadError{path, lineNo, "", "\"turnChanging\" must be true or false"};
                e.turnChanging = changing->get<bool>();
            }
            if (hasCrit(e)) {
                auto crit = j.find("crit");
                if (crit == j.end() || !crit->is_array() || crit->size() != 2 || !(*crit)[0].is_boolean() ||
                    !(*crit)[1].is_boolean())
                    return LoadError{path, lineNo, "", "\"crit\" must be two flags [unit, target]"};
                e.actorCrit = (*crit)[0].get<bool>();
                e.targetCrit = (*crit)[1].get<bool>();
            }
            // All three values are required on each command line, computer steps included.
            for (auto [key, field] : {std::pair{"rng", &e.rng}, {"rngAfter", &e.rngAfter}, {"hash", &e.hash}}) {
                auto v = j.find(key);
                auto value = v == j.end() ? std::nullopt : parseHex16(*v);
                if (!value) return LoadError{path, lineNo, "", std::string("\"") + key + "\" must be 16 hex digits"};
                *field = *value;
            }
            data.entries.push_back(std::move(e));
        }
        at = end + 1;
    }
    if (lineNo == 0) return LoadError{path, 0, "", "the battle log is empty (no header)"};
    data.wholeBytes = at;
    return data;
}

BattleLog::~BattleLog() {
    // The hooks are removed here by hand because stopRecording() would write the pending command.
    // With session_ null, the stopRecording() inside close() returns at once.
    if (session_) {
        GameManager::Instance().onCommand = nullptr;
        GameManager::Instance().onComputerStep = nullptr;
        session_->afterFrame = nullptr;
        session_ = nullptr;
    }
    pending_.reset();
    close();
}

LoadStatus BattleLog::create(const std::string& path, const BattleLogHeader& header) {
    close();
    if (auto why = replaceFileDurably(path, headerLine(header))) return fileError(path, "cannot be written: " + *why);
    // There is no O_CREAT, as the file has just been written. O_APPEND puts each write at the
    // current end of the file, also after append() has truncated it.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) return fileError(path, std::string("cannot be opened for writing: ") + std::strerror(errno));
    path_ = path;
    // bytes_ starts as the length of the header line, the point to which a failed first append
    // cuts the file back.
    bytes_ = headerLine(header).size();
    count_ = 0;
    lastHash_.reset();
    writeFailed_ = false;
    return std::nullopt;
}

LoadStatus BattleLog::reopen(const std::string& path, const BattleLogData& data) {
    close();
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return fileError(path, std::string("cannot be opened for writing: ") + std::strerror(errno));
    // wholeBytes must come from a load() of this same file, since everything after it is cut off.
    // The descriptor stays in a local until this succeeds, so a failure leaves the log closed.
    if (data.tornTail && (::ftruncate(fd, static_cast<off_t>(data.wholeBytes)) != 0 || ::fdatasync(fd) != 0)) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return fileError(path, "the cut-short last line cannot be removed: " + why);
    }
    fd_ = fd;
    path_ = path;
    bytes_ = data.wholeBytes;
    count_ = data.entries.size();
    lastHash_.reset();
    // The hash of the last command read carries over, so lastHash() answers as if the recording
    // had never stopped; a log with only a header has none.
    if (!data.entries.empty()) lastHash_ = data.entries.back().hash;
    writeFailed_ = false;
    return std::nullopt;
}

LoadStatus BattleLog::append(const BattleLogEntry& entry) {
    if (fd_ < 0) return fileError(path_, "the battle log is not open");
    const std::string line = entryLine(count_, entry);
    // The counters below move only after the sync, so bytes_ stays a valid point to cut back to.
    // If bytes_ is 290 and 120 bytes of a line get out before an error, the file is cut from 410
    // back to 290.
    if (!writeAll(fd_, line) || ::fdatasync(fd_) != 0) {
        // The reason is saved first, because ftruncate and close may overwrite errno.
        const std::string why = std::strerror(errno);
        // What part of the line got out is taken back, so that the next line starts whole.
        if (::ftruncate(fd_, static_cast<off_t>(bytes_)) != 0) {
            ::close(fd_);
            // If the partial line cannot be removed the log is closed, so later appends return an
            // error and add nothing after the fragment.
            fd_ = -1;
        }
        return fileError(path_, "cannot be written: " + why);
    }
    bytes_ += line.size();
    ++count_;
    lastHash_ = entry.hash;
    durablyWritten();
    return std::nullopt;
}

void BattleLog::close() {
    // Recording stops while the file is still open, because stopRecording() may have one last
    // command to write.
    stopRecording();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void BattleLog::discard() {
    // Dropped before close(), which would otherwise write the pending command into a file about to
    // be deleted.
    pending_.reset();
    close();
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove(path_, ec);
        durablyWritten();
    }
    count_ = 0;
    lastHash_.reset();
}

void BattleLog::record(BattleSession& session) {
    // Ends any earlier recording first, writing its pending command while the old session is still
    // attached. The hooks set below capture this, so the log must stay alive until they are
    // removed.
    stopRecording();
    session_ = &session;
    GameManager::Instance().onCommand = [this](const CommandMessage& c) { commandGiven(c, false); };
    GameManager::Instance().onComputerStep = [this](const CommandMessage& c) { commandGiven(c, true); };
    session.afterFrame = [this] { frameEnded(); };
}

void BattleLog::stopRecording() {
    if (!session_) return;
    // The pending command is written with the state as it is now, even if it has not fully played
    // out; the turnChanging flag shows when that fell within a change of turn.
    writePending();
    GameManager::Instance().onCommand = nullptr;
    GameManager::Instance().onComputerStep = nullptr;
    session_->afterFrame = nullptr;
    session_ = nullptr;
}

void BattleLog::commandGiven(const CommandMessage& c, bool computerStep) {
    // The command before it has played out by now.
    writePending();
    // The critical flags and the random state are taken now, before the command acts and can
    // change them. The entry then waits in pending_ for its results.
    BattleLogEntry e;
    e.command = c;
    e.computerStep = computerStep;
    if (hasCrit(e)) {
        e.actorCrit = critFlag(c.warActor);
        e.targetCrit = critFlag(c.target);
    }
    e.rng = Random::Instance().state();
    pending_ = std::move(e);
}

void BattleLog::frameEnded() {
    // An unsettled battle leaves the command pending. Later frames try again, and the next command
    // writes it at the latest.
    if (!pending_ || !session_ || !session_->settled()) return;
    // A dialogue or an objective panel still open may yet change the battle when it closes.
    const TaskManager& tm = TaskManager::Instance();
    if (!tm.dialogues().empty() || !tm.tasks().empty()) return;
    writePending();
}

void BattleLog::writePending() {
    if (!pending_) return;
    // The entry is moved out and pending_ cleared before anything is written, so a call back into
    // writePending() from onWritten finds nothing and the line is not written twice.
    BattleLogEntry e = std::move(*pending_);
    pending_.reset();
    // After a line that could not be written the log would have a gap: it takes no more.
    if (writeFailed_) return;
    // These values describe the battle at this moment, so the call has to come before the next
    // command changes anything.
    e.rngAfter = Random::Instance().state();
    e.hash = stateDumpHash();
    e.turnChanging = GameManager::Instance().turnChanging();
    // onWritten is told only of lines that append() has put on the disk. After a failure
    // writeFailed_ stays set until create() or reopen() succeeds.
    if (auto err = append(e)) {
        // Said once: the battle goes on, it only cannot be resumed from here.
        writeFailed_ = true;
        Log::warning("battle log: " + err->message() + "; this battle cannot be resumed after a crash");
    } else if (onWritten) {
        onWritten(e);
    }
}

}  // namespace gw
