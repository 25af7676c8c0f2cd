// The campaign progress kept on the device: defaults, the setters' limits, what reaches the store,
// unlocking, the stamina refill with its timer, and the device id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "common/Utils.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "tests/ProcessState.h"
#include "tests/tools/SimRunner.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

constexpr int64_t kNow = 1'800'000'000;  // 2027-01-15, a time the test clock is stopped at

// 32 upper-case hexadecimal digits.
bool isMd5Text(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class ProgressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gridwar-progress-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        test::resetProcessState();
        Utils::setClock(kNow);
        launch();
    }
    void TearDown() override {
        test::resetProcessState();
        fs::remove_all(dir);
    }
    // A new launch of the game on the same save folder: the store is read again and the battle
    // manager reads its progress from it.
    GameManager& launch() {
        GameManager::resetInstance();
        Settings::Instance().reset();
        EXPECT_TRUE(Settings::Instance().open(dir.string()));
        return GameManager::Instance();
    }
    nlohmann::json stored() const {
        auto text = Resources::readFile((dir / "settings.json").string());
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    void writeStore(const nlohmann::json& doc) {
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json") << doc.dump();
    }
    fs::path dir;
};

TEST_F(ProgressionTest, AFreshDeviceStartsFromTheDefaultsAndEveryChangeOutlivesTheLaunch) {
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.CurrentLv(), 1);
    EXPECT_EQ(gm.GoldNum(), 100);
    EXPECT_EQ(gm.TiLiNum(), 20);
    EXPECT_EQ(gm._tiliTime, 0);
    EXPECT_EQ(gm._liXianTime, kNow);  // never seen: now
    EXPECT_EQ(gm.getTiLiTime(), 0);
    EXPECT_EQ(gm.getLiXianTime(), 0);
    EXPECT_TRUE(isMd5Text(gm.DeviceUuid())) << gm.DeviceUuid();
    // Only the device id is written by reading; the numbers are written when they change.
    EXPECT_EQ(stored(), (nlohmann::json{{"game_uuid", gm.DeviceUuid()}}));

    const std::string uuid = gm.DeviceUuid();
    gm.setCurrentLv(2);
    gm.setGoldNum(101);
    gm.setTiLiNum(19);
    gm.setTiLiTime(kNow + 300);
    gm.setLiXianTime(kNow - 5);
    EXPECT_EQ(stored(), (nlohmann::json{{"_currentLv", 2},
                                        {"_goldNum", 101},
                                        {"_tiLiNum", 19},
                                        {"_tiliTime", kNow + 300},
                                        {"LiXianTime", kNow - 5},
                                        {"game_uuid", uuid}}));

    Utils::advanceClock(100);
    GameManager& again = launch();
    EXPECT_EQ(again.CurrentLv(), 2);
    EXPECT_EQ(again.GoldNum(), 101);
    EXPECT_EQ(again.TiLiNum(), 19);
    EXPECT_EQ(again.getTiLiTime(), 200);
    EXPECT_EQ(again.getLiXianTime(), 105);
    EXPECT_EQ(again.DeviceUuid(), uuid);
}

TEST_F(ProgressionTest, SettersKeepToTheirLimits) {
    struct Case {
        int start;  // the value before
        int set;
        int expected;
    };
    const Case stamina[] = {
        {20, 99, 99},
        {20, 100, 99},
        {20, 5000, 99},
        {20, 0, 0},
    };
    const Case gold[] = {
        {100, 9999999, 9999999},
        {100, 10000000, 9999999},
        {100, 2147483647, 9999999},
    };
    const Case level[] = {
        {1, 2, 2},    {1, 3, 1},     // two above: ignored
        {5, 5, 5},    {5, 4, 5},     // only the next one
        {53, 54, 54}, {54, 55, 54},  // the last level is 54
    };
    GameManager& gm = GameManager::Instance();
    for (const Case& c : stamina) {
        gm._tiLiNum = c.start;
        gm.setTiLiNum(c.set);
        EXPECT_EQ(gm.TiLiNum(), c.expected) << c.set;
        EXPECT_EQ(stored()["_tiLiNum"], c.expected) << c.set;
    }
    for (const Case& c : gold) {
        gm._goldNum = c.start;
        gm.setGoldNum(c.set);
        EXPECT_EQ(gm.GoldNum(), c.expected) << c.set;
        EXPECT_EQ(stored()["_goldNum"], c.expected) << c.set;
    }
    for (const Case& c : level) {
        Settings::Instance().deleteKey("_currentLv");
        gm._currentLv = c.start;
        gm.setCurrentLv(c.set);
        EXPECT_EQ(gm.CurrentLv(), c.expected) << c.start << " -> " << c.set;
        // An ignored value is not written either.
        EXPECT_EQ(stored().contains("_currentLv"), c.expected != c.start) << c.start << " -> " << c.set;
    }
}

