// Combat: the damage formula with terrain defence, hero bonuses and critical hits, the
// counterattack, and the CO both parties of an exchange earn.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;
// Stands for "no tile given": calDamage, dtr and getCrit then work with the tile the actor stands
// on.
constexpr Vector3Int kNoTile = AppConst::V3INTDefault;

// Damage is base x (200 - (85 + 10 x defence x target's hit points / 100)) / 100, here with base
// 55 and a target at full strength. On Hills the defence is 4, so 55 x (200 - 125) / 100 = 41.25;
// on water it is -2, which raises the damage to 55 x 1.35 = 74.25.
TEST(Combat, DamageFollowsTheTargetsTerrain) {
    struct Case {
        const char* tile;  // the target's terrain
        float damage;
        float left;
    };
    const Case cases[] = {
        {"floor", 57.75f, 42.25f}, {"Hills", 41.25f, 58.75f},    {"water", 74.25f, 25.75f},
        {"Shu", 46.75f, 53.25f},   {"dirtRoad", 63.25f, 36.75f}, {"grass0", 57.75f, 42.25f},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        w.terrain({1, 0, 0}, c.tile);
        auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
        auto* t = w.unit("100004", Ownner::Enemy, {1, 0, 0});
        w.start();
        // The forecast is taken before the blow, since the blow lowers the target's hit points and
        // with them its protection. The -1 means that the attacker's own hit points count.
        EXPECT_NEAR(a->calDamage(t, kNoTile, -1), c.damage, 1e-3) << c.tile;
        a->resolveAttack(t);
        EXPECT_NEAR(t->CurrentHp(), c.left, 1e-3) << c.tile;
        EXPECT_EQ(a->OperatorCnt(), 0) << c.tile;
    }
}

// The order of the blows carries the numbers: the first leaves the target at 42.25, which weakens
// both its counterattack and the cover it has against the second attacker.
TEST(Combat, AWeakenedTargetIsProtectedLessAndStrikesBackWithWhatItHasLeft) {
    RulesWorld w;
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* t = w.unit("100004", Ownner::Enemy, {1, 0, 0});
    auto* b = w.unit("100004", Ownner::Friendly, {1, 1, 0});
    w.start();
    a->resolveAttack(t);
    ASSERT_NEAR(t->CurrentHp(), 42.25f, 1e-3);
    // 55 x 42.25 / 100 x 1.05: the counterattack is dealt with the reduced hit points.
    EXPECT_NEAR(a->CurrentHp(), 100.0f - 24.399375f, 1e-3);

    // A second full-strength blow: 55 x (200 - (85 + 4.225)) / 100.
    EXPECT_NEAR(b->calDamage(t, kNoTile, -1), 60.92625f, 1e-3);
    // The attacker's assumed hit points replace its own when given.
    EXPECT_NEAR(b->calDamage(t, kNoTile, 50), 60.92625f / 2, 1e-3);
    // The blow is worth 60.92625 against the 42.25 left; hit points stop at 0 instead of going
    // negative, hence the exact comparison.
    b->resolveAttack(t);
    EXPECT_EQ(t->CurrentHp(), 0.0f);
    EXPECT_EQ(b->CurrentHp(), 100.0f);  // a destroyed target does not strike back
}

// A counterattack needs a target that survives, has the attacker within its range, and has a
// damage entry against it. Each row without a counterattack lacks one of these.
TEST(Combat, CounterattackCases) {
    struct Case {
        const char* name;
        const char* targetId;
        bool building;
        MyRangeInt targetRange;
        float targetHp;
        float targetLeft;
        float attackerLeft;
        size_t attackerHpChanges;  // after its placement
    };
    // The unit in range answers with 55 x 0.4225 x 1.05 = 24.399375, which leaves the attacker
    // 75.600625. With range 2 to 3 it cannot reach an attacker on the next tile. The range is not
    // used for the building rows.
    const Case cases[] = {
        {"unit in range", "100004", false, {1, 1}, 100, 42.25f, 75.600625f, 1},
        {"unit out of range", "100004", false, {2, 3}, 100, 42.25f, 100, 0},
        {"destroyed target", "100004", false, {1, 1}, 40, 0, 100, 0},
        // 30 x 1.05 = 31.5 to the village; it answers 20 x 0.685 x 1.05 with its own row.
        {"building with a row", "110005", true, {0, 0}, 100, 68.5f, 85.615f, 1},
        // The castle's row has no entry for infantry: a strike of 0 changes nothing.
        {"building without a row", "110001", true, {0, 0}, 100, 68.5f, 100, 0},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        // The probe records each change of hit points, which tells an attacker that was never
        // touched from one whose value merely came out the same.
        auto* a = w.unit<HpProbe>("100004", Ownner::Friendly, {0, 0, 0});
        Actor* t = c.building ? static_cast<Actor*>(w.building(c.targetId, B::village, Ownner::Enemy, {1, 0, 0}))
                              : w.unit(c.targetId, Ownner::Enemy, {1, 0, 0}, c.targetRange);
        w.start();
        t->setCurrentHp(c.targetHp);
        // Drops what placing the unit recorded, so that the count covers the exchange alone.
        a->changes.clear();
        a->resolveAttack(t);
        EXPECT_NEAR(t->CurrentHp(), c.targetLeft, 1e-3) << c.name;
        EXPECT_NEAR(a->CurrentHp(), c.attackerLeft, 1e-3) << c.name;
        EXPECT_EQ(a->changes.size(), c.attackerHpChanges) << c.name;
    }
}

