// The game program's front screen: Cancel on the hero panel comes back to the front screen
// (the program goes on), Play opens the panel again, and the hero chosen there leads level 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace gw {
namespace {

TEST(FrontScreenProgram, CancelReturnsToTheFrontScreenAndTheChosenHeroLeads) {
    const fs::path dir = fs::temp_directory_path() / ("gridwar-front-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string dump = (dir / "state.json").string();
    std::ofstream(dir / "in.json") << R"([{"frame": 3, "tapButton": "_buttonCancel"},
        {"frame": 6, "tapButton": "_buttonPlay"}, {"frame": 8, "tapButton": "dropDownItem"},
        {"frame": 10, "tapButton": "Item 3"}, {"frame": 12, "tapButton": "_buttonOK"},
        {"frame": 30, "dump": ")" + dump + R"("}])";
    const std::string cmd = std::string(GRIDWAR_APP_BIN) + " --headless --size 640x360 --save '" +
                            (dir / "save").string() + "' --input '" + (dir / "in.json").string() + "' 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    std::ifstream in(dump);
    ASSERT_TRUE(in) << "the battle never opened";
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["sides"][0]["hero"], "Hero3");
    int vanguards = 0;
    for (const auto& a : state["actors"])
        if (a["owner"] == "Friendly" && a["id"].get<std::string>().rfind("4000", 0) == 0) {
            EXPECT_EQ(a["id"], "400004");
            ++vanguards;
        }
    EXPECT_EQ(vanguards, 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gw