TEST_F(ProgressionTest, TimesAreStoredAsTheirLow32BitsAndReadBackWhole) {
    struct Case {
        int64_t now;
        int64_t time;
        int64_t stored;  // what the file holds
    };
    constexpr int64_t k2pow31 = int64_t{1} << 31, k2pow32 = int64_t{1} << 32;
    const Case cases[] = {
        {kNow, kNow + 300, kNow + 300},
        {kNow, 1000, 1000},
        // Past 2038 the low 32 bits read as a negative number, and past 2106 they wrap; the
        // whole time still comes back.
        {k2pow31 + 50, k2pow31 + 100, 100 - k2pow31},
        {k2pow32 - 100, k2pow32 + 200, 200},
        {k2pow32 + 50, k2pow32 + 350, 350},
        {k2pow32 + 50, k2pow32 - 7200, -7200},
    };
    for (const Case& c : cases) {
        Utils::setClock(c.now);
        GameManager& gm = launch();
        gm.setTiLiTime(c.time);
        gm.setLiXianTime(c.time);
        EXPECT_EQ(stored()["_tiliTime"], c.stored) << c.time;
        EXPECT_EQ(stored()["LiXianTime"], c.stored) << c.time;
        GameManager& again = launch();
        EXPECT_EQ(again._tiliTime, c.time) << c.time;
        EXPECT_EQ(again._liXianTime, c.time) << c.time;
        EXPECT_EQ(again.getTiLiTime(), std::max<int64_t>(0, c.time - c.now)) << c.time;
        EXPECT_EQ(again.getLiXianTime(), c.now - c.time) << c.time;
    }
    // 0 stays "no point scheduled" at any time.
    Utils::setClock(k2pow32 + 50);
    GameManager& gm = launch();
    gm.setTiLiTime(0);
    EXPECT_EQ(launch()._tiliTime, 0);
}

TEST_F(ProgressionTest, StoredValuesOutsideTheLimitsAreClampedWithOneWarningEach) {
    writeStore({{"_currentLv", 80}, {"_goldNum", 123456789}, {"_tiLiNum", -3}, {"game_uuid", "ABC"}});
    Log::setQuiet(true);
    Log::startCapture();
    GameManager& gm = launch();
    auto lines = Log::stopCapture();
    EXPECT_EQ(gm.CurrentLv(), 54);
    EXPECT_EQ(gm.GoldNum(), 9999999);
    EXPECT_EQ(gm.TiLiNum(), 0);
    EXPECT_EQ(gm.DeviceUuid(), "ABC");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "settings: _currentLv 80 is out of range; 54 is used");
    EXPECT_EQ(lines[1].text, "settings: _tiLiNum -3 is out of range; 0 is used");
    EXPECT_EQ(lines[2].text, "settings: _goldNum 123456789 is out of range; 9999999 is used");

    // A damaged store: set aside, and the defaults (a new device id too).
    fs::remove(dir / "settings.json.bad");
    std::ofstream(dir / "settings.json") << "{\"_goldNum\": 5000,";
    Log::startCapture();
    GameManager& fresh = launch();
    lines = Log::stopCapture();
    EXPECT_EQ(fresh.GoldNum(), 100);
    EXPECT_EQ(fresh.CurrentLv(), 1);
    EXPECT_TRUE(fs::exists(dir / "settings.json.bad"));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ProgressionTest, EndingTheFrontierLevelUnlocksTheNextWhoeverWon) {
    struct Case {
        int currentLv;
        int played;
        Ownner winner;
        int expected;
    };
    const Case cases[] = {
        {3, 3, Ownner::Friendly, 4},
        {3, 3, Ownner::Enemy, 4},     // a lost frontier battle unlocks too
        {3, 2, Ownner::Friendly, 3},  // replaying an older level unlocks nothing
        {54, 54, Ownner::Friendly, 54},
    };
    for (const Case& c : cases) {
        writeStore({{"_currentLv", c.currentLv}});
        GameManager& gm = launch();
        gm._currentPlayIdx = c.played;
        gm.gameWin(c.winner);
        EXPECT_EQ(gm.CurrentLv(), c.expected) << c.played;
        EXPECT_EQ(launch().CurrentLv(), c.expected) << c.played;
    }
}

TEST_F(ProgressionTest, TheAwayRewardPaysAPointPerPeriodUpToTheCeiling) {
    struct Case {
        int stamina;
        int64_t away;  // seconds since the panel was last seen
        int expected;
    };
    const Case cases[] = {
        {19, 20 * 60, 20},  // 4 points due, but the ceiling is 20
        {10, 20 * 60, 14},
        {10, 299, 10},
        {10, 300, 11},
        {20, 100000, 20},
        {25, 100000, 25},  // above the ceiling through rewards: kept
        {5, -600, 5},      // the clock went back
        {0, int64_t{1} << 40, 20},
    };
    GameManager& gm = GameManager::Instance();
    for (const Case& c : cases) {
        gm._tiLiNum = c.stamina;
        gm._liXianTime = kNow - c.away;
        gm.applyAwayTiLi(20);
        EXPECT_EQ(gm.TiLiNum(), c.expected) << c.stamina << " away " << c.away;
    }
}

