// The headless runner as a program: what it writes, its exit status and its error lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Result {
    int status = -1;
    std::string out;  // stdout and stderr together
};

Result runSim(const std::string& args) {
    std::string cmd = std::string(GRIDWAR_SIM_BIN) + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string tempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("gridwar_sim_" + name)).string();
}

std::string writeTemp(const std::string& name, const std::string& text) {
    std::string p = tempPath(name);
    std::ofstream(p) << text;
    return p;
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

int uuidCounter(const std::string& uuid) { return std::stoi(uuid.substr(uuid.find(':') + 1)); }

TEST(SimProgram, FourTurnChangesOnLevelOneReachRoundFive) {
    std::string dump = tempPath("l1.json");
    Result r = runSim("run --level 1 --max-rounds 4 --dump " + dump);
    ASSERT_EQ(r.status, 0) << r.out;
    auto d = readJson(dump);
    EXPECT_EQ(d["round"], 5);
    EXPECT_EQ(d["turn"], 0);
    EXPECT_EQ(d["isOver"], false);
    ASSERT_EQ(d["sides"].size(), 2u);
    EXPECT_EQ(d["sides"][0]["owner"], "Friendly");
    EXPECT_EQ(d["sides"][1]["owner"], "Enemy");
    EXPECT_EQ(d["sides"][1]["ai"], true);
    // Nothing was destroyed or built, so the registry still lists the placed actors in the
    // order the level placed them (their identities count up in that order).
    ASSERT_GE(d["actors"].size(), 10u);
    int last = -1;
    for (const auto& a : d["actors"]) {
        int n = uuidCounter(a["uuid"]);
        EXPECT_GT(n, last) << a["uuid"];
        last = n;
        EXPECT_EQ(a["operator"], 1);
    }
}

TEST(SimProgram, SameLevelAndSeedGiveTheSameBytes) {
    std::string a = tempPath("same_a.json"), b = tempPath("same_b.json");
    ASSERT_EQ(runSim("run --level 2 --seed 7 --max-rounds 3 --dump " + a).status, 0);
    ASSERT_EQ(runSim("run --level 2 --seed 7 --max-rounds 3 --dump " + b).status, 0);
    std::ifstream fa(a), fb(b);
    std::stringstream sa, sb;
    sa << fa.rdbuf();
    sb << fb.rdbuf();
    EXPECT_EQ(sa.str(), sb.str());
}

TEST(SimProgram, AttackCommandMatchesTheFormulaAndLeavesTheAttackerSpent) {
    // Level 1: the recon car drives along the road and strikes the infantry at (4, 0).
    std::string path = "[";
    for (int x = 4; x >= -4; --x) path += std::string(x == 4 ? "" : ",") + "\"" + std::to_string(x) + ",1,0\"";
    path += "]";
    std::string cmds = writeTemp("attack.json", R"([{"type":"Attack","warActor":"100011:4","target":"100004:12","path":)" +
                                                     path + R"(,"pos":"4,0,0"}])");
    std::string dir = tempPath("attack_dumps");
    std::filesystem::remove_all(dir);
    Result r = runSim("run --level 1 --check --commands " + cmds + " --dump-each " + dir);
    ASSERT_EQ(r.status, 0) << r.out;
    auto d = readJson(dir + "/000.json");
    const nlohmann::json *recon = nullptr, *inf = nullptr;
    for (const auto& a : d["actors"]) {
        if (a["uuid"] == "100011:4") recon = &a;
        if (a["uuid"] == "100004:12") inf = &a;
    }
    ASSERT_TRUE(recon && inf);
    EXPECT_EQ((*recon)["tile"], nlohmann::json::array({4, 1}));
    EXPECT_EQ((*recon)["operator"], 0);
    // Recon against infantry is 75 in the configuration; the infantry stands on land (defence 1):
    // 75 x 1.05 = 78.75. It strikes back with 21.25 hit points, base 20, at the car on the road
    // (defence 0): 20 x 2.125 / 10 x 1.15 = 4.8875.
    EXPECT_EQ((*inf)["hp"].get<double>(), 21.25);
    EXPECT_EQ((*recon)["hp"].get<double>(), 95.1125);
}

TEST(SimProgram, UnusableInputGivesOneLineAndStatusTwo) {
    struct Case {
        std::string args;
        std::string expect;
    } cases[] = {
        {"run --map " GRIDWAR_FIXTURES_DIR "/maps/no_name.tmx", "has no \"name\" property"},
        {"run --level 99", "no such level"},
        {"run --level 1 --commands " + writeTemp("bad.json", "[{\"type\":\"Attack\""), "is not valid JSON"},
        {"run --level 1 --commands " + writeTemp("kind.json", R"([{"type":"Teleport"}])"),
         "command 0: unknown type \"Teleport\""},
        {"run --level 1 --commands " +
             writeTemp("tile.json", R"([{"type":"RoundEnd"},{"type":"Wait","warActor":"100004:2","path":["1,x,0","0,0,0"]}])"),
         "command 1: malformed tile in \"path\"[0]"},
    };
    for (const auto& c : cases) {
        Result r = runSim(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("gridwar-sim: "), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(SimProgram, CommandForAMissingActorStopsWithStatusOne) {
    std::string cmds = writeTemp("missing.json",
                                 R"([{"type":"Wait","warActor":"100004:2","path":["-5,2,0","-5,2,0"]},
                                     {"type":"Wait","warActor":"100004:77","path":["0,0,0","0,0,0"]}])");
    std::string dir = tempPath("missing_dumps");
    std::filesystem::remove_all(dir);
    Result r = runSim("run --level 1 --commands " + cmds + " --dump-each " + dir);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("command 1: no actor \"100004:77\" on the map"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/000.json"));  // the earlier command stands
    EXPECT_FALSE(std::filesystem::exists(dir + "/001.json"));
}

TEST(SimProgram, BrokenConfigurationInADataCopyStopsLoading) {
    namespace fs = std::filesystem;
    fs::path data = tempPath("data_copy");
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    std::string xml;
    {
        std::ifstream in(data / "config" / "config.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        xml = ss.str();
    }
    auto at = xml.find("mp=\"");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 4, "mp=\"x");
    std::ofstream(data / "config" / "config.xml") << xml;
    Result r = runSim("run --data " + data.string() + " --level 1");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("config.xml:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"mp\""), std::string::npos) << r.out;
}

}  // namespace