// The hero changes the base damage by a whole number, and the terrain factor, 1.05 for a target on
// land, comes afterwards. The order matters because of the rounding: Hero2 on Land turns 55 into
// 60, and 60 x 1.05 = 63.
TEST(Combat, HeroBonusOfTheAttackersSide) {
    struct Case {
        const char* name;
        Hero hero;
        bool skill1, skill2;
        const char* attackerId;
        const char* attackerTile;
        Ownner attackerOwner;
        float damage;  // against infantry at full hit points on Land
    };
    // Hero2 adds 5 to the base of 55, 11 with skill 1 and 22 with skill 2; with both flags set,
    // skill 1 decides. Hero3 adds 11, 16 and 27 for melee units, and a road under the attacker
    // does not cancel that as it does for Hero2.
    const Case cases[] = {
        {"no hero bonus", Hero::Hero0, false, false, "100004", "floor", Ownner::Friendly, 57.75f},
        {"Hero2 on Land", Hero::Hero2, false, false, "100004", "floor", Ownner::Friendly, 63.0f},
        {"Hero2 on a road", Hero::Hero2, false, false, "100004", "dirtRoad", Ownner::Friendly, 57.75f},
        {"Hero2 on grass", Hero::Hero2, false, false, "100004", "grass0", Ownner::Friendly, 57.75f},
        {"Hero2 skill 1", Hero::Hero2, true, false, "100004", "floor", Ownner::Friendly, 69.3f},
        {"Hero2 skill 2", Hero::Hero2, false, true, "100004", "floor", Ownner::Friendly, 80.85f},
        {"Hero2 both skills", Hero::Hero2, true, true, "100004", "floor", Ownner::Friendly, 69.3f},
        {"Hero3 melee", Hero::Hero3, false, false, "100004", "dirtRoad", Ownner::Friendly, 69.3f},
        {"Hero3 melee skill 1", Hero::Hero3, true, false, "100004", "floor", Ownner::Friendly, 74.55f},
        {"Hero3 melee skill 2", Hero::Hero3, false, true, "100004", "floor", Ownner::Friendly, 86.1f},
        // Base 19 becomes 19 + trunc(-1.9) = 18, whatever the skills.
        {"Hero3 non-melee", Hero::Hero3, false, false, "100012", "floor", Ownner::Friendly, 18.9f},
        {"Hero3 non-melee skill 2", Hero::Hero3, false, true, "100012", "floor", Ownner::Friendly, 18.9f},
        {"attacker without a side", Hero::Hero2, false, false, "100004", "floor", Ownner::None, 57.75f},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        // This is the attacker's tile; the target stays on the default land, so the factor of 1.05
        // is the same in all rows.
        w.terrain({0, 0, 0}, c.attackerTile);
        auto* a = w.unit(c.attackerId, c.attackerOwner, {0, 0, 0});
        auto* t = w.unit("100004", Ownner::Enemy, {1, 0, 0});
        auto& gm = w.start();
        // Both sides get the same hero and skills. The attacker without a side still deals the
        // plain 57.75, so the target's hero does not enter the damage.
        for (Player* p : {gm.getPlayer(Ownner::Friendly), gm.getPlayer(Ownner::Enemy)}) {
            p->setHHero(c.hero);
            p->setSkill1(c.skill1);
            p->setSkill2(c.skill2);
        }
        EXPECT_NEAR(a->calDamage(t, kNoTile, -1), c.damage, 1e-3) << c.name;
    }
}

