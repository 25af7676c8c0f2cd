// The battle map: one per running battle, built from a level file. It owns the tile layers
// and derives from them the terrain of every tile, the playable area and the conversions
// between tiles, world positions and grid coordinates; it carries the level's settings
// (fog, start gold, what production buildings offer) and starts the battle when it starts.
// Marking, paths, fog, actions, production and skills extend it in files of their own.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/PlayerTypes.h"
#include "common/Vector3Int.h"
#include "map/MapViewHooks.h"
#include "map/OperatorShowType.h"
#include "online/MessageType.h"
#include "platform/SceneObject.h"
#include "platform/TileLayer.h"
#include "units/BuildingModel.h"
#include "units/Terrain.h"

namespace gw {
namespace ui {
class Popup;
}

class Actor;
class WarActor;
class WarActorModel;
class Player;
class Camera;
class Input;

// A tree object of the level: makes its tile Tree terrain.
class Shu : public SceneObject {
public:
    Shu() { tag = "Tree"; }
    Vector3Int _tilePos{0, 0, 0};
    // Computes the tile from the world position on the building layer.
    void start(const TileLayer& building) { _tilePos = building.worldToCell(position()); }
};

class LevelMap : public SceneObject {
public:
    using TerrainType = gw::TerrainType;
    enum class WarActorType {
        BuBing = 0,
        ZhenChaChe = 1,
        PaoBing = 2,
        YunShuChe = 3,
        FangKongChe = 4,
        GaoShePao = 5,
        TanKe = 6,
        FangKongDaoDan = 7,
        HuoJian = 8,
        XieErMan = 9
    };
    enum class WarActorType2 { YunShuJi = 0, ZhiShengJi = 1, ZhanDouJi = 2, HongZhaJi = 3 };
    enum class WarActorType3 { YunShu = 0, QianTing = 1, XunYangJian = 2, ZhanJian = 3 };
    // Interaction states of the map.
    enum class MapState {
        Idle = 0,
        ShowMoveTiles = 1,
        ShowBuildTiles = 2,
        PlayerMomving = 3,
        Attack = 4,
        Capture = 5,
        RestoreHp = 6,
        Load = 7,
        UnLoad = 8,
        Skill = 9
    };

    struct PlayerGold {
        Ownner player = Ownner::None;
        int startGold = 0;
    };

    LevelMap();
    ~LevelMap() override;

    // --- template values ---
    bool is3D = false;
    bool useFog = false;
    TileLayer* _tilemapBase = nullptr;
    TileLayer* _tilemapBuilding = nullptr;
    TileLayer* _tilemapFog = nullptr;
    TileLayer* _tilemap1_Land = nullptr;
    TileLayer* _tilemap2_Water = nullptr;
    TileLayer* _tilemap2_Animations = nullptr;  // optional
    TileLayer* _tilemap3_surface = nullptr;
    TileLayer* _tilemap4_Mountain = nullptr;
    TileLayer* _tilemap5_Tree = nullptr;
    std::array<SceneObject*, 2> _bounds{nullptr, nullptr};
    std::vector<PlayerGold> _playerGold;
    std::vector<WarActorType> _arsenals;
    std::vector<WarActorType2> _airports;
    std::vector<WarActorType3> _docks;
    std::string _sourceFile;                // the level file it was built from (messages)
    int _levelWidth = 0, _levelHeight = 0;  // in cells, as the level file gives them

    // --- derived and runtime values ---
    std::vector<std::string> _arsenalIds, _airportIds, _dockIds;
    std::array<Vector3Int, 2> _tileMapBounds{};
    std::vector<Vector3Int> _movePaths;
    std::vector<Vector3Int> _taskTilePos;
    Vector3Int _oldTilePos;
    bool _isTaskAINoMove = false;
    bool _isTouch = true;
    MapState _mapState = MapState::Idle;
    int findDepth = 100;
    int _fullFindDepth = 5000;

    // Map creation: turns the producible enumeration lists into unit type ids.
    void onCreated();
    // Map start: playable bounds, state Idle, starts the battle with every "actor" object.
    void start();

    // --- terrain and coordinates ---
    // Terrain of a tile, read from the terrain grid (built from the layers and tree objects on
    // the first lookup and rebuilt whenever a terrain layer changes).
    TerrainType getTileType(Vector3Int tilePos);
    // The same answer worked out from the layers and the tree objects themselves, walking the
    // scene: what the terrain grid is built to agree with.
    TerrainType sceneTileType(Vector3Int tilePos);
    Vector3 getWorldPosByTile(Vector3Int pos) const;
    bool tileInBounds(Vector3Int tilePos) const;
    // The tile lies on the level's cells (a map built without a known size: in its playable
    // area). Tiles from outside input are checked with this before any arithmetic on them.
    bool tileOnMap(Vector3Int tilePos) const;
    // The same for a position given in wider numbers (a sum that may leave the range of int).
    bool tileOnMap(long long x, long long y) const;
    const TileAsset* getBuildingTile(Vector3Int tilePos) const;
    Vector3Int convertTilePos2Cor(Vector3Int tilePos) const;
    Vector3Int convertCor2TilePos(Vector3Int cor) const;
    int getPlayerStartGold(Ownner player) const;
    // Every actor object of the level (tagged "actor"), in creation order.
    std::vector<Actor*> levelActors();
    // Rebuilds the terrain grid at the next lookup (after tree objects change; layer edits
    // are noticed by themselves).
    void clearTerrainCache() {
        _terrainCache.clear();
        _terrainGridStamp = 0;
    }

