// A battle survives the game being killed at any moment: a writer process appends commands to
// the battle log and, after each, stores the count in the settings, as fast as it can, and is
// killed (SIGKILL) at random moments, many times; after every kill both files load, the log
// whole but maybe for a torn last line, the store one whole version, and they agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "session/BattleLog.h"
#include "tests/KillAtRandom.h"
#include "tests/ProcessState.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

// Command k of the writer: a unit's walk, its hashes and random states made from k.
BattleLogEntry entry(std::size_t k) {
    BattleLogEntry e;
    e.command = CommandMessage{MessageType::Attack,
                               "100004:" + std::to_string(k),
                               "110005:5",
                               {{static_cast<int>(k % 7), 1, 0}, {0, 1, 0}, {0, 0, 0}},
                               {2, 0, 0}};
    e.actorCrit = k % 3 == 0;
    e.rng = k * 0x9E3779B97F4A7C15ull;
    e.rngAfter = e.rng + 1;
    e.hash = ~k;
    return e;
}

// The writer: goes on with the log (its torn last line cut off) and the store where the last
// kill left them: command k appended, then "logged" = k + 1 stored. Never returns.
[[noreturn]] void writeForever(const std::string& dir, int readyFd) {
    Log::setQuiet(true);
    Settings& s = Settings::Instance();
    s.reset();
    if (!s.open(dir)) ::_exit(3);
    const std::string path = BattleLog::pathIn(dir);
    auto data = BattleLog::load(path);
    if (!data) ::_exit(6);
    BattleLog log;
    if (log.reopen(path, *data)) ::_exit(7);
    std::size_t k = data->entries.size();
    if (s.getInt("logged") != static_cast<int>(k)) s.setInt("logged", static_cast<int>(k));
    test::writerReady(readyFd);
    for (;; ++k) {
        if (log.append(entry(k))) ::_exit(8);
        s.setInt("logged", static_cast<int>(k + 1));
    }
}

TEST(BattleLogCrashTest, AKillAtAnyMomentLeavesALogAndAStoreThatLoadAndAgree) {
    test::resetProcessState();
    const fs::path dir = fs::temp_directory_path() / ("gridwar-logcrash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = BattleLog::pathIn(dir.string());
    {
        BattleLogHeader header;
        header.level = 2;
        header.map = "maps/level2.tmx";
        BattleLog log;
        ASSERT_EQ(log.create(path, header), std::nullopt);
    }

    std::size_t lastCount = 0;
    int torn = 0, grew = 0;
    constexpr int kKills = 150;
    const auto writer = [&dir](int readyFd) { writeForever(dir.string(), readyFd); };
    test::killRepeatedly(kKills, 20261225, 8000, writer, [&](int kill, bool& gotOn) {
        Log::setQuiet(true);
        Log::startCapture();
        Settings& s = Settings::Instance();
        ASSERT_TRUE(s.open(dir.string()));
        auto data = BattleLog::load(path);
        const auto lines = Log::stopCapture();
        Log::setQuiet(false);
        ASSERT_TRUE(data.ok()) << "kill " << kill << ": " << data.error().message();
        ASSERT_FALSE(fs::exists(dir / "settings.json.bad")) << "kill " << kill;
        // At most the one warning of a torn last line.
        ASSERT_LE(lines.size(), data->tornTail ? 1u : 0u) << "kill " << kill << ": " << lines.front().text;
        torn += data->tornTail ? 1 : 0;

        // Every command whole and in order; nothing lost; the store is at most one behind.
        const std::size_t n = data->entries.size();
        ASSERT_GE(n, lastCount) << "kill " << kill << ": commands were lost";
        for (std::size_t k = 0; k < n; ++k) {
            const BattleLogEntry& e = data->entries[k];
            const BattleLogEntry want = entry(k);
            ASSERT_EQ(e.command.warActor, want.command.warActor) << "kill " << kill << ", command " << k;
            ASSERT_EQ(e.command.path, want.command.path) << "kill " << kill << ", command " << k;
            ASSERT_EQ(e.hash, want.hash) << "kill " << kill << ", command " << k;
            ASSERT_EQ(e.rng, want.rng) << "kill " << kill << ", command " << k;
            ASSERT_EQ(e.actorCrit, want.actorCrit) << "kill " << kill << ", command " << k;
        }
        const int logged = s.getInt("logged", 0);
        ASSERT_TRUE(logged == static_cast<int>(n) || logged + 1 == static_cast<int>(n))
            << "kill " << kill << ": the store says " << logged << ", the log holds " << n;
        gotOn = n > lastCount;
        if (gotOn) ++grew;
        lastCount = n;
        s.reset();
    });
    if (HasFatalFailure()) return;
    // The kills landed while the writer was making progress (how many cut a line short is noted).
    EXPECT_GT(grew, kKills / 2);
    EXPECT_GT(lastCount, static_cast<std::size_t>(kKills / 4));
    RecordProperty("tornLastLines", torn);
    test::resetProcessState();
    fs::remove_all(dir);
}

TEST(BattleLogCrashTest, ALineTheDiskRefusesIsTakenBackWhole) {
    test::resetProcessState();
    const fs::path dir = fs::temp_directory_path() / ("gridwar-logfull-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = BattleLog::pathIn(dir.string());
    {
        BattleLog log;
        BattleLogHeader header;
        header.map = "maps/level1.tmx";
        ASSERT_EQ(log.create(path, header), std::nullopt);
    }
    const std::uintmax_t headerBytes = fs::file_size(path);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A disk that is full half way through the third line (a line is some 200 bytes).
        std::signal(SIGXFSZ, SIG_IGN);
        auto data = BattleLog::load(path);
        BattleLog log;
        if (!data || log.reopen(path, *data)) ::_exit(3);
        const rlim_t limit = static_cast<rlim_t>(headerBytes + 500);
        struct rlimit r {
            limit, limit
        };
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(4);
        for (std::size_t k = 0; k < 10; ++k)
            if (log.append(entry(k))) ::_exit(k == 0 ? 5 : 0);
        ::_exit(6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Log::setQuiet(true);
    Log::startCapture();
    auto data = BattleLog::load(path);
    const auto lines = Log::stopCapture();
    Log::setQuiet(false);
    ASSERT_TRUE(data.ok()) << data.error().message();
    EXPECT_TRUE(lines.empty()) << lines.front().text;
    EXPECT_FALSE(data->tornTail);
    EXPECT_EQ(data->entries.size(), 2u);
    EXPECT_EQ(fs::file_size(path), data->wholeBytes);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gw
