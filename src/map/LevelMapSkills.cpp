// Hero skills on the map: the tiles a skill may be cast on, the skill area that collects the
// hero's units, the skills themselves (heal, refresh, defence gem), the gem area, and the
// critical flag a unit prepares before it strikes.
#include <algorithm>
#include <optional>

#include "battle/GameManager.h"
#include "common/EventManager.h"
#include "map/LevelMap.h"
#include "platform/Audio.h"
#include "units/ActorTemplates.h"
#include "units/UnitSounds.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr Color kGreen{0, 1, 0, 1};
// Gem-area colours by the owner code of the side whose turn it is, minus 1.
constexpr Color kGemColours[] = {{1, 0, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}};

// Tiles off the map come back from getTileType as Boundary, so this test also clips skill areas at
// the map's edge.
bool skillTerrain(LevelMap::TerrainType t) {
    return t != LevelMap::TerrainType::cliff && t != LevelMap::TerrainType::Boundary;
}

// The size of the area a skill covers, as opposed to castReach, which is how far from the hero it
// may be cast. With no skill it is 0.
int areaReach(const WarActorModel& m, LevelMap::SkillType s) {
    return s == LevelMap::SkillType::Skill1 ? m._skillMp1 : s == LevelMap::SkillType::Skill2 ? m._skillMp2 : 0;
}

// Destroys the markers of a list that still hang in the map.
void destroyMarkers(std::vector<SceneObject*>& list) {
    for (SceneObject* m : list)
        if (m) m->destroy();
    list.clear();
}
}  // namespace

// What useSkill takes off the gauge. With no skill the cost is 0, so the gauge test there lets it
// pass.
int LevelMap::skillCost(SkillType skill) {
    return skill == SkillType::Skill1 ? 50 : skill == SkillType::Skill2 ? 100 : 0;
}

int LevelMap::castReach(const WarActorModel& m, SkillType s) {
    return s == SkillType::Skill1 ? m._cast1 : s == SkillType::Skill2 ? m._cast2 : 0;
}

// A reach of 0 means the skill is cast on the hero's own tile. Otherwise distance is counted in
// steps along x and y, without the hero's tile: at a reach of 2, offset (1,1) is allowed and
// (2,1), three steps away, is not. The tile must also be free of actors.
bool LevelMap::isSkillTargetTile(const WarActorModel& model, SkillType skill, Vector3Int from, Vector3Int t) {
    const int r = castReach(model, skill);
    if (r <= 0) return t.x == from.x && t.y == from.y;
    const int d = std::abs(t.x - from.x) + std::abs(t.y - from.y);
    if (d == 0 || d > r) return false;
    return skillTerrain(getTileType(t.flat())) && !GameManager::Instance().getActorByTile(t.flat(), false);
}

std::optional<Vector3Int> LevelMap::nearestSkillTargetTile(const WarActorModel& model, SkillType skill,
                                                           Vector3Int from) {
    const int r = castReach(model, skill);
    if (r <= 0) return isSkillTargetTile(model, skill, from, from) ? std::optional(from.flat()) : std::nullopt;
    // Distances are tried in rising order, so the first hit is a nearest one. Ties go to the
    // smaller dx, then the smaller dy: at distance 1 the order is (-1,0), (0,-1), (0,1), (1,0).
    for (int d = 1; d <= r; ++d)
        for (int dx = -d; dx <= d; ++dx)
            for (int dy = -d; dy <= d; ++dy) {
                if (std::abs(dx) + std::abs(dy) != d) continue;
                Vector3Int t{from.x + dx, from.y + dy, 0};
                if (isSkillTargetTile(model, skill, from, t)) return t;
            }
    return std::nullopt;
}

