// Computer-against-computer battles through the simulator program: they run by themselves,
// keep the battle's invariants and replay identically for a level and seed.
#include <gtest/gtest.h>

#include "tests/tools/SimRunner.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using gw::test::runSim;
using Result = gw::test::SimResult;

// The prefix keeps these files apart from those other tests create through simTempPath.
std::string tempPath(const std::string& name) { return gw::test::simTempPath("battle_" + name); }

// Binary mode keeps line ends as they are, so comparing two results compares bytes. A file that
// cannot be opened gives an empty text.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The report without the measured thinking times.
nlohmann::json withoutTimes(nlohmann::json j) {
    // The report was passed by value, so the caller's copy keeps its times. They depend on the
    // machine's load and would differ between two equal battles.
    for (auto& side : j["sides"]) {
        side.erase("thinkMsTotal");
        side.erase("thinkMsMax");
        side.erase("thinkMsPerUnit");
        for (auto& t : side["turns"]) t.erase("thinkMs");
    }
    return j;
}

TEST(BattleProgram, LevelsOneAndTwoRunWithTheChecks) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Result r = runSim("battle --level " + std::to_string(level) + " --seed 3 --max-rounds 8 --check --json");
        ASSERT_EQ(r.status, 0) << r.out;
        auto j = nlohmann::json::parse(r.out);
        // The limit ends the battle, hence no winner. A round is the turn of one side, so 8 rounds
        // are 4 turns each.
        EXPECT_EQ(j["rounds"], 8);
        EXPECT_EQ(j["winner"], "undecided");
        ASSERT_EQ(j["sides"].size(), 2u);
        EXPECT_EQ(j["sides"][0]["owner"], "Friendly");
        EXPECT_EQ(j["sides"][1]["owner"], "Enemy");
        // Each side played its four turns, and the kills of one are the deaths of the other.
        EXPECT_EQ(j["sides"][0]["turns"].size(), 4u);
        EXPECT_EQ(j["sides"][1]["turns"].size(), 4u);
        EXPECT_EQ(j["sides"][0]["kills"], j["sides"][1]["deaths"]);
    }
}

// Two separate runs of the program must agree in both the dump and the report.
TEST(BattleProgram, SameLevelAndSeedGiveTheSameBattle) {
    const std::string a = tempPath("a.json"), b = tempPath("b.json");
    Result ra = runSim("battle --level 2 --seed 11 --max-rounds 6 --json --dump " + a);
    Result rb = runSim("battle --level 2 --seed 11 --max-rounds 6 --json --dump " + b);
    ASSERT_EQ(ra.status, 0) << ra.out;
    ASSERT_EQ(rb.status, 0) << rb.out;
    EXPECT_EQ(readText(a), readText(b));
    // Two missing dumps would also compare as equal, so one must hold something.
    EXPECT_FALSE(readText(a).empty());
    EXPECT_EQ(withoutTimes(nlohmann::json::parse(ra.out)), withoutTimes(nlohmann::json::parse(rb.out)));
}

TEST(BattleProgram, TextReportAndErrors) {
    Result r = runSim("battle --level 1 --max-rounds 2");
    ASSERT_EQ(r.status, 0) << r.out;
    // The command names no seed; the report shows the default, 1.
    EXPECT_NE(r.out.find("level 1  seed 1  rounds 2 of 2  winner undecided"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Friendly"), std::string::npos);
    Result missing = runSim("battle --level 999");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("no such level (999)"), std::string::npos) << missing.out;
    // Leaving out the level is an error with the same status as an unknown one.
    EXPECT_EQ(runSim("battle").status, 2);
}

}  // namespace
