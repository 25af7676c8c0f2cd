// The headless runner as a program: what it writes, its exit status and its error lines.
#include <gtest/gtest.h>

#include "tests/tools/SimRunner.h"

#include <algorithm>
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

std::string tempPath(const std::string& name) { return gw::test::simTempPath("sim_" + name); }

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
    // Level 1: the recon car drives along the road as far as its movement takes it (7 tiles),
    // waits out a round, then strikes the infantry at (4, 0) from the road at (4, 1).
    std::string path = "[";
    for (int x = 3; x >= -4; --x) path += std::string(x == 3 ? "" : ",") + "\"" + std::to_string(x) + ",1,0\"";
    path += "]";
    std::string cmds = writeTemp("attack.json", R"([{"type":"Wait","warActor":"100011:4","path":)" + path +
                                                    R"(,"pos":"3,1,0"},{"type":"RoundEnd"},{"type":"RoundEnd"},
        {"type":"Attack","warActor":"100011:4","target":"100004:12","path":["4,1,0","3,1,0"],"pos":"4,0,0"}])");
    std::string dir = tempPath("attack_dumps");
    std::filesystem::remove_all(dir);
    Result r = runSim("run --level 1 --check --commands " + cmds + " --dump-each " + dir);
    ASSERT_EQ(r.status, 0) << r.out;
    auto d = readJson(dir + "/003.json");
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
        {"run --level 1 --commands " + writeTemp("bad.json", "[{\"type\":\"Attack\""),
         "bad.json:1: invalid JSON: syntax error while parsing object"},
        // A tile nested 100,000 deep once overflowed the stack while the error line printed it.
        {"run --level 1 --commands " +
             writeTemp("deep.json",
                       "[{\"type\":\"Wait\",\"warActor\":\"100004:2\",\"path\":[\"0,0,0\",\"0,0,0\"],\n\"pos\":" +
                           std::string(100000, '[') + std::string(100000, ']') + "}]"),
         "deep.json:2: arrays and objects nested deeper than 64 levels"},
        {"run --level 1 --commands " +
             writeTemp("long.json",
                       "[{\"type\":\"Wait\",\"warActor\":\"100004:2\",\"path\":[\"0,0,0\",\"0,0,0\"],\"pos\":\"" +
                           std::string(100000, '7') + "\"}]"),
         "command 0: malformed tile in \"pos\": \"" + std::string(79, '7') + "..."},
        {"run --level 1 --commands " +
             writeTemp("name.json", "[{\"type\":\"Wait\",\"warActor\":\"100004:2\\n" + std::string(100, 'x') +
                                        "\",\"path\":[\"0,0,0\",\"0,0,0\"]}]"),
         "command 0: \"warActor\" \"100004:2\\n" + std::string(71, 'x') + "...\" is not an identity"},
        {"run --level 1 --commands " + writeTemp("kind.json", R"([{"type":"Teleport"}])"),
         "command 0: unknown type \"Teleport\""},
        {"run --level 1 --commands " +
             writeTemp("tile.json",
                       R"([{"type":"RoundEnd"},{"type":"Wait","warActor":"100004:2","path":["1,x,0","0,0,0"]}])"),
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

namespace {

// Every command kind on a small map: three tanks bring an enemy village down to 0, infantry
// captures it once it is neutral, the arsenal buys a unit, a truck carries infantry, and each
// hero uses a skill; then the turn ends.
TEST(SimProgram, EveryCommandKindOnTheActionsMap) {
    std::string dir = tempPath("actions_dumps");
    std::filesystem::remove_all(dir);
    Result r = runSim("run --map " GRIDWAR_FIXTURES_DIR "/maps/actions.tmx --check --commands " GRIDWAR_FIXTURES_DIR
                      "/commands/actions.json --dump-each " +
                      dir + " --dump " + tempPath("actions_final.json"));
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](int i) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.json", i);
        auto d = readJson(dir + name);
        nlohmann::json byId = nlohmann::json::object();
        for (const auto& a : d["actors"]) byId[a["uuid"].get<std::string>()] = a;
        d["byId"] = byId;
        return d;
    };
    // Tank against village is 40 on land: 42, then 43.68 at 58, then the rest.
    EXPECT_EQ(dump(0)["byId"]["110005:5"]["hp"], 58.0);
    EXPECT_EQ(dump(1)["byId"]["110005:5"]["hp"], 14.32);
    auto d2 = dump(2);
    EXPECT_EQ(d2["byId"]["110005:5"]["owner"], "None");  // attacked to 0: neutral at full strength
    EXPECT_EQ(d2["byId"]["110005:5"]["hp"], 100.0);
    EXPECT_EQ(d2["byId"]["100013:4"]["hp"], 100.0);  // a building at 0 does not strike back
    auto d3 = dump(3);
    EXPECT_EQ(d3["byId"]["110005:5"]["owner"], "Friendly");  // captured at 50
    EXPECT_EQ(d3["byId"]["110005:5"]["hp"], 50.0);
    EXPECT_EQ(d3["byId"]["100004:0"]["operator"], 0);
    auto d4 = dump(4);
    EXPECT_EQ(d4["sides"][0]["gold"], 19000);
    EXPECT_EQ(d4["byId"]["100004:15"]["tile"], nlohmann::json::array({-3, -2}));
    EXPECT_EQ(d4["byId"]["100004:15"]["operator"], 0);
    EXPECT_EQ(d4["byId"]["110002:6"]["operator"], 0);
    auto d5 = dump(5);
    EXPECT_FALSE(d5["byId"].contains("100004:11"));  // aboard: out of the registry
    EXPECT_EQ(d5["byId"]["100002:1"]["cargo"], "100004:11");
    auto d6 = dump(6);
    EXPECT_EQ(d6["byId"]["100004:11"]["tile"], nlohmann::json::array({-1, 2}));
    EXPECT_EQ(d6["byId"]["100004:11"]["operator"], 0);
    EXPECT_EQ(d6["byId"]["100002:1"]["cargo"], nullptr);
    const char* heroes[] = {"400001:7", "400002:8", "400003:9", "400004:10"};
    int gauges[] = {50, 50, 50, 0};
    auto d10 = dump(10);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d10["byId"][heroes[i]]["co"], gauges[i]) << heroes[i];
        EXPECT_EQ(d10["byId"][heroes[i]]["operator"], 0) << heroes[i];
    }
    EXPECT_EQ(d10["sides"][0]["skill1"], true);
    EXPECT_EQ(d10["sides"][0]["skill2"], true);
    EXPECT_EQ(d10["byId"]["110006:16"]["owner"], "Friendly");  // the gem of the Hero2 skill
    EXPECT_EQ(d10["byId"]["110006:16"]["tile"], nlohmann::json::array({1, -3}));
    auto d11 = dump(11);  // the enemy's turn: Friendly's skills have ended, everyone may act
    EXPECT_EQ(d11["turn"], 1);
    EXPECT_EQ(d11["sides"][0]["skill1"], false);
    EXPECT_EQ(d11["byId"]["100004:15"]["operator"], 1);
}