void LevelMap::showSkillTiles(SkillType skill, bool isShow) {
    (void)isShow;
    setIsTouch(true);
    // Cleared before the early return, so that a call without a selected unit does not leave the
    // previous skill set.
    _skillType = SkillType::None;
    if (!_currentSelectActor || !_currentSelectActor->isWarActor()) return;
    auto* hero = static_cast<WarActor*>(_currentSelectActor);
    _skillType = skill;
    int r = castReach(hero->ActorModel(), skill);
    // The skill markers go into the same _moveTiles list as movement markers, so the old ones must
    // be gone first; the state chosen at the end depends on that list holding skill tiles alone.
    removeAllMoveTiles();
    isUseSkill = true;
    if (r > 0) {
        const Vector3Int c = _currentSelectTilePos;
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                Vector3Int t{c.x + dx, c.y + dy, 0};
                if (!isSkillTargetTile(hero->ActorModel(), skill, c, t)) continue;
                _moveTiles.push_back(addMarkTile(_skillTile, t, kGreen, Ownner::None));
            }
        }
    } else {
        _moveTiles.push_back(addMarkTile(_skillTile, _currentSelectTilePos, kGreen, Ownner::None));
    }
    // With a reach above 0 there may be no tile to cast on; the map then goes to Idle instead of
    // waiting for a choice that cannot be made.
    _mapState = _moveTiles.empty() ? MapState::Idle : MapState::Skill;
}

// Marks the skill's area and gathers the units it will affect in the hero's own list. Both the old
// markers and the old list are dropped first, so calling it again for another centre does not add
// up.
void LevelMap::showSkillArea(SkillType skill) {
    if (!_currentSelectActor || !_currentSelectActor->isWarActor()) return;
    auto* hero = static_cast<WarActor*>(_currentSelectActor);
    int r = areaReach(hero->ActorModel(), skill);
    removeSkillArea();
    // The area is centred on beganVec, not on the hero's tile.
    const Vector3Int c = beganVec;
    hero->removeActors();
    auto& gm = GameManager::Instance();
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            int d = std::abs(dx) + std::abs(dy);
            // Leaves out the corners of the square and the centre itself, which is neither marked
            // nor gathered: a reach of 2 gives at most 12 tiles.
            if (d == 0 || d > r) continue;
            Vector3Int t{c.x + dx, c.y + dy, 0};
            if (!skillTerrain(getTileType(t))) continue;
            skillAreas.push_back(addMarkTile(_kongSprite, t, kGreen, Ownner::None));
            Actor* a = gm.getActorByTile(t, false);
            // The test against None matters when the hero has no owner either: two ownerless units
            // would otherwise count as one side.
            if (a && a->isWarActor() && a->OOwnner() != Ownner::None && a->OOwnner() == hero->OOwnner())
                hero->addActor(static_cast<WarActor*>(a));
        }
    }
}

void LevelMap::removeSkillArea() { destroyMarkers(skillAreas); }

// Carries out a skill for the given unit or, when that is null, for the selected one. Both
// refusals come before the gauge, the side's skill flags and the action count are touched, so a
// refused skill costs nothing.
void LevelMap::useSkill(SkillType skill, Vector3Int tilePos, WarActor* warActor) {
    WarActor* h = warActor;
    if (!h && _currentSelectActor && _currentSelectActor->isWarActor()) h = static_cast<WarActor*>(_currentSelectActor);
    if (!h) return;
    // A skill is paid from the gauge: without the points it is not used at all.
    if (h->CO() < skillCost(skill)) {
        refuseCommand(MessageType::Skill, h,
                      "the skill needs a gauge of " + std::to_string(skillCost(skill)) + ", " + h->UUID() + " has " +
                          std::to_string(h->CO()));
        return;
    }
    // The gem is a building of its own: it needs a free tile. On a taken tile (the hero's own,
    // say) it would push that actor out of the registry and so out of play.
    if (h->ActorModel()._heroType == WarActorModel::HeroType::Hero2 &&
        GameManager::Instance().getActorByTile(tilePos.flat(), false)) {
        refuseCommand(MessageType::Skill, h, "the gem needs a free tile; " + tilePos.flat().toString() + " is taken");
        return;
    }
    if (skill != SkillType::None) h->setCO(h->CO() - skillCost(skill));
    Audio::Instance().playEffect(sounds::kSkill);
    if (Player* side = h->MyPlayer()) {
        if (skill == SkillType::Skill1) side->setSkill1(true);
        if (skill == SkillType::Skill2) side->setSkill2(true);
    }
    // Casting takes the hero's action for this turn.
    h->setOperatorCnt(0);
    EventManager::dispathcer().sendEvent(EventManager::EventType::main_ui_updateCO, {}, this);
    _skillType = SkillType::None;
    switch (h->ActorModel()._heroType) {
        case WarActorModel::HeroType::Hero0: h->hero0RecoverHp(); break;
        case WarActorModel::HeroType::Hero1: h->hero1RecoverMove(); break;
        case WarActorModel::HeroType::Hero2: {
            auto gem = ActorTemplates::Instance().createWarBuilding("110006");
            if (!gem || !_tilemapBuilding) break;
            gem->setPosition(getWorldPosByTile(tilePos));
            gem->setCurrentHp(100);
            gem->assignUUID();
            // The building layer becomes the gem's owner; the game manager and the hero are given
            // plain pointers to it. The UUID is assigned before buildActor sees the gem.
            auto* placed = static_cast<WarBuilding*>(_tilemapBuilding->addChild(std::move(gem)));
            GameManager::Instance().buildActor(placed, h);
            h->_hero2BaoShi = placed;
            createSkillArea(skill, tilePos, h);
            break;
        }
        default: break;
    }
}