TEST_F(ProgressionTest, ThePointTimerPaysDuePointsAndCountsDownToTheNext) {
    GameManager& gm = GameManager::Instance();
    gm.setTiLiNum(17);
    // None scheduled: a point at once, the next one 300 s later.
    GameManager::TiLiTimer t = gm.updateTiLiTimer(20);
    EXPECT_TRUE(t.shown);
    EXPECT_EQ(t.text, "00:00");
    EXPECT_EQ(gm.TiLiNum(), 18);
    EXPECT_EQ(gm._tiliTime, kNow + 300);
    EXPECT_EQ(stored()["_tiliTime"], kNow + 300);

    Utils::advanceClock(175);
    t = gm.updateTiLiTimer(20);
    EXPECT_EQ(t.remaining, 125);
    EXPECT_EQ(t.text, "02:05");
    EXPECT_EQ(gm.TiLiNum(), 18);

    Utils::advanceClock(125);
    t = gm.updateTiLiTimer(20);
    EXPECT_EQ(gm.TiLiNum(), 19);
    EXPECT_EQ(gm._tiliTime, kNow + 600);
    t = gm.updateTiLiTimer(20);
    EXPECT_EQ(t.text, "05:00");
    EXPECT_EQ(gm.TiLiNum(), 19);

    // At the ceiling the timer hides and nothing is paid, however long it runs.
    Utils::advanceClock(300);
    gm.updateTiLiTimer(20);
    EXPECT_EQ(gm.TiLiNum(), 20);
    Utils::advanceClock(3000);
    EXPECT_FALSE(gm.updateTiLiTimer(20).shown);
    EXPECT_EQ(gm.TiLiNum(), 20);
    gm.setTiLiNum(25);  // a win reward goes above the ceiling; refills never do
    EXPECT_FALSE(gm.updateTiLiTimer(20).shown);
    EXPECT_EQ(gm.TiLiNum(), 25);

    // Stamina spent long after it reached the ceiling gets its first point back at once.
    gm.setTiLiNum(18);
    t = gm.updateTiLiTimer(20);
    EXPECT_EQ(gm.TiLiNum(), 19);
    EXPECT_EQ(gm._tiliTime, Utils::getTime() + 300);
}

TEST(ProgressionText, TheTimerReadsMinutesAndSecondsInTwoDigits) {
    const std::pair<int64_t, const char*> cases[] = {
        {125, "02:05"}, {0, "00:00"}, {59, "00:59"}, {300, "05:00"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(GameManager::tiLiTimeText(seconds), text) << seconds;
}

TEST(DeviceId, TheMd5IsUpperCaseHexOfTheTextsBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"隐藏", "DCE5379CB978A8259ECFCA8F08F00817"},
    };
    for (const auto& [text, md5] : cases) EXPECT_EQ(Utils::GetMD5(text), md5) << text;
}

TEST(DeviceId, ComesFromTheMachineIdElseARandomIdAndIsKeptOnceMade) {
    const fs::path file = fs::path(testing::TempDir()) / ("machine-id-" + std::to_string(::getpid()));
    std::string kept;
    int saves = 0;
    Utils::DeviceIdStore store{[&] { return kept; }, [&](const std::string& id) { kept = id, ++saves; }};

    std::ofstream(file) << "0123456789abcdef0123456789abcdef\n";
    EXPECT_EQ(Utils::getDeviceUUID(store, file.string()), "68ADAACAF23AF3AD5940419220EAC359");
    EXPECT_EQ(kept, "68ADAACAF23AF3AD5940419220EAC359");
    // Once kept it is used as it is, whatever the device says later.
    std::ofstream(file) << "ffffffffffffffffffffffffffffffff\n";
    EXPECT_EQ(Utils::getDeviceUUID(store, file.string()), "68ADAACAF23AF3AD5940419220EAC359");
    EXPECT_EQ(saves, 1);

    // No identifier on the device (missing or blank file): a random one, different each device.
    for (bool blank : {false, true}) {
        fs::remove(file);
        if (blank) std::ofstream(file) << "  \n";
        kept.clear();
        const std::string a = Utils::getDeviceUUID(store, file.string());
        kept.clear();
        const std::string b = Utils::getDeviceUUID(store, file.string());
        EXPECT_TRUE(isMd5Text(a)) << a;
        EXPECT_NE(a, b);
        EXPECT_EQ(kept, b);
    }
    fs::remove(file);
}

// The simulator's battles use no stored settings: a whole campaign level, won and so unlocking
// the next, leaves no save folder behind.
TEST(Progression, SimulatorRunsKeepNoProgress) {
    const fs::path data = test::simTempPath("xdg-data");
    fs::create_directories(data);
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    test::SimResult r = test::runSim("campaign --levels 1-1 --seed 1");
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_empty(data)) << r.out;
}

}  // namespace
}  // namespace gw