// Defence depends on the unit as well as the tile: infantry gains 4 on Hills and loses 2 on water,
// while the two aircraft stay at 0 on the tiles tried here.
TEST(Combat, TerrainDefence) {
    struct Case {
        const char* id;
        const char* tile;
        int defence;
    };
    const Case cases[] = {
        {"100004", "floor", 1},    {"100004", "Hills", 4},  {"100004", "water", -2}, {"100004", "Shu", 3},
        {"100004", "dirtRoad", 0}, {"100004", "grass0", 1}, {"200001", "Hills", 0},  {"200004", "water", 0},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        w.terrain({2, 2, 0}, c.tile);
        auto* u = w.unit(c.id, Ownner::Friendly, {0, 0, 0});
        auto* v = w.unit(c.id, Ownner::Enemy, {2, 2, 0});
        w.start();
        // The first unit stands elsewhere and asks about the tile, as an attack planned from
        // another tile does; the second stands on it and passes no tile.
        EXPECT_EQ(u->dtr({2, 2, 0}), c.defence) << c.id << " " << c.tile;  // at a given tile
        EXPECT_EQ(v->dtr(kNoTile), c.defence) << c.id << " " << c.tile;    // at its own tile
    }
    // An aircraft on a Mountain is hit as if it had no cover: 55 x 1.15.
    RulesWorld w;
    // Infantry on the same tile would take 41.25.
    w.terrain({1, 0, 0}, "Hills");
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* heli = w.unit("200001", Ownner::Enemy, {1, 0, 0});
    w.start();
    EXPECT_NEAR(a->calDamage(heli, kNoTile, -1), 63.25f, 1e-3);
}

// A bystander placed next to the fight, for the critical rules that look for neighbours.
struct Other {
    const char* id;
    Ownner owner;
    Vector3Int tile;
};

