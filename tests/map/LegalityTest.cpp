// Commands the rules do not allow, given to the executor as a hostile peer or a made-up command
// file would: each is refused with its reason, logged, and leaves the battle exactly as it was.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/StateDump.h"
#include "platform/Log.h"
#include "tests/interaction/TouchWorld.h"
#include "units/GameConfigManager.h"

namespace gw::test {
namespace {

using Path = std::vector<Vector3Int>;
using MT = MessageType;
using Skill = LevelMap::SkillType;

// A level opened as the simulator opens it, commands given straight to the executor.
struct LegalWorld {
    TouchWorld touch;
    std::vector<std::string> refused;  // what the executor reported

    // "level1" opens the game's own level 1; another name opens the fixture map of that name, with
    // -1 in place of a level number.
    explicit LegalWorld(const std::string& map)
        : touch(map == "level1" ? BattleSession::levelPath(1) : fixtureMap(map + ".tmx"), 1280, 720,
                map == "level1" ? 1 : -1) {
        // The hook is static, so the newest LegalWorld takes it over from the one before. It
        // captures this, so the object must not be copied or moved while commands run.
        LevelMap::onCommandRefused = [this](const std::string& line) { refused.push_back(line); };
    }

    LevelMap& map() { return *touch.map; }
    // An empty uuid gives null, which lets a case write "" for a command that has no target.
    Actor* actor(const std::string& uuid) { return uuid.empty() ? nullptr : touch.gm().getActorByUUID(uuid); }
    // Gives null for a building as well as for an unknown uuid, so the cast is made only on an
    // actor that says it is a unit.
    WarActor* unit(const std::string& uuid) {
        Actor* a = actor(uuid);
        return a && a->isWarActor() ? static_cast<WarActor*>(a) : nullptr;
    }
    // The route the unit's marking offers to a tile, as a person's command carries it.
    Path route(WarActor* u, Vector3Int to) {
        // The marking has to come first, because getPathNew reads the back-pointers it leaves. The
        // markers are taken away again so that the command does not start with them on the map.
        map().showMoveTiles(u, false);
        Path p = map().getPathNew(to, u);
        map().removeAllMoveTiles();
        return p;
    }
    // Gives a command to the executor and plays it out; the refusal, if any.
    std::optional<std::string> command(MT type, WarActor* u, const std::string& target, const Path& path,
                                       Vector3Int pos, Skill skill = Skill::None) {
        // moveActorFromNet takes no skill, so the choice is passed through the map and has to be
        // set before the call. With the default None, a skill chosen by an earlier command does
        // not carry over.
        map()._skillType = skill;
        // The callback holds a reference to this local, so the command has to play out in settle
        // before the function returns. Counting, rather than setting a flag, also catches a
        // callback that runs twice.
        int ends = 0;
        auto why = map().moveActorFromNet(type, u, actor(target), path, pos, [&ends] { ++ends; });
        touch.settle(30);
        EXPECT_EQ(ends, 1) << "the command's callback runs once, refused or not";
        return why;
    }
    // A legal command of a case's set-up.
    void legal(MT type, const std::string& uuid, const std::string& target, const Path& path, Vector3Int pos,
               Skill skill = Skill::None) {
        auto why = command(type, unit(uuid), target, path, pos, skill);
        // A failed ASSERT leaves this helper but not its caller. The tests therefore look at
        // HasFatalFailure after a set-up and do not go on from a state that was not reached.
        ASSERT_FALSE(why) << uuid << ": " << *why;
    }
};

// One command that must be refused. The test runs setup, gives the command and looks for reason as
// a part of the refusal text, so a row may quote just the telling words. An empty path makes the
// test ask route for one to the tile in to; otherwise to holds kNoTile and is not read. An empty
// unit stands for the unit aboard the truck.
struct Case {
    const char* name;
    const char* map;                         // "actions" (the fixture) or "level1"
    std::function<void(LegalWorld&)> setup;  // legal play or state the case needs first
    MT type;
    const char* unit;
    const char* target;
    Path path;      // destination first, the unit's tile last
    Vector3Int to;  // without a path: the marking's own route here
    Vector3Int pos;
    Skill skill;
    const char* reason;  // part of the reason given
};

// On the actions fixture (Friendly to move): tanks 100013:2 (0,0), :3 (0,1), :4 (0,-1);
// infantry 100004:0 (4,0) and :11 (-2,0); truck 100002:1 (-2,1); heroes 400001:7 (-1,-2)
// (Hero0, reach 2), 400002:8 (0,-2) (reach 0), 400003:9 (1,-2), 400004:10 (2,-2); the arsenal
// 110002:6 (-4,-2); Enemy's village 110005:5 (2,0), infantry 100004:12 (4,3), castle (4,-3).
// On level 1: infantry 100004:2 (-5,2) and :3 (-5,0), recon car 100011:4 (-4,1), neutral
// villages 110005:6 (-2,4) and :7 (-1,-2); a river runs down x = 1 and 2 with a bridge at y = 1.
const Vector3Int kNoTile = AppConst::V3INTDefault;

// The infantry boards from where it stands: (-2, 0) is next to the truck at (-2, 1). A path needs
// two tiles or more, so acting without a walk is written as the same tile twice.
void boardTruck(LegalWorld& w) { w.legal(MT::Load, "100004:11", "100002:1", {{-2, 0, 0}, {-2, 0, 0}}, {-2, 1, 0}); }
// A unit at full strength is refused a repair for that alone, so the repair cases that test
// something else lower the hit points first.
void hurt(LegalWorld& w, const char* uuid) { w.unit(uuid)->setCurrentHp(50); }

// Paths are listed destination first, so step 1 is read from the end: in {(-3, 0), (-5, 0)} it
// goes from (-5, 0) to (-3, 0), two tiles. Distances add both axes: from (0, 1) to (2, 0) is 2 + 1
// = 3. The loop ends where it began, so the sum of its four steps, 4 against 3 points, is what
// gives it away. The rows with INT_MIN and INT_MAX need the bounds tested before tiles are
// subtracted, since INT_MAX - INT_MIN does not fit an int.
const Case kCases[] = {
    // --- the walk ---
    {"an infantry walks 8 tiles across the river",
     "level1",
     {},
     MT::Wait,
     "100004:3",
     "",
     {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {-2, 0, 0}, {-3, 0, 0}, {-4, 0, 0}, {-5, 0, 0}},
     kNoTile,
     {3, 0, 0},
     Skill::None,
     "(3, 0, 0) is not a tile 100004:3 can move to this turn"},
    {"a two-tile path across the map",
     "level1",
     {},
     MT::Wait,
     "100004:2",
     "",
     {{3, -3, 0}, {-5, 2, 0}},
     kNoTile,
     {3, -3, 0},
     Skill::None,
     "(3, -3, 0) is not a tile 100004:2 can move to"},
    {"a step that skips a tile",
     "level1",
     {},
     MT::Wait,
     "100004:3",
     "",
     {{-3, 0, 0}, {-5, 0, 0}},
     kNoTile,
     {-3, 0, 0},
     Skill::None,
     "step 1 of the path, from (-5, 0, 0) to (-3, 0, 0), is not to a neighbouring tile"},
    {"a recon car ends on the river",
     "level1",
     {},
     MT::Wait,
     "100011:4",
     "",
     {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-2, 1, 0}, {-3, 1, 0}, {-4, 1, 0}},
     kNoTile,
     {1, 0, 0},
     Skill::None,
     "100011:4 cannot enter the terrain of (1, 0, 0)"},
    {"a walk off the map",
     "actions",
     {},
     MT::Wait,
     "100004:0",
     "",
     {{5, 0, 0}, {4, 0, 0}},
     kNoTile,
     {5, 0, 0},
     Skill::None,
     "the path leaves the map"},
    {"a path tile near 2^31",
     "actions",
     {},
     MT::Wait,
     "100004:0",
     "",
     {{INT_MAX, 0, 0}, {0, 0, 0}},
     kNoTile,
     {0, 0, 0},
     Skill::None,
     "the path leaves the map"},
    {"a path from -2^31 to 2^31 - 1",
     "actions",
     {},
     MT::Wait,
     "100004:0",
     "",
     {{INT_MIN, INT_MIN, 0}, {INT_MAX, INT_MAX, 0}},
     kNoTile,
     {0, 0, 0},
     Skill::None,
     "the path leaves the map"},
    {"a path of one tile",
     "actions",
     {},
     MT::Attack,
     "100013:2",
     "110005:5",
     {{1, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "fewer than two tiles"},
    {"a walk through an enemy building",
     "actions",
     {},
     MT::Wait,
     "100013:2",
     "",
     {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}},
     kNoTile,
     {3, 0, 0},
     Skill::None,
     "the path passes (2, 0, 0), which 100013:2 cannot pass"},
    {"a walk that ends on a unit of the side",
     "actions",
     {},
     MT::Wait,
     "100013:2",
     "",
     {{0, 1, 0}, {0, 0, 0}},
     kNoTile,
     {0, 1, 0},
     Skill::None,
     "100013:2 cannot stop on (0, 1, 0): another actor holds it"},
    {"a loop that costs more than the movement",
     "actions",
     {},
     MT::Wait,
     "100004:11",
     "",
     {{-2, 0, 0}, {-2, -1, 0}, {-3, -1, 0}, {-3, 0, 0}, {-2, 0, 0}},
     kNoTile,
     {-2, 0, 0},
     Skill::None,
     "the path costs 4 movement points, 100004:11 has 3"},
    {"a unit moves twice in a turn",
     "actions",
     [](LegalWorld& w) {
         // Spends the tank's action on a one-tile walk. The case's own path starts at (-1, 0),
         // where this one ends, so it is well formed and the spent action is the reason left to
         // refuse it.
         w.legal(MT::Wait, "100013:2", "", {{-1, 0, 0}, {0, 0, 0}}, {-1, 0, 0});
     },
     MT::Wait,
     "100013:2",
     "",
     {{-1, 1, 0}, {-1, 0, 0}},
     kNoTile,
     {-1, 1, 0},
     Skill::None,
     "100013:2 has already acted this turn"},
    // --- attack ---
    {"an attack from 3 tiles away",
     "actions",
     {},
     MT::Attack,
     "100013:3",
     "110005:5",
     {{0, 1, 0}, {0, 1, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "110005:5 is 3 tiles from (0, 1, 0), out of the range 1 of 100013:3"},
    {"an attack from 5 tiles away after a walk",
     "actions",
     {},
     MT::Attack,
     "100013:4",
     "110005:5",
     {},
     {-3, 0, 0},
     {2, 0, 0},
     Skill::None,
     "110005:5 is 5 tiles from (-3, 0, 0), out of the range 1"},
    {"two attacks in a turn",
     "actions",
     [](LegalWorld& w) {
         // The first attack leaves the tank on (1, 0), next to the village at (2, 0). The second
         // stays there, so the range of 1 still holds and the refusal has to come from the spent
         // action.
         w.legal(MT::Attack, "100013:2", "110005:5", {{1, 0, 0}, {0, 0, 0}}, {2, 0, 0});
     },
     MT::Attack,
     "100013:2",
     "110005:5",
     {{1, 0, 0}, {1, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "100013:2 has already acted this turn"},
    {"an attack on a unit of the side",
     "actions",
     {},
     MT::Attack,
     "100013:2",
     "100013:3",
     {{0, 0, 0}, {0, 0, 0}},
     kNoTile,
     {0, 1, 0},
     Skill::None,
     "100013:2 cannot attack 100013:3 (its own side, no side, or no damage)"},
    {"an attack on a building of the side",
     "actions",
     {},
     MT::Attack,
     "400001:7",
     "110002:6",
     {},
     {-3, -2, 0},
     {-4, -2, 0},
     Skill::None,
     "400001:7 cannot attack 110002:6"},
    {"an attack on a building of no side",
     "level1",
     {},
     MT::Attack,
     "100004:2",
     "110005:6",
     {},
     {-4, 3, 0},
     {-2, 4, 0},
     Skill::None,
     "100004:2 cannot attack 110005:6"},
    {"a transport attacks",
     "actions",
     {},
     MT::Attack,
     "100002:1",
     "110005:5",
     {{-2, 1, 0}, {-2, 1, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "100002:1 cannot attack"},
    {"an attack without a target",
     "actions",
     {},
     MT::Attack,
     "100013:2",
     "",
     {{1, 0, 0}, {0, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "no target"},
    {"an artillery moves and fires",
     "actions",
     [](LegalWorld& w) {
         const WarActorModel* m = GameConfigManager::Instance().getModelById("100006");
         ASSERT_NE(m, nullptr);
         // The gun is put down directly, without asking purchaseRefusal and without a purchase by
         // the player. The case then finds it by the uuid 100006:15.
         WarActor* gun = w.map().doBuild(*m, {-3, -1, 0}, w.actor("110002:6"));
         ASSERT_NE(gun, nullptr);
         w.touch.settle(5);
         // A count of 0 means the unit has acted. Setting 1 gives the new gun an action this turn,
         // so that the refusal is about moving and firing together and not about a spent turn.
         gun->setOperatorCnt(1);
     },
     MT::Attack,
     "100006:15",
     "110005:5",
     {{-2, -1, 0}, {-3, -1, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "100006:15 cannot move and act in one turn"},
    // --- capture ---
    {"a tank captures",
     "actions",
     {},
     MT::Capture,
     "100013:2",
     "110005:5",
     {{1, 0, 0}, {0, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "100013:2 cannot capture"},
    {"a capture of a building that belongs to a side",
     "actions",
     {},
     MT::Capture,
     "100004:0",
     "110005:5",
     {{3, 0, 0}, {4, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "110005:5 cannot be captured"},
    {"a capture from two tiles away",
     "level1",
     {},
     MT::Capture,
     "100004:2",
     "110005:6",
     {},
     {-4, 4, 0},
     {-2, 4, 0},
     Skill::None,
     "110005:6 is 2 tiles from (-4, 4, 0), out of the reach 1 of 100004:2"},
    {"a capture of a unit",
     "actions",
     {},
     MT::Capture,
     "100004:0",
     "100004:12",
     {{4, 2, 0}, {4, 1, 0}, {4, 0, 0}},
     kNoTile,
     {4, 3, 0},
     Skill::None,
     "100004:12 is not a building"},
    // --- boarding ---
    {"boarding a tank",
     "actions",
     {},
     MT::Load,
     "100004:11",
     "100013:2",
     {{-1, 0, 0}, {-2, 0, 0}},
     kNoTile,
     {0, 0, 0},
     Skill::None,
     "100013:2 is not a transport of the side that can take 100004:11 aboard"},
    {"boarding an enemy",
     "actions",
     {},
     MT::Load,
     "100004:0",
     "100004:12",
     {{4, 2, 0}, {4, 1, 0}, {4, 0, 0}},
     kNoTile,
     {4, 3, 0},
     Skill::None,
     "100004:12 is not a transport of the side"},
    {"boarding a transport two tiles away",
     "actions",
     {},
     MT::Load,
     "100004:11",
     "100002:1",
     {{-3, 0, 0}, {-2, 0, 0}},
     kNoTile,
     {-2, 1, 0},
     Skill::None,
     "100002:1 is not next to (-3, 0, 0)"},
    {"boarding a full transport",
     "actions",
     boardTruck,
     MT::Load,
     "400001:7",
     "100002:1",
     {},
     {-1, 1, 0},
     {-2, 1, 0},
     Skill::None,
     "100002:1 is not a transport of the side that can take 400001:7 aboard"},
    {"a unit aboard a transport gets a command",
     "actions",
     boardTruck,
     MT::Wait,
     "",
     "",
     {{-2, 0, 0}, {-2, 0, 0}},
     kNoTile,
     {-2, 0, 0},
     Skill::None,
     "100004:11 is not on the map (aboard a transport, or fallen)"},
    // --- unloading ---
    {"unloading onto a tile that is taken",
     "actions",
     boardTruck,
     MT::UnLoad,
     "100002:1",
     "",
     {{-1, 1, 0}, {-2, 1, 0}},
     kNoTile,
     {0, 1, 0},
     Skill::None,
     "the unload tile (0, 1, 0) is taken"},
    {"unloading two tiles away",
     "actions",
     boardTruck,
     MT::UnLoad,
     "100002:1",
     "",
     {{-2, 1, 0}, {-2, 1, 0}},
     kNoTile,
     {-2, 3, 0},
     Skill::None,
     "the unload tile (-2, 3, 0) is not next to (-2, 1, 0)"},
    {"unloading off the map at 2^31 - 1",
     "actions",
     boardTruck,
     MT::UnLoad,
     "100002:1",
     "",
     {{-2, 1, 0}, {-2, 1, 0}},
     kNoTile,
     {INT_MAX, 1, 0},
     Skill::None,
     "is not on the map"},
    {"unloading an empty transport",
     "actions",
     {},
     MT::UnLoad,
     "100002:1",
     "",
     {{-2, 1, 0}, {-2, 1, 0}},
     kNoTile,
     {-1, 1, 0},
     Skill::None,
     "100002:1 carries nothing to unload"},
    // --- repair ---
    {"a repair at an enemy village two tiles away",
     "actions",
     [](LegalWorld& w) { hurt(w, "100013:2"); },
     MT::RestoreHp,
     "100013:2",
     "110005:5",
     {{0, 0, 0}, {0, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "110005:5 cannot repair 100013:2"},
    {"a repair at a village of the side two tiles away",
     "actions",
     [](LegalWorld& w) {
         // Hands the enemy's village to Friendly by a direct call, since a Capture command on a
         // building that belongs to a side is itself refused. The village could then repair the
         // tank, and the distance of 2 from (0, 0) to (2, 0) is what remains wrong.
         static_cast<WarBuilding*>(w.actor("110005:5"))->onCapture(w.unit("100004:0"));
         // Without the damage the refusal would read "cannot repair", as for a unit at full
         // strength, and the distance would not be what is tested.
         hurt(w, "100013:2");
     },
     MT::RestoreHp,
     "100013:2",
     "110005:5",
     {{0, 0, 0}, {0, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "110005:5 is not next to (0, 0, 0)"},
    {"a repair at an arsenal",
     "actions",
     [](LegalWorld& w) { hurt(w, "400001:7"); },
     MT::RestoreHp,
     "400001:7",
     "110002:6",
     {},
     {-3, -2, 0},
     {-4, -2, 0},
     Skill::None,
     "110002:6 cannot repair 400001:7"},
    {"a repair of a unit at full strength",
     "actions",
     [](LegalWorld& w) { static_cast<WarBuilding*>(w.actor("110005:5"))->onCapture(w.unit("100004:0")); },
     MT::RestoreHp,
     "100013:2",
     "110005:5",
     {{1, 0, 0}, {0, 0, 0}},
     kNoTile,
     {2, 0, 0},
     Skill::None,
     "110005:5 cannot repair 100013:2"},
    // --- skills ---
    {"a skill with an empty gauge",
     "actions",
     [](LegalWorld& w) { w.unit("400001:7")->setCO(0); },
     MT::Skill,
     "400001:7",
     "",
     {{-1, -2, 0}, {-1, -2, 0}},
     kNoTile,
     {-1, -3, 0},
     Skill::Skill2,
     "Skill2 needs a gauge of 100, 400001:7 has 0"},
    {"the second skill at half a gauge",
     "actions",
     [](LegalWorld& w) { w.unit("400004:10")->setCO(50); },
     MT::Skill,
     "400004:10",
     "",
     {{2, -2, 0}, {2, -2, 0}},
     kNoTile,
     {2, -3, 0},
     Skill::Skill2,
     "Skill2 needs a gauge of 100, 400004:10 has 50"},
    {"a skill of a unit that is no hero",
     "actions",
     {},
     MT::Skill,
     "100013:2",
     "",
     {{0, 0, 0}, {0, 0, 0}},
     kNoTile,
     {-1, 0, 0},
     Skill::Skill1,
     "100013:2 is not a hero"},
    {"a skill cast beyond its reach",
     "actions",
     {},
     MT::Skill,
     "400001:7",
     "",
     {{-1, -2, 0}, {-1, -2, 0}},
     kNoTile,
     {-1, 1, 0},
     Skill::Skill1,
     "(-1, 1, 0) is not a tile Skill1 of 400001:7 can be cast on from (-1, -2, 0)"},
    {"a skill cast on a tile that is taken",
     "actions",
     {},
     MT::Skill,
     "400001:7",
     "",
     {{-1, -2, 0}, {-1, -2, 0}},
     kNoTile,
     {0, -2, 0},
     Skill::Skill1,
     "(0, -2, 0) is not a tile Skill1 of 400001:7 can be cast on"},
    {"a skill of reach 0 cast off its tile",
     "actions",
     {},
     MT::Skill,
     "400002:8",
     "",
     {{0, -2, 0}, {0, -2, 0}},
     kNoTile,
     {0, -3, 0},
     Skill::Skill1,
     "(0, -3, 0) is not a tile Skill1 of 400002:8 can be cast on"},
    {"a skill with no skill chosen",
     "actions",
     {},
     MT::Skill,
     "400001:7",
     "",
     {{-1, -2, 0}, {-1, -2, 0}},
     kNoTile,
     {-1, -3, 0},
     Skill::None,
     "no skill chosen"},
    // --- whose turn, and what a command is ---
    {"a unit of the side not to move",
     "actions",
     {},
     MT::Wait,
     "100004:12",
     "",
     {{4, 2, 0}, {4, 3, 0}},
     kNoTile,
     {4, 2, 0},
     Skill::None,
     "100004:12 does not belong to the side whose turn it is"},
    {"a command after the battle is decided",
     "actions",
     [](LegalWorld& w) { w.touch.gm()._isOver = true; },
     MT::Wait,
     "100013:2",
     "",
     {{-1, 0, 0}, {0, 0, 0}},
     kNoTile,
     {-1, 0, 0},
     Skill::None,
     "the battle is already decided"},
    {"a purchase sent as a unit command",
     "actions",
     {},
     MT::BuildActor,
     "100013:2",
     "",
     {{-1, 0, 0}, {0, 0, 0}},
     kNoTile,
     {-1, 0, 0},
     Skill::None,
     "\"BuildActor\" is not a unit command"},
};

// Sets up a fresh world for each row, notes the state as text, gives the command and compares. A
// refusal has to show in four places: the returned reason, the log, the hook's list and a state
// text that has not changed.
TEST(Legality, EveryIllegalCommandIsRefusedWithTheStateUnchanged) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LegalWorld w(c.map);
        // Rows without a set-up hold an empty function, and calling one would throw.
        if (c.setup) c.setup(w);
        // An ASSERT that fails inside setup or legal ends just that function. Without this check
        // the command would run in a half-prepared world; the return ends the whole test, so later
        // rows are not tried.
        if (testing::Test::HasFatalFailure()) return;
        // Lets the set-up play out before the state is noted, or its late effects would look like
        // changes made by the refused command.
        w.touch.settle(30);
        // The unit that boardTruck put aboard is reached through the truck that carries it, as the
        // row leaves its uuid empty.
        WarActor* u = *c.unit ? w.unit(c.unit) : static_cast<WarActor*>(w.unit("100002:1")->_loadWarActor);
        ASSERT_NE(u, nullptr);
        // Worked out before the state is noted, because route puts markers on the map and takes
        // them off again.
        const Path path = c.path.empty() ? w.route(u, c.to) : c.path;
        const std::string before = stateDumpText();
        // Drops whatever was reported during the set-up, so that the count of 1 below belongs to
        // this command.
        w.refused.clear();
        Log::setQuiet(true);
        // Capture and quiet mode act on the log as a whole, not on this world. Both are ended
        // before the next ASSERT, which could leave the test and keep them on for those that
        // follow.
        Log::startCapture();
        auto why = w.command(c.type, u, c.target, path, c.pos, c.skill);
        // Read while the capture is still running, and kept for the check further down.
        const bool logged = Log::capturedContains("command refused: ");
        Log::stopCapture();
        Log::setQuiet(false);
        // The lines below read *why, which needs a value, so a command that was applied has to
        // stop the test here.
        ASSERT_TRUE(why) << "applied";
        EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
        EXPECT_TRUE(logged);
        ASSERT_EQ(w.refused.size(), 1u);
        // The hook's line may say more than the reason, such as which command it was, so it only
        // has to contain it.
        EXPECT_NE(w.refused[0].find(*why), std::string::npos) << w.refused[0];
        // command has already let the map settle, so an effect that comes with a delay would show
        // here too.
        EXPECT_EQ(stateDumpText(), before);
    }
}

// The purchases the rules do not allow: refused before anything is produced or paid.
TEST(Legality, PurchasesOutsideTheRulesAreRefused) {
    // One purchase at the arsenal 110002:6 on (-4, -2). The tile (-3, -2) is next to it and serves
    // the rows where something other than the place is wrong, while (0, 3) is 4 + 5 = 9 tiles off.
    // For x = INT_MAX a plain difference, INT_MAX - (-4), would overflow an int.
    struct Buy {
        const char* name;
        std::function<void(LegalWorld&)> setup;
        const char* unitType;
        Vector3Int pos;
        const char* reason;
    };
    const Buy cases[] = {
        {"a second purchase in a turn",
         [](LegalWorld& w) {
             const WarActorModel* m = GameConfigManager::Instance().getModelById("100004");
             // Shows that the first purchase is allowed, so the refusal of the second cannot come
             // from the unit type, the building or its owner.
             ASSERT_FALSE(w.map().purchaseRefusal(w.actor("110002:6"), *m, {-3, -2, 0}));
             ASSERT_TRUE(w.map().buildWarActorByPos(*m, {-3, -2, 0}, w.actor("110002:6")));
             // Marks the arsenal as having used its turn. The second purchase asks for (-4, -1), a
             // different neighbour, so the new unit on (-3, -2) is not in the way.
             w.actor("110002:6")->setOperatorCnt(0);
         },
         "100004",
         {-4, -1, 0},
         "\"110002:6\" has already produced this turn"},
        {"a unit placed away from the building",
         {},
         "100004",
         {0, 3, 0},
         "(0, 3, 0) is not a free tile next to the building"},
        {"a unit placed at 2^31 - 1", {}, "100004", {INT_MAX, -2, 0}, "is not a free tile next to the building"},
        {"a unit placed on a tile that is taken",
         [](LegalWorld& w) {
             // Three steps, (-2, -1), (-3, -1) and (-3, -2), use up the 3 movement points of this
             // infantry. It ends beside the arsenal, on a tile that would do for a purchase if it
             // were free.
             w.legal(MT::Wait, "100004:11", "", {{-3, -2, 0}, {-3, -1, 0}, {-2, -1, 0}, {-2, 0, 0}}, {-3, -2, 0});
         },
         "100004",
         {-3, -2, 0},
         "(-3, -2, 0) is not a free tile next to the building"},
        {"a unit bought without the gold",
         [](LegalWorld& w) { w.touch.gm().getPlayer(Ownner::Friendly)->setGold(0); },
         "100004",
         {-3, -2, 0},
         "not enough gold for \"100004\""},
        {"a ship from an arsenal", {}, "300001", {-3, -2, 0}, "\"110002:6\" does not produce \"300001\" on this level"},
    };
    for (const Buy& c : cases) {
        SCOPED_TRACE(c.name);
        LegalWorld w("actions");
        if (c.setup) c.setup(w);
        // As in the test above, a failed ASSERT inside the set-up does not end this function by
        // itself.
        if (testing::Test::HasFatalFailure()) return;
        const WarActorModel* m = GameConfigManager::Instance().getModelById(c.unitType);
        ASSERT_NE(m, nullptr);
        // Only the question is put: purchaseRefusal gives the reason, and the test does not go on
        // to build.
        auto why = w.map().purchaseRefusal(w.actor("110002:6"), *m, c.pos);
        ASSERT_TRUE(why);
        EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
    }
    LegalWorld w("actions");
    const WarActorModel* m = GameConfigManager::Instance().getModelById("100004");
    // The castle 110001:13 stands on (4, -3) and belongs to Enemy. The tile (3, -3) is next to it,
    // so the place gives no reason to refuse and the owner has to.
    auto enemy = w.map().purchaseRefusal(w.actor("110001:13"), *m, {3, -3, 0});
    ASSERT_TRUE(enemy);
    EXPECT_NE(enemy->find("does not belong to the side whose turn it is"), std::string::npos) << *enemy;
}

// What a person or the computer is offered passes: every stop tile of a unit's marking, by the
// marking's own route. The check works its marking out apart, so the map's own marking, its
// markers and the back-pointers the paths are read from stay as they were throughout.
TEST(Legality, EveryOfferedDestinationIsLegal) {
    for (const char* map : {"actions", "level1"}) {
        LegalWorld w(map);
        for (Actor* a : w.map().levelActors()) {
            // Friendly is the side to move; a unit of the other side would be refused for the
            // turn, whatever its path.
            if (!a->isWarActor() || a->OOwnner() != Ownner::Friendly) continue;
            auto* u = static_cast<WarActor*>(a);
            w.map().showMoveTiles(u, false);
            // These are copies, not references, so the comparison after the loop would notice if
            // commandRefusal wrote its own marking into the map's grids.
            const auto marks = w.map()._mapMarks.cells;
            const auto arrows = w.map()._mapArrow.cells;
            const size_t markers = w.map()._moveTiles.size();
            // The marking is a square centred on the unit. With a width of 7, s is 3 and cell (3,
            // 3) is the unit's tile; for a unit on (4, 0), cell (5, 3) is 5 - 3 + 4 = 6, so tile
            // (6, 0).
            const int s = w.map()._mapMarks.width / 2;
            int offered = 0;
            for (int x = 0; x < w.map()._mapMarks.width; ++x)
                for (int y = 0; y < w.map()._mapMarks.height; ++y) {
                    const int mark = w.map()._mapMarks.at(x, y);
                    // Marks from 1 to 99 are taken as tiles the unit may stop on; other values are
                    // passed over and not counted as offered.
                    if (mark < 1 || mark > 99) continue;
                    const Vector3Int t{x - s + u->TilePos().x, y - s + u->TilePos().y, 0};
                    const Path p = w.map().getPathNew(t, u);
                    // Wait needs no target, hence the null. The command is only checked, not run,
                    // so the unit stays where it is and its marking holds for the next tile.
                    auto why = w.map().commandRefusal(MT::Wait, u, nullptr, p, t, Skill::None);
                    // The text after the check is built only when it fails, that is when why has a
                    // value, so *why is not read from an empty one.
                    EXPECT_FALSE(why) << map << " " << u->UUID() << " to " << t.toString() << ": " << *why;
                    ++offered;
                }
            // Without this, a marking that offers nothing would pass, since the loop would check
            // no tile.
            EXPECT_GT(offered, 0) << u->UUID();
            // Compared once after the whole grid, so a change made by one of the checks shows
            // here, though not which tile caused it.
            EXPECT_EQ(w.map()._mapMarks.cells, marks);
            EXPECT_EQ(w.map()._mapArrow.cells, arrows);
            EXPECT_EQ(w.map()._moveTiles.size(), markers);
        }
        w.map().removeAllMoveTiles();
    }
}

}  // namespace
}  // namespace gw::test
