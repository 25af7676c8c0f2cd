// What the battle shows when units fight: damage numbers that match the hit points lost, a
// death burst, strike flashes, the sighted mark, refreshed units after a skill, and the
// critical flag on the damage of a critical blow.
#include <gtest/gtest.h>

#include <map>

#include "frontend/Effects.h"
#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using K = EffectEvent::Kind;

std::vector<Actor*> actorsOf(LevelMap& map) {
    std::vector<Actor*> out;
    map.collect(out);
    return out;
}

TEST(Effects, ExchangeShowsTheHitPointsEachUnitLost) {
    struct Case {
        const char* name;
        float targetHp;
        bool targetDies;
    };
    const Case cases[] = {{"both survive", 100, false}, {"target destroyed", 40, true}};
    for (const Case& c : cases) {
        RulesWorld w;
        auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
        auto* t = w.unit("100004", Ownner::Enemy, {1, 0, 0});
        w.start();
        t->setCurrentHp(c.targetHp);
        EffectsWatch watch;
        watch.observe(actorsOf(*w.map), 0);
        const float hpA = a->CurrentHp(), hpT = t->CurrentHp();
        std::map<const Actor*, float> shown;
        std::map<K, int> kinds;
        a->attack(t, nullptr);
        for (int frame = 0; frame < 60 * 5; ++frame) {
            w.run(1.0 / 60, 1.0 / 60);
            for (const EffectEvent& e : watch.observe(actorsOf(*w.map), 0)) {
                ++kinds[e.kind];
                if (e.kind == K::Damage) shown[e.actor] += e.value;
                // The answer lands with the blow; it is shown a moment later, coming from the target.
                if (e.kind == K::Damage) EXPECT_EQ(e.delay > 0, e.actor == a) << c.name;
            }
        }
        EXPECT_NEAR(shown[t], hpT - (c.targetDies ? 0.0f : t->CurrentHp()), 1e-3) << c.name;
        EXPECT_NEAR(shown[a], hpA - a->CurrentHp(), 1e-3) << c.name;
        EXPECT_GT(shown[t], 0) << c.name;
        EXPECT_EQ(shown[a] > 0, !c.targetDies) << c.name;  // a destroyed target does not answer
        EXPECT_EQ(kinds[K::Death], c.targetDies ? 1 : 0) << c.name;
        EXPECT_EQ(kinds[K::Strike], 1) << c.name;
        EXPECT_EQ(kinds[K::Heal], 0) << c.name;
    }
}

TEST(Effects, NumbersReadAsTheForecastCountsThem) {
    EXPECT_EQ(effectNumber(-57.75f), "-57");
    EXPECT_EQ(effectNumber(-0.4f), "-1");
    EXPECT_EQ(effectNumber(-100), "-100");
    EXPECT_EQ(effectNumber(50), "+50");
}

TEST(Effects, SightingsSkillsAndCriticalBlows) {
    RulesWorld w;
    auto* hero = w.unit("400001", Ownner::Friendly, {0, 0, 0}, {1, 1}, true);
    auto* inf = w.unit("100004", Ownner::Friendly, {1, 0, 0});
    auto* foe = w.unit("100004", Ownner::Enemy, {3, 0, 0});
    w.start();
    EffectsWatch watch;
    hero->setCO(100);
    inf->setOperatorCnt(0);
    EXPECT_TRUE(watch.observe(actorsOf(*w.map), 0).empty());  // the first look shows nothing

    auto kindsOf = [](const std::vector<EffectEvent>& events) {
        std::map<K, std::vector<const Actor*>> k;
        for (const EffectEvent& e : events) k[e.kind].push_back(e.actor);
        return k;
    };
    // A unit given its action back is a refreshed unit only right after a skill was used.
    inf->setOperatorCnt(1);
    EXPECT_EQ(kindsOf(watch.observe(actorsOf(*w.map), 0)).count(K::Refreshed), 0u);
    inf->setOperatorCnt(0);
    watch.observe(actorsOf(*w.map), 0);
    hero->setCO(0);
    inf->setOperatorCnt(1);
    auto k = kindsOf(watch.observe(actorsOf(*w.map), 0));
    EXPECT_EQ(k[K::SkillUsed], std::vector<const Actor*>{hero});
    EXPECT_EQ(k[K::Refreshed], std::vector<const Actor*>{inf});

    // A healed hero shows its gain; a walk stopped by a sighting shows the mark.
    hero->setCurrentHp(40);
    watch.observe(actorsOf(*w.map), 0);
    hero->setCurrentHp(90);
    ++inf->_sightedCount;
    std::vector<EffectEvent> events = watch.observe(actorsOf(*w.map), 0);
    k = kindsOf(events);
    EXPECT_EQ(k[K::Heal], std::vector<const Actor*>{hero});
    EXPECT_EQ(k[K::Sighted], std::vector<const Actor*>{inf});
    for (const EffectEvent& e : events)
        if (e.kind == K::Heal) EXPECT_FLOAT_EQ(e.value, 50);

    // The damage landing with a critical flash is critical; a flash alone still shows.
    foe->setCurrentHp(60);
    events = watch.observe(actorsOf(*w.map), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].kind == K::Damage && events[0].critical && events[0].actor == foe);
    events = watch.observe(actorsOf(*w.map), 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, K::Critical);

    // A defence gem rising on the map bursts; another new building does not.
    WarBuilding* gem = w.building("110006", BuildingModel::Base::baoshi, Ownner::Friendly, {0, 2, 0});
    w.building("110005", BuildingModel::Base::village, Ownner::Friendly, {2, 2, 0});
    k = kindsOf(watch.observe(actorsOf(*w.map), 2));
    EXPECT_EQ(k[K::Gem], std::vector<const Actor*>{gem});
    EXPECT_EQ(k.size(), 1u);
}

}  // namespace
}  // namespace gw::test