// Each unit id has its own condition for a critical hit. The rows mostly come in pairs, one that
// meets the condition and one that just misses it.
TEST(Combat, CriticalHitRules) {
    // The rows name their fields, and C++ wants those names in the order of declaration, so moving
    // a field here means reordering the rows. The defaults describe a full-strength Friendly unit
    // striking the next tile from where it stands, with no critical hit expected.
    struct Case {
        const char* name;
        const char* id;
        std::vector<Other> others;
        std::vector<std::pair<Vector3Int, const char*>> terrains;
        Vector3Int from = kNoTile;  // the tile struck from
        Vector3Int target{1, 0, 0};
        MyRangeInt range{1, 1};
        float hp = 100;
        bool preset = false;           // critical flag set before the damage is computed
        // Passed to getCrit in place of the real cover, which lets the helicopter's limit be tried
        // at 3 and 2 without looking for matching terrain.
        std::optional<int> targetDtr;  // else the target's own defence
        Ownner owner = Ownner::Friendly;
        bool crit = false;
    };
    // Neighbours are looked up around the tile struck from, not around the unit's present tile. A
    // unit planning to strike from (1, 0) is still registered at (0, 0), next to it: infantry has
    // to skip itself there, while the fighter counts itself. The numeric limits include their end:
    // the M4 is critical at 40 and no longer at 41.
    const std::vector<Case> cases = {
        {.name = "infantry next to infantry",
         .id = "100004",
         .others = {{"100004", Ownner::Friendly, {0, 1, 0}}},
         .crit = true},
        {.name = "infantry next to artillery", .id = "100004", .others = {{"100006", Ownner::Friendly, {0, 1, 0}}}},
        {.name = "infantry next to enemy infantry", .id = "100004", .others = {{"100004", Ownner::Enemy, {0, -1, 0}}}},
        {.name = "infantry, comrade next to the tile struck from",
         .id = "100004",
         .others = {{"100004", Ownner::Friendly, {3, 0, 0}}},
         .from = {2, 0, 0},
         .target = {2, 1, 0},
         .crit = true},
        {.name = "infantry does not count itself", .id = "100004", .from = {1, 0, 0}, .target = {2, 0, 0}},
        {.name = "infantry without a side",
         .id = "100004",
         .others = {{"100004", Ownner::None, {0, 1, 0}}},
         .owner = Ownner::None},
        {.name = "artillery next to artillery",
         .id = "100006",
         .others = {{"100006", Ownner::Friendly, {-1, 0, 0}}},
         .crit = true},
        {.name = "recon next to recon",
         .id = "100011",
         .others = {{"100011", Ownner::Friendly, {0, -1, 0}}},
         .crit = true},
        {.name = "recon next to infantry", .id = "100011", .others = {{"100004", Ownner::Friendly, {0, -1, 0}}}},
        {.name = "anti-air on a mountain", .id = "100001", .terrains = {{{0, 0, 0}, "Hills"}}, .crit = true},
        {.name = "anti-air on land", .id = "100001"},
        {.name = "anti-air striking from a tree",
         .id = "100001",
         .terrains = {{{0, 1, 0}, "Shu"}},
         .from = {0, 1, 0},
         .crit = true},
        {.name = "anti-air striking from a road",
         .id = "100001",
         .terrains = {{{0, 0, 0}, "Hills"}, {{0, 1, 0}, "dirtRoad"}},
         .from = {0, 1, 0}},
        {.name = "gun prepared", .id = "100003", .preset = true, .crit = true},
        {.name = "gun not prepared", .id = "100003"},
        {.name = "tank prepared", .id = "100013", .preset = true, .crit = true},
        {.name = "tank not prepared", .id = "100013"},
        {.name = "missile at its shortest range", .id = "100008", .target = {2, 0, 0}, .range = {2, 4}, .crit = true},
        {.name = "missile farther", .id = "100008", .target = {3, 0, 0}, .range = {2, 4}},
        {.name = "rocket at its longest range", .id = "100012", .target = {0, 4, 0}, .range = {2, 4}, .crit = true},
        {.name = "rocket nearer", .id = "100012", .target = {0, 2, 0}, .range = {2, 4}},
        {.name = "M4 at 40", .id = "100005", .hp = 40, .crit = true},
        {.name = "M4 at 41", .id = "100005", .hp = 41},
        {.name = "helicopter, target cover 3", .id = "200001", .targetDtr = 3, .crit = true},
        {.name = "helicopter, target cover 2", .id = "200001", .targetDtr = 2},
        {.name = "fighter next to any unit of its side",
         .id = "200004",
         .others = {{"100006", Ownner::Friendly, {-1, 0, 0}}},
         .crit = true},
        {.name = "fighter next to an enemy", .id = "200004", .others = {{"100006", Ownner::Enemy, {-1, 0, 0}}}},
        // Only the infantry-like rows leave the attacker itself out of the look-up.
        {.name = "fighter standing next to the tile struck from",
         .id = "200004",
         .from = {1, 0, 0},
         .target = {2, 0, 0},
         .crit = true},
        {.name = "bomber, target on a road", .id = "200003", .terrains = {{{1, 0, 0}, "dirtRoad"}}, .crit = true},
        {.name = "bomber, itself on a road", .id = "200003", .terrains = {{{0, 0, 0}, "dirtRoad"}}},
        {.name = "truck never",
         .id = "100002",
         .others = {{"100002", Ownner::Friendly, {0, 1, 0}}},
         .terrains = {{{0, 0, 0}, "Hills"}, {{1, 0, 0}, "dirtRoad"}},
         .hp = 10,
         .preset = true},
        {.name = "battleship never", .id = "300001", .terrains = {{{1, 0, 0}, "Shu"}}, .preset = true},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        for (const auto& [tile, name] : c.terrains) w.terrain(tile, name);
        auto* a = w.unit(c.id, c.owner, {0, 0, 0}, c.range);
        // A factor set by hand makes a critical hit, 1.5, distinct from a plain one, 1.0, whatever
        // the configuration holds.
        a->_warActorModel._crit = 1.5f;
        for (const Other& o : c.others) w.unit(o.id, o.owner, o.tile);
        auto* t = w.unit("100004", Ownner::Enemy, c.target);
        w.start();
        a->setCurrentHp(c.hp);
        // The gun and the tank rely on this flag being set beforehand. For the truck and the
        // battleship it has to be cleared again, which their rows check by presetting it.
        a->_isCrit = c.preset;
        int dtr = c.targetDtr ? *c.targetDtr : t->dtr(kNoTile);
        EXPECT_FLOAT_EQ(a->getCrit(c.from, t, dtr), c.crit ? 1.5f : 1.0f) << c.name;
        // getCrit writes the flag besides returning the factor, so this check has to follow the
        // call.
        EXPECT_EQ(a->_isCrit, c.crit) << c.name;
    }
}

TEST(Combat, HelicopterScoresACriticalHitOnATreeTarget) {
    RulesWorld w;
    w.terrain({1, 0, 0}, "Shu");
    auto* heli = w.unit("200001", Ownner::Friendly, {0, 0, 0});
    heli->_warActorModel._crit = 1.5f;
    auto* t = w.unit("100004", Ownner::Enemy, {1, 0, 0});
    w.start();
    int shown = 0;
    // Counts the announcements: one blow may announce its critical hit once, however often the
    // damage is worked out on the way.
    heli->onCritical = [&] { ++shown; };
    heli->resolveAttack(t);
    EXPECT_NEAR(t->CurrentHp(), 100 - 46.75f * 1.5f, 1e-3);  // 55 x (200 - 115) / 100, then x 1.5
    EXPECT_TRUE(heli->_isCrit);
    EXPECT_EQ(shown, 1);
}