    // --- hooks the turn cycle calls; later subsystems fill them in ---
    void cancelTiles();
    void removeTestMarkTile();
    void cameraMoveCenter();
    bool tilePosInFog(Vector3Int tilePos);

    // --- range marking and paths (LevelMapMarking.cpp, LevelMapPath.cpp) ---
    // A grid over the marking window or the whole map, indexed [x, y]; empty = none.
    template <typename T>
    struct Grid {
        int width = 0, height = 0;
        std::vector<T> cells;
        bool empty() const { return cells.empty(); }
        bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
        T& at(int x, int y) {
            return cells[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)];
        }
        const T& at(int x, int y) const {
            return cells[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)];
        }
        T& at(Vector3Int p) { return at(p.x, p.y); }
        const T& at(Vector3Int p) const { return at(p.x, p.y); }
        // Resizes (keeping the storage) and fills every cell with value.
        void reset(int w, int h, T value = T{}) {
            width = w;
            height = h;
            cells.assign(static_cast<size_t>(w) * static_cast<size_t>(h), value);
        }
        void clear() {
            width = height = 0;
            cells.clear();
        }
    };
    // A marker placed on a tile: a copy of a marker template, named after it.
    class MarkTile : public SceneObject {
    public:
        explicit MarkTile(std::string templateName) : SceneObject(std::move(templateName)) {}
        Vector3Int _tilePos{0, 0, 0};
        Color _color{0, 0, 0, 0};  // (0, 0, 0, 0): not tinted
        Ownner _ownner = Ownner::None;
        std::string _picture;  // a "player0" picture the marker shows (path arrow pieces); "" = none
    };
    using OperatorDelegate = std::function<bool(Vector3Int)>;

    // Marker templates, by the name their copies carry.
    std::string _moveTile = "moveTile", _enemyMoveTile = "enemyMoveTile", _prohibitTile = "prohibitTile",
                _attackSprite = "attackSprite", _attackSprite2 = "attackSprite2", _kongSprite = "kongSprite",
                _enemyKsongSprite = "enemyKsongSprite", _selectSprite = "selectSprite", _baoshiSprite = "baoshiSprite";

    Grid<int> _mapMarks, _mapAttackMarks, _mapTempMarks, _mapMarksRef, _mapCostValues;
    Grid<int> _mapCloseMarks, _mapScroeValues;  // window search grids, zeroed with the others
    Grid<Vector3Int> _mapArrow;
    std::vector<Actor*> _foundEnemys;
    std::unordered_map<Vector3Int, Actor*> _foundEnemysDict;
    std::vector<SceneObject*> _moveTiles;
    std::unordered_map<Vector3Int, SceneObject*> _moveTilesDict, _baoShiTilesDict;
    std::vector<Vector3Int> _sortedLaterVector3Ints, _sortedVector3Ints;
    Actor* _currentSelectActor = nullptr;
    Vector3Int _currentSelectTilePos{0, 0, 0};
    Grid<int> _fullMapCloseMarks, _fullMapMarks;
    Grid<float> _fullMapScroeValues;
    Grid<Vector3Int> _fullMapArrow;
    // Test seams: mark without the repeat guard of the second pass, giving up after this many
    // entries (then _markingGaveUp is set).
    bool _markingUnguarded = false;
    size_t _markingUnguardedLimit = 200000;
    bool _markingGaveUp = false;

    // Marks the unit's move area, attack fringe and targets (budget with hero bonuses);
    // isAi places no markers. Returns the actors the unit can act on.
    std::vector<Actor*> showMoveTiles(WarActor* warActor, bool isAi);
    // The unit's movement points for a marking: its model's, with the current side's hero bonus.
    int moveBudget(WarActor* warActor);
    // What a marking offers a unit, kept apart from the map's own grids.
    struct Reach {
        Grid<int> marks;
        Grid<Vector3Int> arrow;
        int searchMp = 0;  // the window's half size: the unit stands at (searchMp, searchMp)
        int mp = 0;        // the movement points the marking allowed
    };
    // The unit's marking exactly as the person and the computer are offered it (markers as a
    // person sees them), worked out without touching the map's marking, markers or paths.
    // othersHidden: as if every actor of another side were hidden in fog (what a side that
    // cannot see them is offered, which a peer with a view of its own may have been).
    Reach quietReach(WarActor* warActor, bool othersHidden = false);
    // The whole marking with an explicit search radius and movement budget.
    std::vector<Actor*> findEnemysAndMarkMap(WarActor* originWaractor, int searchMp, int mp, bool isAi);
    // First pass: ring by ring around local tile tilePos.
    void markMapNew(WarActor* originActor, Vector3Int tilePos, int searchMp, int mp, bool isAi);
    // Marks one local tile from its four neighbours (isNeg: second pass).
    void markOne(WarActor* originActor, Vector3Int tilePos, int searchMp, int mp, bool isNeg, bool isAi);
    // Destroys every marker; the marks survive in _mapTempMarks.
    void removeAllMoveTiles();
    // Calls operatorCb on the in-bounds tiles at distance offset from tilePos in ring order;
    // true as soon as a call returns true.
    bool operatorAround(Vector3Int tilePos, const OperatorDelegate& operatorCb, int offset, bool isAi);
    // Places a copy of a marker template on a tile (tinted unless color is all zero).
    SceneObject* addMarkTile(const std::string& templateName, Vector3Int tilePos, Color color, Ownner ownner);
    // Window path from the last marked unit to world tile targetPos, in local coordinates,
    // target first and the unit's tile last.
    std::vector<Vector3Int>& getPathNew(Vector3Int targetPos, WarActor* warActor);
    // The path getPathNew reads back from arrow grid `arrow` to window tile `target` of a window
    // whose centre is (searchMp, searchMp).
    static std::vector<Vector3Int> arrowRoute(const Grid<Vector3Int>& arrow, Vector3Int target, int searchMp);
    // Allocates the full-map grids (all clear).
    void initFullMapPathData();
    void clearFullMapPathDat();
    // Full-map search from world tile originCor to world tile targetCor on terrain alone.
    bool initAndFindFullMapPath(WarActor* warActor, Vector3Int originCor, Vector3Int targetCor, int mp, bool go);
    // The same search from world tile origin to world tile target, its route read back by
    // getFullMapPath as usual, but the four full-map grids are left as the last search that
    // filled them: for callers that only want the route.
    bool findFullMapRoute(WarActor* warActor, Vector3Int origin, Vector3Int target);
    // The search itself; mp = 0: the positions are world tiles, else array coordinates of an
    // origin already closed.
    bool findFullMapPath(WarActor* warActor, Vector3Int originCor, Vector3Int targetCor, int mp, bool go);
    // The route of the last full-map search to world tile targetPos, in array coordinates,
    // target first and the unit's tile last; empty when there is none.
    std::vector<Vector3Int>& getFullMapPath(Vector3Int targetPos, WarActor* warActor);
    // Terrain of a world tile (tiles of the full-map grids read at z = 0).
    TerrainType terrainAt(Vector3Int tilePos);
    // The most cells a full-map search expands: 5000, or the number of cells of the playable
    // area on maps larger than that, so that a route that exists is found.
    int fullFindLimit() const;
    // Whether a full-map search for the unit from world tile origin to world tile target can
    // find a route at all: false when the target lies off the grids, on terrain the unit's
    // kind of movement cannot enter, or where no passable way joins it to the origin. The
    // regions of each kind of movement are worked out on the first question and kept until
    // the terrain or the playable area changes.
    bool fullMapReachable(const WarActor* warActor, Vector3Int origin, Vector3Int target);

    // Working state of the marking and the full-map search (reused from call to call).
    // An open cell of the full-map search: its value's bits above its place (x above y), so
    // that comparing two as numbers orders them by value, then x, then y.
    using FullMapOpenCell = std::uint64_t;
    // The open cells, lowest first. An expansion only adds cells of a value no lower than the
    // one it expands (a step costs at least 1 and takes the straight-line distance down by at
    // most 1), and no higher than that value plus the dearest step plus 1. So the cells wait in
    // a ring of slots by value (1/64 of a point each), unsorted; only the slot being taken
    // out is a heap, and a cell that comes in at or below it (a tie of value, or rounding) joins
    // that heap. Cells beyond the ring's reach (only where scores were set by hand) wait apart.
    struct FullMapOpenList {
        void clear();
        bool empty() const { return count == 0; }
        void push(FullMapOpenCell cell);
        FullMapOpenCell popLowest();  // not empty

        static constexpr double kScale = 64;       // slots to a point of value
        static constexpr long long kSlots = 1024;  // a power of two: 16 points, far more than a step costs
        // The cells waiting in the ring, each slot's chained from its latest, in one array.
        struct Waiting {
            FullMapOpenCell cell;
            std::uint32_t next;
        };
        static constexpr std::uint32_t kNoWaiting = 0xffffffffu;
        std::vector<Waiting> waiting;
        std::array<std::uint32_t, kSlots> firstWaiting = noneWaiting();
        std::array<std::uint64_t, kSlots / 64> filled{};  // a bit for each slot that holds cells
        std::vector<FullMapOpenCell> now;  // a heap, lowest first: the slot `at` and anything below
        std::vector<FullMapOpenCell> far;  // a heap, lowest first: slots from `at` + kSlots on
        long long at = 0;
        size_t count = 0, inRing = 0;
        bool started = false;

    private:
        static std::array<std::uint32_t, kSlots> noneWaiting() {
            std::array<std::uint32_t, kSlots> none{};
            none.fill(kNoWaiting);
            return none;
        }
        void place(FullMapOpenCell cell, long long slot);
        void bringInFar();
    };
    FullMapOpenList _fullMapOpen;
    bool _fullMapFresh = false;  // the grids were just cleared and nothing has searched since
    Grid<unsigned> _markSeenVersion;            // marking version a window tile was last marked at
    unsigned _markVersion = 0;                  // counts changes of the marking state
    bool _markQuiet = false;                    // a marking that only notes where markers would go
    bool _markOthersHidden = false;             // a quiet marking that sees no actor of another side

    // The search's own record of each array cell, small so that an expansion stays in the
    // cache: its state (the number of the search that last touched it above two bits, closed,
    // kept by the searches that fill the grids, and scored; a cell of an older search is
    // neither) and, for a scored cell of a search that leaves the grids alone, its score and
    // the array index (x * height + y) it was discovered from.
    struct FullMapStep {
        float score = 0;
        std::uint32_t from = 0;  // 0 is cell (0, 0), as an arrow (0, 0) is none
    };
    std::vector<std::uint16_t> _fullMapState;
    std::vector<FullMapStep> _fullMapSteps;
    std::uint16_t _fullMapSearch = 0;   // the number of the current search, 1 ... 16383
    bool _fullMapRouteQuiet = false;    // the last search left the grids alone: routes come from the record
    // Connected passable regions of the playable area for one kind of movement: a region
    // number per array cell, 0 where the movement cannot go.
    struct FullMapRegions {
        std::uint64_t stamp = 0;  // terrain stamp and playable area they were worked out for
        Grid<int> region;
        Grid<signed char> cost;  // the movement's cost of entering each array cell
    };
    std::unordered_map<int, FullMapRegions> _fullMapRegions;  // by kind of movement

    const Grid<int>& MapMarks() const { return _mapMarks; }
    Grid<int>& MapAttackMarks() { return _mapAttackMarks; }
    void setMapAttackMarks(Grid<int> marks) { _mapAttackMarks = std::move(marks); }
    const Grid<int>& MapCostValues() const { return _mapCostValues; }
    const std::vector<Actor*>& FoundEnemys() const { return _foundEnemys; }
    Actor* CurrentSelectActor() const { return _currentSelectActor; }

    // --- unit actions ---
    // The executor every command ends in: walks the unit along movePaths (destination first,
    // start last; cut before a hidden obstacle with fog on), then performs the action; cb after.
    // A command that is not legal now (commandRefusal) changes nothing: it is logged with the
    // reason and the reason returned; cb still runs, so whoever waits for the command goes on.
    std::optional<std::string> moveActorFromNet(MessageType type, WarActor* warActor, Actor* targetActor,
                                                const std::vector<Vector3Int>& movePaths, Vector3Int targetPos,
                                                std::function<void()> cb);
    // Preparing (isShow) marks the targets around the destination; running carries the command out.
    void attack(bool isShow);
    void capture(bool isShow);
    void load(bool isShow);
    // Marks the free tiles next to the destination the cargo can be set down on.
    void unLoad();
    // Repairs the selected unit at the first building next to its destination, when it can.
    void recoverHp();
    // The gold repairing the selected unit at its target would cost.
    int getRestoryActorGold();
    // A command of the local player with a target actor / a target tile.
    void movePlayer(MessageType type, Actor* targetActor, std::function<void()> cb = {});
    void movePlayer(MessageType type, Vector3Int targetPos, std::function<void()> cb = {});
    // The entry of every command of the local player (sent to the peer in online play unless
    // refused); the reason when the executor refused it.
    std::optional<std::string> moveActor(MessageType type, WarActor* warActor, Actor* targetActor,
                                         const std::vector<Vector3Int>& movePaths, Vector3Int targetPos,
                                         std::function<void()> cb, bool toNet);
    // The computer's walk along _movePaths, with no action; cb when it ends.
    void moveActor(WarActor* warActor, std::function<void()> cb);
    // Direction of a step for path arrows: 0 right (or none), 1 up, 2 left, 3 down.
    static int getDirection(Vector3Int from, Vector3Int to);
    // Marks target tiles with the attack marker; the map enters state when any was marked.
    void showTargets(const std::vector<Vector3Int>& tiles, MapState state);
    // Runs a prepared command on the selected unit's target when the target fits, then clears the marks.
    void runTargetCommand(MessageType type, bool targetFits);
    // Sends a command to the online peer (set by online play).
    std::function<void(MessageType, WarActor*, Actor*, const std::vector<Vector3Int>&, Vector3Int)> sendCommand;
    // The walk of a path re-based on the unit's tile: tiles from the first step to the destination.
    std::vector<Vector3Int> pathToTiles(const std::vector<Vector3Int>& movePaths, const WarActor* warActor) const;
    // The same walk when every tile of it lies on the map; none otherwise (also for a path a
    // peer or a file made up, whose numbers may be anything).
    std::optional<std::vector<Vector3Int>> walkOnMap(const std::vector<Vector3Int>& movePaths,
                                                     const WarActor* warActor) const;
    Actor* _currentUnLoadActor = nullptr;

    // --- production and rescue (LevelMapProduction.cpp) ---
    const WarActorModel* _buildWarActorModel = nullptr;  // the type being placed after a purchase
    ui::Popup* _panelShop = nullptr;        // the production shop while it is open (map releases are ignored then)
    std::vector<SceneObject*> RescueTiles;  // goal markers
    std::string _mapTips = "mapTips", _buildSprite = "buildSprite";
    // A tile a unit of the model may be placed on: no building ground, nobody registered there
    // (hidden units included) and terrain its movement can enter.
    bool isPlacementTile(const WarActorModel& model, Vector3Int pos);
    // The producing kind whose list a building's shop offers the side whose turn it is: the
    // building's own kind, or the arsenal's while a Hero1 side's second skill runs.
    static BuildingModel::Base shopKind(const Actor& building);
    // The unit types that shop offers (the level's list of that kind); the purchases a side
    // may make at the building are exactly these.
    std::vector<std::string> shopList(const Actor& building) const;
    // Starts placing a bought unit next to the selected building; false when no tile is free.
    bool buildWarActor(const WarActorModel& warActorModel);
    // Produces a bought unit on pos for bActor's side when pos is a placement tile.
    bool buildWarActorByPos(const WarActorModel& warActorModel, Vector3Int pos, Actor* bActor);
    // The computer's purchase: produces on the first free tile next to the building.
    bool buildWarActorByPos(const WarActorModel& warActorModel, Actor* bActor);
    // A bought unit: registered at once, shown when the production effect reaches its moment.
    WarActor* doBuild(const WarActorModel& warActorModel, Vector3Int pos, Actor* bActor);
    // A scripted reinforcement near pos; none (and an error line) when no tile is free.
    WarActor* doBuild(const std::string& actorId, Vector3Int pos, Player* player, int queueIdx);
    // Where a scripted reinforcement goes: pos, or the first free tile of growing rings around it.
    std::optional<Vector3Int> findBuildPos(Vector3Int pos, const std::string& actorId);
    // Hands the units of ownner on the tiles to toOwnner (joining its rescue group).
    void updateNeutral(const std::vector<Vector3Int>& vec3Ins, Ownner ownner, Ownner toOwnner);
    // Shows the goal tiles of level scripting.
    void addRescueEndTile();
    // The last command's path passed one of the tiles (counted once per command).
    bool getThroughPos(const std::vector<Vector3Int>& vec3Ins, const std::string& unitId);
    // Units standing on goal tiles leave the map.
    void rescueActor(const std::vector<Vector3Int>& vec3Ins, Player* player, const std::string& unitId);

    // --- hero skills ---
    enum class SkillType { Skill1 = 0, Skill2 = 1, None = 2 };
    SkillType _skillType = SkillType::None;
    bool isUseSkill = false;
    std::vector<SceneObject*> skillAreas;        // skill-area markers while a finger rests on a target
    std::vector<SceneObject*> hero2BaoShiAreas;  // gem-area markers
    Vector3Int beganVec{-9999, -9999, -9999};    // the pressed tile
    std::string _skillTile = "skillTile";
    // Gauge points a skill costs.
    static int skillCost(SkillType skill);
    // Marks the tiles a skill may be cast on around the hero's destination.
    void showSkillTiles(SkillType skill, bool isShow);
    // Shows the skill area around the pressed tile and collects the side's units in it.
    void showSkillArea(SkillType skill);
    void removeSkillArea();
    // Performs a skill at a tile with a hero (the selected unit when hero is none).
    void useSkill(SkillType skill, Vector3Int tilePos, WarActor* hero);
    // Draws the gem area of the hero useSkill is performing, around its tile.
    void createSkillArea(SkillType skill, Vector3Int centre, WarActor* hero);
    void removeBaoShiArea();
    // The tile counts as gem area for ownner.
    bool isHero2BaoShi(Vector3Int tilePos, Ownner ownner) const;
    // Prepares the critical flag of a unit about to attack after walking movePaths.
    bool updateCrit(MessageType type, WarActor* warActor, const std::vector<Vector3Int>* movePaths);
    // The casting reach of a hero's skill (0 for None).
    static int castReach(const WarActorModel& model, SkillType skill);
    // Tile t is one a skill may be cast on by a hero of the model whose destination is `from`:
    // with a casting reach r > 0, a tile within r of it (not itself) that is neither cliff nor
    // off the map and that no actor stands on; with reach 0, the destination itself.
    bool isSkillTargetTile(const WarActorModel& model, SkillType skill, Vector3Int from, Vector3Int t);
    // The target tile nearest to `from` (the first of a ring in the order the target tiles are
    // shown); none when every tile in reach is cliff, off the map or taken.
    std::optional<Vector3Int> nearestSkillTargetTile(const WarActorModel& model, SkillType skill, Vector3Int from);

    // --- command legality (LevelMapLegality.cpp) ---
    // Why the side whose turn it is may not give this unit command now: walk movePaths (in any
    // coordinates; re-based on the unit's tile), then do `type` to targetActor or at targetPos
    // (skill for Skill); none when it may. The route is judged by the unit's own marking, so it
    // agrees with what the person and the computer are offered. Nothing is changed.
    std::optional<std::string> commandRefusal(MessageType type, WarActor* warActor, Actor* targetActor,
                                              const std::vector<Vector3Int>& movePaths, Vector3Int targetPos,
                                              SkillType skill);
    // Why the building may not buy a unit of the model placed on pos now; none when it may.
    // With listedOnly false a type the building does not list is bought too (the computer's
    // opening purchases are not held to the list).
    std::optional<std::string> purchaseRefusal(Actor* building, const WarActorModel& model, Vector3Int pos,
                                               bool listedOnly = true);
    // Logs a refused command and tells onCommandRefused.
    void refuseCommand(MessageType type, const Actor* warActor, const std::string& reason);
    // Told of every command the executor refuses, with the reason (the simulator's checks).
    static std::function<void(const std::string&)> onCommandRefused;

    // --- fog, light and clouds (LevelMapFog.cpp) ---
    // Lighting corner c adds CornerOffsetV[j] to the fog index of cell c + CornerOffset[j].
    static const std::array<Vector3Int, 4> CornerOffset;
    static const std::array<int, 4> CornerOffsetV;
    // A cloud drifting over the map in one row of the cloud grid.
    class Cloud : public SceneObject {
    public:
        Cloud() : SceneObject("Cloud") {}
        int _sprite = 0;   // index of the picture shown, among kCloudSprites
        float _speed = 1;  // world units per second
        LevelMap* _map = nullptr;
        bool isLeft = false;
        float _moveDelay = 0;
        float _xMax = 9999;
        int num = 1;         // direction along x: +1 right, -1 left
        int _x = 0, _y = 0;  // slot and row in the cloud grid
        int X() const { return _x; }
        int Y() const { return _y; }
        static constexpr int kCloudSprites = 4;
        void setData(bool left, float xMax, int x, int y, LevelMap* map);
        // Picks one of the cloud pictures at random.
        void randSprite();
        void update(float dt) override;
    };
    // One area of the cloud grid (world units, lower-left corner and size).
    struct YunRect {
        float x = 0, y = 0, width = 0, height = 0;
        Vector3 center() const { return {x + width * 0.5f, y + height * 0.5f, 0}; }
    };
    std::vector<std::shared_ptr<const TileAsset>> _tileFogs;  // fog pictures 0 … 14
    std::unordered_map<Vector3Int, int> _fogMapIndexDict;
    std::unordered_map<Vector3Int, int> _fogMapClickIndexDict;
    std::unordered_map<Vector3Int, Vector3Int> _fogMapDict;  // z = light left at the tile
    std::vector<std::vector<YunRect>> _yunRects;             // [slot][row]; unfilled slots are empty
    std::vector<Cloud*> _clouds;
    // The full fog rebuild; also the handler of lvmap_update_fog.
    void initFogMap(const std::any& args = {}, const void* sender = nullptr);
    // Lights the map for the local side and refreshes whether other sides' units are hidden.
    void checkFog();
    // The light rule for tile vec at ring i of an actor at originVec with the given vision.
    bool findLight(Vector3Int originVec, Vector3Int vec, int i, int vision);
    // Lights one corner of the fog grid.
    void calFogIndex(Vector3Int corner);
    // The fog picture of an index; none above 14.
    std::shared_ptr<const TileAsset> getTileFogs(int i);
    // Fog decides what the local side sees: fog is on and there is a local side.
    bool fogActive() const;
    // Starts / stops rebuilding the fog on lvmap_update_fog (while the map is enabled).
    void listenFogUpdates(bool on);
    void randCloud();
    void createYunRect();
    void createYun();
    void removeYun(Cloud* cloud);
    // Grid sizes W and H of the cloud grid, from the corner markers.
    int cloudGridW() const;
    int cloudGridH() const;
    // Shuffle in place: every index in order swaps with a random index of the whole list.
    static void randArr(std::vector<int>& list);
    struct FogListener {
        LevelMap* map = nullptr;
        FogListener() = default;
        FogListener(const FogListener&) = delete;
        FogListener& operator=(const FogListener&) = delete;
        ~FogListener();
    };
    FogListener _fogListener;

    // --- camera (LevelMapCamera.cpp) ---
    // A box of the camera's x and y (z is never limited).
    struct CameraBox {
        Vector3 center, size;
        Vector3 min() const { return center - size * 0.5f; }
        Vector3 max() const { return center + size * 0.5f; }
    };
    Camera* _camera = nullptr;
    Vector3 _cameraCenter;
    Vector3 _cameraSize;
    CameraBox _cameraBounds;
    std::uint64_t _cameraGlide = 0;  // the running camera glide, 0 = none
    Vector3 _glideTo;                // where the last kept-in-view glide goes
    // Camera sizing at map start: centre, then placed there.
    void cameraMoveSize();
    // The camera box from the corner markers and the view size; brings the camera into it.
    void updateCameraSize();
    void updateCameraCenter();
    // Pans by offset inside the box, at once.
    void cameraMove(Vector3 offset);
    // A drag of the view by a pointer from one screen point to another: the ground that was under
    // it stays under it (as far as the camera box allows).
    void cameraMoveWithPointer(Vector2 from, Vector2 to, Camera& camera);
    // pos with x and y clamped into _cameraBounds (the box argument is not used).
    Vector3 inBounds(Vector3 pos, const CameraBox& bounds) const;
    Vector3 inBounds2(Vector3 pos, const CameraBox& bounds) const;
    // Moves the camera so the centre of the view lies on target: at once and endCB when given,
    // else a 0.1 s glide.
    void calCameraOffset(Vector3 target, const std::function<void()>& endCB);
    // Looks at target; with an actor, only when it left the 9 × 7 cells around the view centre.
    void cameraLookAt(Vector3 target, Actor* actor, const std::function<void()>& endCB);
    // The camera's orthographic size made the half height a perspective camera shows at the
    // centre of its view (the box then matches what is on screen).
    static void matchOrthographicSize(Camera& camera);
    // The box from what the view really covers: a pitched perspective view reaches further up the
    // map than down and is wider at its far edge, so when this is on, _cameraSize is half the
    // extent of the ground seen at the screen's edges and the box is offset by the middle of that
    // ground from the camera, which keeps every edge of the screen on the playable area. Off:
    // the orthographic size and the camera's offset from its view centre, as for a flat view.
    bool _cameraBoxFromView = false;
    // The ground rectangle seen at the screen's corners and edge middles, relative to the
    // camera's x and y; false when part of the screen looks above the horizon.
    static bool viewFootprint(const Camera& camera, Vector2& min, Vector2& max);
    // The part of the screen the battle interface leaves to the map, in fractions of the view
    // (x to the right, y up). The whole view unless the interface says otherwise; with the box
    // from the view, the box lets every tile be brought into this part and a map smaller than it
    // sits in its middle on screen, and the camera's glides centre points in it.
    struct ViewArea {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        Vector2 center() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
        bool contains(Vector2 v) const { return v.x >= x0 && v.x <= x1 && v.y >= y0 && v.y <= y1; }
    };
    ViewArea _freeView;
    // The box of the free area (false without tiles or when the free area looks past the horizon).
    bool freeViewBox(const Camera& camera, CameraBox& box) const;
    // The ground a viewport point shows, relative to the camera's x and y (none above the horizon).
    static std::optional<Vector2> groundOffset(const Camera& camera, Vector2 viewport);
    // The rectangle of the ground layers' tiles; false when they have none.
    bool tileArea(Vector2& min, Vector2& max) const;
    // The camera position (at the camera's height) from which target shows in the middle of the
    // free area, clamped into the box.
    Vector3 cameraPosLookingAt(Vector3 target) const;
    // When a point lies outside the free area shrunk by `margin` (a fraction of the view), the
    // camera glides so that the middle of the points' rectangle shows in the middle of the free area.
    // `area` (none: the free area) is where the points should show.
    void cameraKeepInView(const std::vector<Vector3>& points, float margin, const ViewArea* area = nullptr);
    // The pinch zoom of the battle scene: two fingers change the field of view.
    struct ScaleByTwoFinger {
        float _minValue = 40, _maxValue = 50;
        float _speed = 15, _defaultSpeed = 800;
        float _lastDistance = 0;
        float _twoTouchDistance = 0;
        float _moveDelay0 = 0, _moveDelay1 = 0;
        Vector3 _firstTouch, _secondTouch;
        bool _hasTargets = true;  // the scene gave the component its targets
        float _wheelPixels = 40;  // finger spread one wheel notch stands for
        // One frame of the pinch from the touches of input, on the battle map (if any); true
        // when it zoomed (the press then is no tap).
        bool update(const Input& input, Camera& camera);
        // The desktop counterpart: wheel notches (positive: away from the player, zooms in).
        void wheel(float notches, Camera& camera);
        // The wheel at a screen point: zooms as wheel() does, then pans (inside the camera box)
        // so that the ground under the pointer stays under it. True when it zoomed.
        bool wheelAt(float notches, Vector2 pointer, Camera& camera);
        // Zoom limits of the world map or of a battle.
        void updateCameraScale(bool isWorld);
        // Field of view after a change of finger distance (clamped to the limits).
        float zoomed(float fieldOfView, float lastDistance, float distance) const;
    };
    static ScaleByTwoFinger& scaleByTwoFinger();

    // --- the interface over the map: popups, tile card, screen edge ---
    MapViewHooks viewHooks;

    // --- touch input and map states (LevelMapTouch.cpp) ---
    bool _isTouchBegan = false;                     // a press was seen and its release not yet
    bool _mapMoves = false;                         // the current press became a camera drag (or a pinch)
    float _moveDelay = 0;                           // summed squared drag offsets of the current press
    Vector3Int beganVecConst{-9999, -9999, -9999};  // beganVec when the press hit no tile
    Vector3Int endVec{0, 0, 0};                     // tile of the last release that hit the map
    Vector3 _touchBeganPos, _touchBeganPos3D;       // screen and ground point of the last press
    std::string _moveArrow = "moveArrow";           // marker template of one path arrow piece
    Actor* _glideShopBuilding = nullptr;            // the building the camera glides to (shop after)
    // The online message of a purchase placed by touch (set by online play).
    std::function<void(Actor* building, const std::string& unitId, Vector3Int pos)> sendBuildActor;
    Vector3Int _lastBuildPos{-9999, -9999, -9999};  // where the last bought unit was placed
    // The per-frame input handler: press, drag or release of one finger or the left mouse
    // button, read through OZTouch. overUi tells whether the pointer is over the interface this
    // frame (then the map reads nothing).
    void UpdateTouchInput(const std::function<bool()>& overUi = {});
    // The three phases of a press; the press and the release hand over to the map state's handler.
    void touchPressed(const Input& input);
    void touchDragged(const Input& input);
    void touchReleased(const Input& input);
    // --- one handler per map state (LevelMapTouchStates.cpp) ---
    // A press on a marked tile of the selected unit: the skill area, the attack forecast.
    void touchPressedSkill();
    void touchPressedAttack();
    // A tap released on cell c (hitMap: c is a tile of the map).
    void touchReleasedIdle(Vector3Int c, bool hitMap);
    void touchReleasedShowMoveTiles(Vector3Int c);
    void touchReleasedShowBuildTiles(Vector3Int c);
    void touchReleasedUnLoad(Vector3Int c);
    void touchReleasedAttack(Vector3Int c);
    void touchReleasedCapture(Vector3Int c);
    void touchReleasedLoad(Vector3Int c);
    void touchReleasedSkill(Vector3Int c);
    // The start of a tap in the marking states: true (and the marker in mark) when the selected
    // unit has a marker on c; none there deselects.
    bool touchReleasedOnMark(Vector3Int c, SceneObject** mark = nullptr);
    // The start of a tap in the action states: the selected unit, its markers gone, when the tap
    // confirms the pressed target; else none (the forecast closes, or the selection).
    WarActor* touchReleasedOnTarget(Vector3Int c);
    // On a flat map the camera glides to a tapped production building, then its shop opens.
    void glideToShop(Actor* building, Vector3Int c);
    // Selects an own unit that can act: its move area, the selection marker and its tile card.
    void setClickActor(WarActor* warActor);
    // Shows the move area and card of a unit that cannot act now, without selecting it.
    void selectNoOperatorActor(WarActor* warActor);
    // Marks a tile as chosen: the target marker when isAttack, else the selection marker.
    void selectMap(Vector3Int tilePos, bool isAttack);
    // Draws the path arrow of _movePaths for the unit.
    void drawArrow(WarActor* warActor);
    // The arrow piece number of a path entry: the unit's tile (isStart) k = out + 4, the
    // destination (isEnd) k = in, straight 8 (horizontal) or 9 (vertical), corners 10 ... 13.
    static int arrowPiece(int in, int out, bool isStart, bool isEnd);
    // Whether the menu anchor of a tile lies near the screen edge.
    bool cellCloseCameraBound(Vector3Int tilePos);
    // The base-layer cell the camera shows at a screen point (V3INTDefault when the ray misses).
    Vector3Int screenCell(Vector3 screenPoint) const;
    // The tag of a marker as the input reads it: "move_tile", "attack_tile", "skill_tile" or "".
    std::string markTag(const SceneObject* mark) const;
    // The interface's side (through viewHooks): the tile card, a building's shop (without a
    // shop to open, a log line).
    void showTileCard(Vector3Int tilePos, Actor* unit, Actor* building);
    void openShop(Actor* building);
    bool MapMoves() const { return _mapMoves; }
    void setMapMoves(bool v) { _mapMoves = v; }

    // --- action menu (LevelMapOperator.cpp) ---
    // The menu for a move destination tilePos (pos and tapped are not used).
    void showOperatorByTile(Vector3 pos, SceneObject* tapped, WarActor* warActor, Vector3Int tilePos);
    // The menu for a target standing on tilePos: picks the acting tile, draws the path, opens
    // the forecast (pos and tapped are not used).
    void showOperatorByActor(Vector3 pos, SceneObject* tapped, WarActor* warActor, Vector3Int tilePos);
    // Has the interface open the menu beside the tile with the kinds offered.
    void showOperator(WarActor* warActor, Vector3Int tilePos, const OperatorShowTypes& showTypes, bool isShow);
    // The kinds the menu offers from a move destination (may set the unit's repair target).
    OperatorShowTypes operatorTypesByTile(WarActor* warActor, Vector3Int tilePos);
    // The kinds the menu offers against the target on tilePos, and the tile the unit acts from
    // (V3INTDefault in actingTile when no stop tile allows any action).
    OperatorShowTypes operatorTypesByActor(WarActor* warActor, Vector3Int tilePos, Vector3Int& actingTile,
                                           Vector3Int& pathTarget);

    // --- attack forecast (LevelMapForecast.cpp) ---
    float damage0 = 0, damage1 = 0;  // the attacker's blow and the answer, in hit points
    int dixing0 = 0, dixing1 = 0;    // terrain defence of the acting tile and of the target's tile
    bool isCrit0 = false, isCrit1 = false;
    // Works out the forecast of warActor attacking targetActor from tilePos into the fields
    // above; false when the target gets no forecast (own side, or a building of no side).
    bool calAttackMsg(WarActor* warActor, Actor* targetActor, Vector3Int tilePos, bool& isLeft);
    // Computes one forecast and has the interface show it.
    void showAttackMsg(WarActor* warActor, Actor* targetActor, Vector3Int tilePos);
    // Has the interface close every open forecast.
    void removePanlMsg();
    // Whether the interface shows a forecast now.
    bool forecastOpen() const;
    // The text of a damage: "1%" for 0 < d < 1, else d truncated toward zero, with "%".
    static std::string damageText(float damage);

    // --- properties ---
    TileLayer* TilemapBuilding() const { return _tilemapBuilding; }
    const std::array<Vector3Int, 2>& TileMapBounds() const { return _tileMapBounds; }
    MapState MMapState() const { return _mapState; }
    void setMMapState(MapState s) { _mapState = s; }
    bool IsTaskAINoMove() const { return _isTaskAINoMove; }
    void setIsTaskAINoMove(bool v) { _isTaskAINoMove = v; }
    bool UseFog() const { return useFog; }
    bool IsTouch() const { return _isTouch; }
    // Turning input back on also runs the level-scripting check.
    void setIsTouch(bool v);
    void setUseFog(bool v) { useFog = v; }

    static const char* toString(TerrainType t) { return terrainName(t); }
    // Terrain defence of a terrain type (Land's value for types the table leaves out).
    static int terrainDefence(TerrainType t) { return gw::terrainDefence(t); }
    // Unit type id of a producible enumeration value.
    static const char* unitId(WarActorType t);
    static const char* unitId(WarActorType2 t);
    static const char* unitId(WarActorType3 t);

