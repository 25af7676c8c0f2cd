// The stored progress survives the game being killed at any moment: a writer process changes the
// store as fast as it can through the progression setters and is killed (SIGKILL) at random
// moments, many times; after every kill the store loads whole, with the old or the new values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "battle/GameManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "tests/KillAtRandom.h"
#include "tests/ProcessState.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

// A text that makes each version of the file some tens of kilobytes, so a kill often lands
// in the middle of writing one.
std::string padding(int n) { return std::string(40000, static_cast<char>('a' + n % 26)); }

// The writer: each round n stores gold n, then stamina, then the refill time n, then a long
// text made from n, one step after the other; every step rewrites the whole store. It carries on
// from the first step of the stored round that a kill cut short. Never returns.
[[noreturn]] void writeForever(const std::string& dir, int readyFd) {
    Log::setQuiet(true);
    Settings::Instance().reset();
    if (!Settings::Instance().open(dir)) ::_exit(3);
    GameManager::resetInstance();
    GameManager& gm = GameManager::Instance();
    Settings& s = Settings::Instance();
    const int g = gm.GoldNum();
    int64_t step = int64_t{g} * 4 + 1;
    if (s.getInt("_tiLiNum") == g % 100) ++step;
    if (step == int64_t{g} * 4 + 2 && s.getInt("_tiliTime") == g) ++step;
    if (step == int64_t{g} * 4 + 3 && s.getString("pad") == padding(g)) ++step;
    test::writerReady(readyFd);
    for (;; ++step) {
        const int n = static_cast<int>(step / 4);
        switch (step % 4) {
            case 0: gm.setGoldNum(n); break;
            case 1: gm.setTiLiNum(n % 100); break;
            case 2: gm.setTiLiTime(n); break;
            default: s.setString("pad", padding(n)); break;
        }
    }
}

struct Snapshot {
    int gold = 0;
    int stamina = 0;
    int tiliTime = 0;
    std::string pad;
};

TEST(SettingsCrashTest, AKillAtAnyMomentLeavesTheOldOrTheNewStoreNeverABrokenOne) {
    test::resetProcessState();
    const fs::path dir = fs::temp_directory_path() / ("gridwar-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        // A first whole version: one finished round.
        ASSERT_TRUE(Settings::Instance().open(dir.string()));
        GameManager& gm = GameManager::Instance();
        gm.setGoldNum(100);
        gm.setTiLiNum(0);
        gm.setTiLiTime(100);
        Settings::Instance().setString("pad", padding(100));
        GameManager::resetInstance();
        Settings::Instance().reset();
    }

    int lastGold = 100, changed = 0;
    std::string lastVersion;
    constexpr int kKills = 200;
    const auto writer = [&dir](int readyFd) { writeForever(dir.string(), readyFd); };
    test::killRepeatedly(kKills, 20261224, 15000, writer, [&](int kill, bool& gotOn) {
        // The store loads as it is: no warning, nothing set aside.
        Log::setQuiet(true);
        Log::startCapture();
        Settings& s = Settings::Instance();
        ASSERT_TRUE(s.open(dir.string()));
        const auto lines = Log::stopCapture();
        Log::setQuiet(false);
        ASSERT_TRUE(lines.empty()) << "kill " << kill << ": " << lines.front().text;
        ASSERT_FALSE(fs::exists(dir / "settings.json.bad")) << "kill " << kill;

        // One whole version: the changes of a round appear in order, none without the ones before.
        Snapshot v{s.getInt("_goldNum", -1), s.getInt("_tiLiNum", -1), s.getInt("_tiliTime", -1), s.getString("pad")};
        const int g = v.gold;
        ASSERT_GE(g, lastGold) << "kill " << kill << ": progress went back";
        const bool staminaNew = v.stamina == g % 100;
        const bool timeNew = v.tiliTime == g;
        const bool padNew = v.pad == padding(g);
        ASSERT_TRUE(staminaNew || v.stamina == (g - 1) % 100) << "kill " << kill << ": stamina " << v.stamina;
        ASSERT_TRUE(timeNew || v.tiliTime == g - 1) << "kill " << kill << ": time " << v.tiliTime;
        ASSERT_TRUE(padNew || v.pad == padding(g - 1)) << "kill " << kill;
        ASSERT_TRUE((!timeNew || staminaNew) && (!padNew || timeNew)) << "kill " << kill << ": out of order";
        const std::string version = std::to_string(g) + "/" + std::to_string(v.stamina) + "/" +
                                    std::to_string(v.tiliTime) + "/" + v.pad.substr(0, 1);
        gotOn = version != lastVersion;
        if (gotOn) ++changed;
        lastVersion = version;
        lastGold = g;
        s.reset();
    });
    if (HasFatalFailure()) return;
    // The kills landed while the writer was making progress, not only before it began.
    EXPECT_GT(changed, kKills / 2);
    EXPECT_GT(lastGold, 100 + kKills / 8);
    test::resetProcessState();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gw
