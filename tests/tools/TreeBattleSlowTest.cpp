// Whole battles played by behaviour trees on both sides through the simulator, with the
// battle's invariants checked after every command.
#include <gtest/gtest.h>

#include "tests/tools/SimRunner.h"

namespace gw {
namespace {

TEST(TreeBattleSlowTest, TreesPlayLevelsOneToTenWithoutABrokenInvariant) {
    for (int level = 1; level <= 10; ++level) {
        auto r = test::runSim("battle --level " + std::to_string(level) + " --seed 3 --max-rounds 40 --bt-ai --check");
        EXPECT_EQ(r.status, 0) << "level " << level << ": " << r.out;
        EXPECT_NE(r.out.find("level " + std::to_string(level)), std::string::npos) << r.out;
    }
}

TEST(TreeBattleSlowTest, OneSideByTreesTheOtherByScoring) {
    for (const char* side : {"Friendly", "Enemy"}) {
        auto r =
            test::runSim(std::string("battle --level 2 --seed 5 --max-rounds 30 --bt-ai --check --bt-side ") + side);
        EXPECT_EQ(r.status, 0) << side << ": " << r.out;
    }
    // The side option needs the trees.
    auto r = test::runSim("battle --level 2 --bt-side Enemy");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--bt-side needs --bt-ai"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace gw

#include <filesystem>
#include <fstream>

namespace gw {
namespace {

// check-data reads the three tree files: a copy of the data with two faults in one tree and a
// missing tree gives one line each, and status 2.
TEST(TreeDataCheck, EveryFaultOfTheTreeFilesIsOneLine) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(test::simTempPath("treedata"));
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(data / "behaviour" / "WarActorBT.json")
        << R"({"root": {"composite": "Sequence", "children": [{"task": "Fly"}, {"task": "MoveToAttack", "bind": {"sharedTarget": "t"}}]}})";
    fs::remove(data / "behaviour" / "WarBuildingBT.json");
    auto r = test::runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("WarActorBT.json: root/children/0/task: no task is called \"Fly\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("WarActorBT.json: root/children/1/bind/sharedTarget: no shared variable is called \"t\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("WarBuildingBT.json: cannot read the file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 faults"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace gw