TEST(SimProgram, MarksAndPathInspection) {
    Result marks = runSim("marks --level 1 --unit -4,1 --json");
    ASSERT_EQ(marks.status, 0) << marks.out;
    auto m = nlohmann::json::parse(marks.out);
    EXPECT_TRUE(m.contains("origin") && m.contains("marks") && m.contains("costs") && m.contains("attackMarks"));
    Result path = runSim("path --level 1 --from -4,1 --to 3,1 --json");
    ASSERT_EQ(path.status, 0) << path.out;
    auto p = nlohmann::json::parse(path.out);
    EXPECT_EQ(p["found"], true);
    EXPECT_EQ(p["path"].front(), nlohmann::json::array({3, 1}));
    EXPECT_EQ(p["path"].back(), nlohmann::json::array({-4, 1}));
    EXPECT_EQ(runSim("marks --level 1 --unit 0,0").status, 2);  // no unit there
}

}  // namespace

namespace {

TEST(SimProgram, TheGamesOwnDataChecksClean) {
    Result r = runSim("check-data");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" 0 faults"), std::string::npos) << r.out;
}

// The whole campaign played by the computer for both sides: every level ends by one of its own
// triggers, and the levels of the later chapters by their goals rather than the round limit.
TEST(SimProgramSlowTest, TheCampaignIsDecidedByItsTriggers) {
    Result r = runSim("campaign --levels 1-54 --seed 1 --json");
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    ASSERT_EQ(j["levels"].size(), 54u);
    for (const auto& l : j["levels"]) {
        const int level = l["level"].get<int>();
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(l["status"], "ok");
        EXPECT_NE(l["winner"], "undecided");
        if (level <= 10 || level == 14) continue;  // the first chapter and level 14 keep their round limits
        std::string decided;
        for (const auto& f : l["fired"]) {
            const std::string name = f.get<std::string>();
            if (name.find(" Victory: ") != std::string::npos || name.find(" Defeat: ") != std::string::npos) {
                decided = name;
                break;
            }
        }
        EXPECT_FALSE(decided.empty());
        EXPECT_EQ(decided.find("round limit"), std::string::npos) << decided;
    }
}

}  // namespace