// updateCrit sets the flag that getCrit later reads. The gun earns it by attacking without having
// moved, the tank by attacking after a move of six tiles.
TEST(Combat, UpdateCritPreparesTheGunAndTheTank) {
    using P = std::vector<Vector3Int>;
    const Vector3Int own{0, 0, 0};
    // A path runs from the destination back to the start and includes the start, so seven entries
    // are six tiles of movement. Dropping the first entry gives the five-tile case.
    const P seven{{6, 0, 0}, {5, 0, 0}, {4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}, own};
    struct Case {
        const char* name;
        const char* id;
        MessageType type;
        // An absent path is passed as a null pointer and is a separate case from an empty one; for
        // the gun both mean that it has not moved.
        std::optional<P> path;
        P mapPath;
        bool crit;
    };
    // A path that names the unit's own tile twice also counts as staying put, so the length alone
    // does not tell whether the gun moved. The message type matters too: a gun that waits and a
    // tank that captures get nothing.
    const Case cases[] = {
        {"gun, no path", "100003", MessageType::Attack, std::nullopt, {}, true},
        {"gun, empty path", "100003", MessageType::Attack, P{}, {}, true},
        {"gun stays put", "100003", MessageType::Attack, P{own, own}, P{own, own}, true},
        {"gun moved", "100003", MessageType::Attack, P{{1, 0, 0}, own}, P{{1, 0, 0}, own}, false},
        {"gun waits", "100003", MessageType::Wait, std::nullopt, {}, false},
        {"tank moved six tiles", "100013", MessageType::Attack, seven, seven, true},
        {"tank moved five tiles", "100013", MessageType::Attack, P(seven.begin() + 1, seven.end()), {}, false},
        {"tank, no path", "100013", MessageType::Attack, std::nullopt, {}, false},
        {"tank moved six tiles, no attack", "100013", MessageType::Capture, seven, seven, false},
        {"infantry never", "100004", MessageType::Attack, seven, seven, false},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        auto* u = w.unit(c.id, Ownner::Friendly, own);
        w.start();
        w.map->_movePaths = c.mapPath;
        // Starts from a set flag, so that the rows expecting false show that an old preparation is
        // cleared and cannot carry over.
        u->_isCrit = true;
        const P* path = c.path ? &*c.path : nullptr;
        EXPECT_EQ(w.map->updateCrit(c.type, u, path), c.crit) << c.name;
        EXPECT_EQ(u->_isCrit, c.crit) << c.name;
    }
}

// Each party earns for the blow it deals, and the higher amount for destroying its opponent
// replaces the ordinary one.
TEST(Combat, HeroesOnBothSidesEarnCoForTheExchange) {
    struct Case {
        const char* name;
        float attackerHp, targetHp;
        int attackerCo, targetCo;
    };
    // With 2 for an attack and 5 for a kill, the destroying attacker ends with 5, not 7. A target
    // destroyed at once deals no blow and stays at 0. In the last row the attacker earns its 2
    // before the counterattack destroys it and brings the target 5.
    const Case cases[] = {
        {"both live", 100, 100, 2, 2},
        {"target destroyed", 100, 40, 5, 0},  // a destroyed target does not strike back
        {"attacker destroyed by the counterattack", 10, 100, 2, 5},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        auto* a = w.unit("400001", Ownner::Friendly, {0, 0, 0}, {1, 1}, true);
        auto* t = w.unit("400001", Ownner::Enemy, {1, 0, 0}, {1, 1}, true);
        w.start();
        // The table has to stay in scope through resolveAttack, where the amounts are earned.
        ScopedCoTable co(R"({"data":[{},{},{"Attack":2,"AttackDie":5,"UpperLimit":50}]})");
        // Both gauges start from 0, so the final values are what this exchange brought; they stay
        // well below the limit of 50.
        a->setCO(0);
        t->setCO(0);
        a->setCurrentHp(c.attackerHp);
        t->setCurrentHp(c.targetHp);
        a->resolveAttack(t);
        EXPECT_EQ(a->CO(), c.attackerCo) << c.name;
        EXPECT_EQ(t->CO(), c.targetCo) << c.name;
    }
}

}  // namespace
}  // namespace gw::test
