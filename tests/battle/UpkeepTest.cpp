// Turn-start upkeep: the income and repair of a side's buildings, the income figure shown to
// the player, and the heroes' CO at the turn change.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using Base = BuildingModel::Base;

struct Owned {
    Base kind;
    int price;
    int restoreHp;
    float hp;
    float hpAfter;
    std::optional<Ownner> owner = std::nullopt;  // none: the side under test
};

TEST(Upkeep, TurnStartIncomeAndRepair) {
    struct Case {
        const char* name;
        bool computer;  // the side is the computer's (Enemy) rather than the person's (Friendly)
        std::vector<Owned> buildings;
        int income;
        int shown;  // buildingGold
    };
    const std::vector<Case> cases = {
        {"computer: two villages and an arsenal",
         true,
         {{Base::village, 1000, 20, 100, 100},
          {Base::village, 1000, 20, 100, 100},
          {Base::arsenal, 1500, 20, 100, 100}},
         4200,
         3500},
        {"person: two villages and an arsenal",
         false,
         {{Base::village, 1000, 20, 100, 100},
          {Base::village, 1000, 20, 100, 100},
          {Base::arsenal, 1500, 20, 100, 100}},
         3500,
         3500},
        {"computer: each share truncated",
         true,
         {{Base::village, 1005, 20, 100, 100}, {Base::arsenal, 1003, 20, 100, 100}},
         1206 + 1203,
         2008},
        {"a gem neither pays nor is repaired", true, {{Base::baoshi, 500, 20, 50, 50}}, 0, 500},
        {"repair stops at full",
         false,
         {{Base::village, 1000, 20, 95, 100}, {Base::castle, 2000, 20, 50, 70}},
         3000,
         3000},
        {"other owners' buildings",
         true,
         {{Base::village, 1000, 20, 50, 50, Ownner::Friendly},
          {Base::village, 1000, 20, 50, 50, Ownner::None},
          {Base::dock, 700, 10, 80, 90}},
         840,
         700},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        const Ownner side = c.computer ? Ownner::Enemy : Ownner::Friendly;
        std::vector<WarBuilding*> placed;
        int x = -4;
        for (const Owned& o : c.buildings) {
            placed.push_back(w.building("110005", o.kind, o.owner.value_or(side), {x++, 2, 0}, o.price, o.restoreHp));
        }
        auto& gm = w.start();
        Player* p = gm.getPlayer(side);
        ASSERT_EQ(p->isAI(), c.computer) << c.name;
        for (size_t i = 0; i < placed.size(); ++i) placed[i]->setCurrentHp(c.buildings[i].hp);
        p->setGold(100);

        EXPECT_EQ(gm.buildingGold(p), c.shown) << c.name;
        gm.buildingRoundStart(p);
        EXPECT_EQ(p->Gold(), 100 + c.income) << c.name;
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i]->CurrentHp(), c.buildings[i].hpAfter) << c.name << " building " << i;
    }
}

// Gold never wraps round: income, the income figure, prices and repair bills stop at the limits
// of the number (a start gold near 2^31 used to turn negative with the round's income).
TEST(Upkeep, GoldIncomeAndCostsStopAtTheirLimits) {
    {
        RulesWorld w;
        w.building("110005", Base::village, Ownner::Enemy, {-4, 2, 0}, 1000);
        w.building("110005", Base::arsenal, Ownner::Enemy, {-3, 2, 0}, INT_MAX);
        auto& gm = w.start();
        Player* p = gm.getPlayer(Ownner::Enemy);
        p->setGold(INT_MAX - 3499);
        EXPECT_EQ(gm.buildingGold(p), INT_MAX);
        gm.buildingRoundStart(p);
        EXPECT_EQ(p->Gold(), INT_MAX);
    }
    {
        RulesWorld w;
        w.building("110005", Base::village, Ownner::Friendly, {-4, 2, 0}, 1000);
        auto& gm = w.start();
        Player* p = gm.getPlayer(Ownner::Friendly);
        p->setGold(INT_MAX - 10);
        gm.buildingRoundStart(p);
        EXPECT_EQ(p->Gold(), INT_MAX);
        WarActorModel dear;
        dear._price = 100;
        p->setGold(INT_MIN + 10);
        p->buildActor(dear);
        EXPECT_EQ(p->Gold(), INT_MIN);
    }
    {
        // A repair bill of a unit priced at the limit is what the gold pays, never more.
        RulesWorld w;
        auto* u = w.unit("100004", Ownner::Friendly, {0, 0, 0});
        u->_warActorModel._price = INT_MAX;
        auto* village = w.building("110005", Base::village, Ownner::Friendly, {1, 0, 0});
        auto& gm = w.start();
        Player* p = gm.getPlayer(Ownner::Friendly);
        u->setCurrentHp(10);
        p->setGold(7);
        EXPECT_LE(village->getRestoryActorGold(u, p), 7);
        village->restoryActorHp(u, p, false);
        EXPECT_GE(p->Gold(), 0);
    }
}

TEST(Upkeep, HeroesGainRoundCoAndTheirAllowanceIsResetAtTheTurnStart) {
    RulesWorld w;
    auto* hero = w.unit("400001", Ownner::Friendly, {0, 0, 0}, {1, 1}, true);
    auto* enemyHero = w.unit("400001", Ownner::Enemy, {3, 0, 0}, {1, 1}, true);
    auto& gm = w.start();
    ScopedCoTable co(R"({"data":[{},{},{"Round":10,"Attack":4,"UpperLimit":12}]})");
    hero->setCO(0);
    enemyHero->setCO(0);
    Player* friendly = gm.getPlayer(Ownner::Friendly);
    ASSERT_EQ(friendly->_heros, (std::vector<WarActor*>{hero}));

    friendly->addRoundCo();
    EXPECT_EQ(hero->CO(), 10);
    EXPECT_EQ(enemyHero->CO(), 0);  // only the side whose turn ends
    hero->AddCO(ActionType::Attack);
    EXPECT_EQ(hero->CO(), 12);  // 2 of the 4: the allowance is 12 per turn
    friendly->addRoundCo();
    EXPECT_EQ(hero->CO(), 12);
    friendly->clearLimitCo();
    hero->AddCO(ActionType::Attack);
    EXPECT_EQ(hero->CO(), 16);
}

}  // namespace
}  // namespace gw::test