namespace {

// Tiles far off the map, from the options and from command files, are refused before anything
// is worked out with them (a path tile near 2^31 and --to 2147483647,0 used to overflow).
TEST(SimProgram, TilesFarOffTheMapAreRefusedBeforeAnyArithmetic) {
    struct Case {
        std::string args;
        int status;
        std::string expect;
    } cases[] = {
        {"path --level 1 --from -4,1 --to 2147483647,0", 2, "--to: tile (2147483647, 0, 0) is not on the map"},
        {"path --level 1 --from -2147483648,1 --to 3,1", 2, "--from: tile (-2147483648, 1, 0) is not on the map"},
        {"path --level 1 --from -4,1 --to 99999999999,0", 2, "--to: \"99999999999,0\" is not a tile X,Y"},
        {"marks --level 1 --unit 2147483647,2147483647", 2,
         "--unit: tile (2147483647, 2147483647, 0) is not on the map"},
        {"run --level 1 --commands " +
             writeTemp("far.json", R"([{"type":"Wait","warActor":"100004:2","path":["2147483647,0,0","0,0,0"]}])"),
         1, "command 0: the path leaves the map"},
        {"run --level 1 --commands " +
             writeTemp("far2.json", R"([{"type":"Wait","warActor":"100004:3","path":["-5,1,0","-5,0,0"]},
                 {"type":"Wait","warActor":"100004:2","path":["-2147483648,-2147483648,0","2147483647,2147483647,0"]}])"),
         1, "command 1: the path leaves the map"},
        {"run --level 1 --commands " +
             writeTemp("farbuy.json",
                       R"([{"type":"BuildActor","warActor":"110002:1","target":"100004","pos":"2147483647,0,0"}])"),
         1, "command 0: (2147483647, 0, 0) is not a free tile next to the building"},
    };
    for (const auto& c : cases) {
        Result r = runSim(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// Illegal commands in a command file stop the run with status 1, naming the command, and the
// commands before it stand.
TEST(SimProgram, AnIllegalCommandStopsTheRunNamingIt) {
    std::string cmds = writeTemp("illegal.json", R"([
        {"type":"Attack","warActor":"100013:2","target":"110005:5","path":["1,0,0","0,0,0"],"pos":"2,0,0"},
        {"type":"Attack","warActor":"100013:2","target":"110005:5","path":["1,0,0","1,0,0"],"pos":"2,0,0"}])");
    std::string dir = tempPath("illegal_dumps");
    std::filesystem::remove_all(dir);
    Result r = runSim("run --map " GRIDWAR_FIXTURES_DIR "/maps/actions.tmx --check --commands " + cmds +
                      " --dump-each " + dir);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("command 1: 100013:2 has already acted this turn"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/000.json"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/001.json"));
}

// A start gold near 2^31 stays at the limit through the rounds' income (it used to wrap to
// about -2^31).
TEST(SimProgram, StartGoldNearTheLimitStaysThereThroughTheIncome) {
    namespace fs = std::filesystem;
    const fs::path dir = tempPath("rich");
    fs::create_directories(dir);
    std::ifstream in(GRIDWAR_FIXTURES_DIR "/maps/actions.tmx");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string tmx = ss.str();
    const std::string gold = "Friendly:20000,Enemy:5000";
    ASSERT_NE(tmx.find(gold), std::string::npos);
    tmx.replace(tmx.find(gold), gold.size(), "Friendly:2147483000,Enemy:2147483000");
    std::ofstream(dir / "rich.tmx") << tmx;
    fs::copy_file(GRIDWAR_FIXTURES_DIR "/maps/small.tsx", dir / "small.tsx", fs::copy_options::overwrite_existing);
    const std::string dump = (dir / "dump.json").string();
    Result r = runSim("run --map " + (dir / "rich.tmx").string() + " --max-rounds 2 --check --dump " + dump);
    ASSERT_EQ(r.status, 0) << r.out;
    auto d = readJson(dump);
    EXPECT_EQ(d["round"], 3);
    for (const auto& side : d["sides"]) EXPECT_EQ(side["gold"], 2147483647) << side["owner"];
}

}  // namespace
