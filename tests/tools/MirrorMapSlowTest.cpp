// The mirrored map: every cell and every actor of one half has its twin at the point mirrored
// through the centre, with the other owner. The computer plays both sides on 200 seeds, the two
// halves swapped on every other seed, so that Friendly (who always moves first) starts from
// either half in half of the games; a side loses with its castle or its last unit. Neither
// side may win more than 55 % of the games, nor may either half of the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "battle/GameManager.h"
#include "frontend/panels/BattleUi.h"
#include "map/LevelMap.h"
#include "platform/Resources.h"
#include "session/BattleSession.h"
#include "tests/ProcessState.h"
#include "tools/sim/Battle.h"
#include "units/Actor.h"

namespace gw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSeeds = 200;
constexpr int kMostWins = kSeeds * 55 / 100;
constexpr int kMaxRounds = 120;  // turn changes a game may last

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A data folder of the game's own files whose level 1 runs the mirror map's triggers, and the
// map itself twice: as drawn (Friendly holds the west half) and with the owners swapped.
struct MirrorData {
    fs::path dir = fs::path(testing::TempDir()) / ("gridwar_mirror_" + std::to_string(::getpid()));
    fs::path west, east;

    MirrorData() {
        fs::remove_all(dir);
        fs::create_directories(dir / "task");
        const fs::path data = GRIDWAR_DATA_DIR;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename() != "task") fs::create_directory_symlink(e.path(), dir / e.path().filename());
        for (const auto& e : fs::directory_iterator(data / "task"))
            if (e.path().filename() != "task.json") fs::create_symlink(e.path(), dir / "task" / e.path().filename());
        const fs::path fixtures = GRIDWAR_FIXTURES_DIR;
        fs::create_symlink(fixtures / "scripting" / "mirror" / "task" / "task.json", dir / "task" / "task.json");
        std::string tmx = readAll(fixtures / "maps" / "mirror.tmx");
        replaceAll(tmx, "source=\"../../../data/maps/terrain.tsx\"",
                   "source=\"" + (data / "maps" / "terrain.tsx").string() + "\"");
        west = dir / "west.tmx";
        std::ofstream(west, std::ios::binary) << tmx;
        replaceAll(tmx, "name=\"owner\" value=\"Friendly\"", "name=\"owner\" value=\"@\"");
        replaceAll(tmx, "name=\"owner\" value=\"Enemy\"", "name=\"owner\" value=\"Friendly\"");
        replaceAll(tmx, "name=\"owner\" value=\"@\"", "name=\"owner\" value=\"Enemy\"");
        east = dir / "east.tmx";
        std::ofstream(east, std::ios::binary) << tmx;
    }
    ~MirrorData() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Ownner other(Ownner o) {
    return o == Ownner::Friendly ? Ownner::Enemy : o == Ownner::Enemy ? Ownner::Friendly : Ownner::None;
}

TEST(MirrorMapSlowTest, NeitherSideNorHalfWinsMoreThanItsShare) {
    resetProcessState();
    MirrorData files;
    Resources::setDataDir(files.dir.string());
    BattleSession::Options options;
    options.personPlaysFriendly = false;
    options.level = 1;

    // The map is the same for both sides: terrain and actors mirror through the centre tile.
    {
        BattleSession session;
        ASSERT_FALSE(session.open(files.west.string(), options));
        LevelMap& map = *session.map();
        const Vector3Int lo = map.TileMapBounds()[0], hi = map.TileMapBounds()[1];
        ASSERT_EQ(lo.x, -hi.x);
        ASSERT_EQ(lo.y, -hi.y);
        for (int x = lo.x; x <= hi.x; ++x)
            for (int y = lo.y; y <= hi.y; ++y)
                EXPECT_EQ(map.getTileType({x, y, 0}), map.getTileType({-x, -y, 0})) << x << "," << y;
        auto& gm = GameManager::Instance();
        int actors = 0;
        gm._actorsDict.forEach([&](const Vector3Int& t, Actor* a) {
            ++actors;
            Actor* twin = gm._actorsDict.get({-t.x, -t.y, t.z});
            EXPECT_TRUE(twin && twin->getId() == a->getId() && twin->OOwnner() == other(a->OOwnner()))
                << a->UUID() << " at " << t.toString() << " has no twin";
            return true;
        });
        EXPECT_GT(actors, 10);
    }

    int friendly = 0, enemy = 0, westWins = 0, eastWins = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const bool swapped = seed % 2 == 0;
        options.seed = static_cast<unsigned long long>(seed);
        BattleSession session;
        ASSERT_FALSE(session.open((swapped ? files.east : files.west).string(), options));
        auto ui = headlessInterface();
        GameManager::Instance()._currentPlayIdx = options.level;
        const ComputerPlay play = playComputerBattle(session, kMaxRounds, false);
        EXPECT_FALSE(play.stuck) << "seed " << seed;
        const std::optional<Ownner> winner = GameManager::Instance()._winner;
        if (winner == Ownner::Friendly) ++friendly;
        if (winner == Ownner::Enemy) ++enemy;
        // Friendly holds the west half unless the owners are swapped.
        if (winner && (*winner == Ownner::Friendly) != swapped) ++westWins;
        if (winner && (*winner == Ownner::Friendly) == swapped) ++eastWins;
        session.close();
    }
    const std::string tally = "Friendly " + std::to_string(friendly) + ", Enemy " + std::to_string(enemy) + ", west " +
                              std::to_string(westWins) + ", east " + std::to_string(eastWins) + " of " +
                              std::to_string(kSeeds);
    RecordProperty("wins", tally);
    std::printf("mirror map: %s\n", tally.c_str());
    EXPECT_LE(friendly, kMostWins) << tally;
    EXPECT_LE(enemy, kMostWins) << tally;
    EXPECT_LE(westWins, kMostWins) << tally;
    EXPECT_LE(eastWins, kMostWins) << tally;
    // Most games are decided by the triggers, not by the round limit.
    EXPECT_GE(friendly + enemy, kSeeds / 2) << tally;
    resetProcessState();
}

}  // namespace
}  // namespace gw::test