// Lays the area around a gem. The previous area is removed first, so the map shows one gem area at
// a time. Unlike showSkillArea it includes the centre: a reach of 2 gives at most 13 tiles.
void LevelMap::createSkillArea(SkillType skill, Vector3Int c, WarActor* hero) {
    int r = areaReach(hero->ActorModel(), skill);
    removeBaoShiArea();
    Player* current = GameManager::Instance().getCurrentPlayer();
    // Owner code 3 becomes index 2. Without a current player the first colour is used, and the
    // clamp below keeps codes outside 1 to 4 within the table.
    int idx = current ? static_cast<int>(current->OOwnner()) - 1 : 0;
    Color colour = kGemColours[std::clamp(idx, 0, 3)];
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            if (std::abs(dx) + std::abs(dy) > r) continue;
            Vector3Int t{c.x + dx, c.y + dy, 0};
            if (!skillTerrain(getTileType(t))) continue;
            // The marker's colour comes from the side to move, but its owner is the hero's;
            // isHero2BaoShi compares the owner.
            hero2BaoShiAreas.push_back(addMarkTile(_baoshiSprite, t, colour, hero->OOwnner()));
        }
    }
}

void LevelMap::removeBaoShiArea() {
    destroyMarkers(hero2BaoShiAreas);
    // Has to go together with the markers: an entry left behind would make isHero2BaoShi read a
    // marker that may already be freed.
    _baoShiTilesDict.clear();
}

// True when the tile lies in the gem area and ownner either owns the area or is the side to move.
// The cast is needed because the dictionary stores plain scene objects, while the owner sits in
// MarkTile.
bool LevelMap::isHero2BaoShi(Vector3Int tilePos, Ownner ownner) const {
    auto it = _baoShiTilesDict.find(tilePos);
    if (it == _baoShiTilesDict.end() || !it->second || it->second->isDestroyed()) return false;
    auto* mark = dynamic_cast<const MarkTile*>(it->second);
    if (!mark) return false;
    if (ownner == mark->_ownner) return true;
    Player* current = GameManager::Instance().getCurrentPlayer();
    return current && ownner == current->OOwnner();
}

bool LevelMap::updateCrit(MessageType type, WarActor* warActor, const std::vector<Vector3Int>* movePaths) {
    // Reset first, so that the flag of an earlier strike does not carry over into this one;
    // commands other than an attack leave it false.
    warActor->_isCrit = false;
    if (type != MessageType::Attack) return false;
    const std::string id = warActor->getId();
    if (id == "100003") {
        // The gun fires without moving: its path is empty, or every entry is the entry at the
        // last index of the map's current path. An index outside the path counts as moving.
        bool still;
        if (!movePaths || movePaths->empty()) {
            // The empty test must come first: size() is unsigned, and 0 - 1 would wrap to a huge
            // index. With 3 entries in the map's path and 2 in movePaths, index 2 is outside and
            // the gun counts as moving.
            still = true;
        } else if (_movePaths.empty() || _movePaths.size() - 1 >= movePaths->size()) {
            still = false;
        } else {
            const Vector3Int ref = (*movePaths)[_movePaths.size() - 1];
            still = std::all_of(movePaths->begin(), movePaths->end(), [&](const Vector3Int& p) { return p == ref; });
        }
        warActor->_isCrit = still;
    } else if (id == "100013") {
        // Needs exactly 7 path entries, neither 6 nor 8; a null path gives no critical.
        warActor->_isCrit = movePaths && movePaths->size() == 7;
    }
    return warActor->_isCrit;
}

}  // namespace gw