private:
    // The terrain layers, highest first: the first that has a tile on a cell decides.
    std::array<TileLayer*, 6> terrainLayers() const;
    std::uint64_t terrainLayersStamp() const;
    void buildTerrainGrid();
    void buildFullMapRegions(int movement, FullMapRegions& out);
    // A new search number for the record (every cell neither closed nor scored).
    void startFullMapRecord();
    // The record and the open cells read back from the grids, for a search that goes on from them.
    void loadFullMapRecord(Vector3Int target);
    // The expansions from closed array cell o until the target is taken out, nothing is open
    // or the expansions run out; fillGrids: the grids follow every step.
    template <bool fillGrids>
    bool expandFullMap(WarActor* warActor, Vector3Int o, Vector3Int t);
    // The arrow of an array index after the last search that left the grids alone, as an
    // index (0: none).
    std::uint32_t fullMapArrowIndex(size_t index) const;
    // The regions and costs of a kind of movement, worked out again when they are out of date.
    FullMapRegions& fullMapRegionsFor(int movement);

    // Terrain of every tile (z = 0) of the box that holds every terrain tile and tree;
    // nothing lies outside it.
    Grid<unsigned char> _terrainGrid;
    Vector3Int _terrainGridOrigin{0, 0, 0};  // tile of grid cell (0, 0)
    std::uint64_t _terrainGridStamp = 0;     // layers' stamp the grid was built at; 0 = none
    bool _terrainGridUsable = false;         // false: the box is too large, lookups go to the scene
    // Lookups the grid does not answer (z other than 0, or no grid), by tile.
    std::unordered_map<Vector3Int, TerrainType> _terrainCache;
};

}  // namespace gw
