// The battle view's pictures: the body poses of the presentation states, the frame picture a
// unit or building shows for its side, and every state drawn with the built art.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "frontend/BattleView.h"
#include "platform/Atlas.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/TileLayer.h"
#include "platform/sdl/SdlDisplay.h"
#include "tests/platform/TempArt.h"
#include "units/WarActor.h"
#include "units/WarActorAni.h"
#include "units/WarBuilding.h"

namespace gw::test {
namespace {

// For each call the second argument is the moment reached in the state and the third its full
// length, so the death checks at 0, 0.4 and 0.8 of 0.8 s are its start, middle and end.
TEST(BattleViewPose, StatesMoveTheBodyAsTheyShould) {
    using P = BattleView::Pose;
    // Read from WarActorAni rather than copied, so the peak checked below moves with the
    // animation's own hit time.
    const float hit = WarActorAni::AttackHitTime;
    // Idle and walk keep the body whole.
    P idle = BattleView::poseOf("loop", 0.3f, 1.0f, 0.3f, false);
    EXPECT_FLOAT_EQ(idle.alpha, 1);
    EXPECT_FLOAT_EQ(idle.flash, 0);
    // An eighth of the way through a 0.5 s walk clip. Only a lower bound is checked, so the hop's
    // exact height can change without breaking the test.
    EXPECT_GT(BattleView::poseOf("go", 0.0625f, 0.5f, 0, false).offset.y, 0.04f);  // mid-hop
    // A strike lunges toward its direction, furthest at the hit, and flashes from the hit on.
    struct Case {
        const char* state;
        Vector2 direction;
    } strikes[] = {{"attack0", {1, 0}}, {"attack1", {0, 1}}, {"attack2", {0, -1}}, {"attack3", {-1, 0}}};
    for (const Case& c : strikes) {
        // The full reach is 0.24 of a unit along the strike's direction: attack1 with {0, 1} must
        // give the offset (0, 0.24), with nothing sideways.
        P atHit = BattleView::poseOf(c.state, hit, 0.5f, 0, false);
        EXPECT_NEAR(atHit.offset.x, c.direction.x * 0.24f, 1e-4f) << c.state;
        EXPECT_NEAR(atHit.offset.y, c.direction.y * 0.24f, 1e-4f) << c.state;
        EXPECT_NEAR(atHit.flash, 0.85f, 1e-4f) << c.state;
        // At 40% of the hit time the blow has not landed, so there must be no flash yet.
        EXPECT_FLOAT_EQ(BattleView::poseOf(c.state, hit * 0.4f, 0.5f, 0, false).flash, 0) << c.state;
        // The body has to be back on its tile when the clip ends, or it would jump as the next
        // state starts.
        P end = BattleView::poseOf(c.state, 0.5f, 0.5f, 0, false);
        EXPECT_FLOAT_EQ(end.offset.x, 0) << c.state;
        EXPECT_FLOAT_EQ(end.offset.y, 0) << c.state;
    }
    // A death fades out and shrinks; on water it sinks further.
    EXPECT_FLOAT_EQ(BattleView::poseOf("die", 0, 0.8f, 0, false).alpha, 1);
    // Halfway through the death gives half the opacity; with the checks on either side this pins
    // an even fade from 1 to 0.
    EXPECT_FLOAT_EQ(BattleView::poseOf("die", 0.4f, 0.8f, 0, false).alpha, 0.5f);
    EXPECT_FLOAT_EQ(BattleView::poseOf("die", 0.8f, 0.8f, 0, false).alpha, 0);
    // Only the order is fixed: y points up, so the smaller offset is the deeper one.
    EXPECT_LT(BattleView::poseOf("waterdie", 0.8f, 0.8f, 0, false).offset.y,
              BattleView::poseOf("die", 0.8f, 0.8f, 0, false).offset.y);
    // A hit reaction flashes at once and settles.
    EXPECT_GT(BattleView::poseOf("injured", 0, 0.4f, 0, false).flash, 0.5f);
    EXPECT_FLOAT_EQ(BattleView::poseOf("injured", 0.4f, 0.4f, 0, false).shake, 0);
    // Aircraft fly above the map.
    EXPECT_GT(BattleView::poseOf("loop", 0, 1, 0, true).lift, 0.02f);
}

TEST(BattleViewPictures, UnitsShowTheirFrameForTheirSideAndBuildingsFallBackToNeutral) {
    TempArt art;
    // The first column holds the frame names unitPicture should return, the second the picture
    // each frame belongs to. TanKe has a picture but no frame row.
    art.atlas("Animation",
              "Color1_BuBing_loop_0\tColor1_BuBing.png\n"
              "Country1_Color0_BuBing_attack0_1\tCountry1_Color0_BuBing.png\n",
              {"Color1_BuBing.png", "Country1_Color0_BuBing.png", "Color2_TanKe.png"});
    // Each kind exists in one colour only, so a lookup for another side has to take the neutral
    // Color0 picture or come back empty.
    art.atlas("build", "", {"Color0_village3.png", "Color1_castle.png"});
    Atlas::setArtDir(art.dir.string());

    WarActor red;
    red._warActorModel._animaionCtl = "BuBing";
    red._ownner = Ownner::Friendly;
    red._playerColor = PlayerColor::HongSe;
    // Called once the kind, owner and colour are set; the animation relay checked on the next line
    // comes from this call.
    red.updateAnimator();
    ASSERT_NE(red._warActorAni, nullptr);
    red._warActorAni->playIdle();
    EXPECT_EQ(BattleView::unitPicture(red), "Color1_BuBing_loop_0");

    WarActor blue;
    blue._warActorModel._animaionCtl = "BuBing";
    blue._ownner = Ownner::Enemy;
    blue._playerColor = PlayerColor::Enemy;
    blue.updateAnimator();
    ASSERT_NE(blue._warActorAni, nullptr);
    blue._warActorAni->playAttack(AttackType::Right);
    Scheduler::Instance().update(0.15f);  // 0.12 s of clip time: the second frame
    EXPECT_EQ(BattleView::unitPicture(blue), "Country1_Color0_BuBing_attack0_1");

    // Without an animation relay: the kind's own picture for the side, or none.
    WarActor tank;
    // updateAnimator is never called for this unit, so it has no relay and its picture is looked
    // up by kind and colour alone.
    tank._warActorModel._animaionCtl = "TanKe";
    tank._ownner = Ownner::Enemy;
    tank._playerColor = PlayerColor::LanSe;
    EXPECT_EQ(BattleView::unitPicture(tank), "Color2_TanKe");
    tank._ownner = Ownner::Friendly;  // colour LanSe is 2 as well
    EXPECT_EQ(BattleView::unitPicture(tank), "Color2_TanKe");
    // Color1_TanKe is not in the atlas. The answer is an empty name, not the Color2 picture, which
    // would show the unit in another side's colour.
    tank._playerColor = PlayerColor::HongSe;
    EXPECT_EQ(BattleView::unitPicture(tank), "");

    WarBuilding village;
    village._buildingModel._type = BuildingModel::Base::village;
    village._viligeIdx = 3;
    village._ownner = Ownner::Enemy;
    // This picture is not in the build atlas, so the result must be the neutral village with the
    // same index, 3.
    village._pictureName = "Color2_village3";
    EXPECT_EQ(BattleView::buildingPicture(village), "Color0_village3");
    WarBuilding castle;
    castle._buildingModel._type = BuildingModel::Base::castle;
    castle._ownner = Ownner::Friendly;
    castle._playerColor = PlayerColor::HongSe;
    EXPECT_EQ(BattleView::buildingPicture(castle), "Color1_castle");
    // The colour is still HongSe, so the owner alone changes the result. There is no Color0_castle
    // to fall back on either, hence the empty name.
    castle._ownner = Ownner::Enemy;
    EXPECT_EQ(BattleView::buildingPicture(castle), "");
}

// One unit per presentation state on a strip of grass, drawn with the built art (skipped
// without it). GRIDWAR_VIEW_SHOT=FILE.png keeps the picture for a look.
TEST(BattleViewArt, DrawsEveryStateWithTheBuiltPictures) {
    // Must come before the atlas lookup: the test above pointed the art folder at its temporary
    // pictures, and the reset puts the normal one back.
    resetProcessState();
    if (Atlas::get("Animation").empty()) GTEST_SKIP() << "no built art";
    DisplayOptions o;
    o.width = 960;
    o.height = 300;
    o.headless = true;
    std::string err;
    auto display = createSdlDisplay(o, &err);
    ASSERT_TRUE(display) << err;
    Log::setQuiet(true);
    SceneObject root{"map"};
    auto* base = root.createChild<TileLayer>("Base");
    auto grass = std::make_shared<TileAsset>(TileAsset{"grass0", "", 1});
    // Row 0 carries the eight units, one per column; row 1 gives the castle its place.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y) base->setTile({x, y, 0}, grass);
    // Order matters: the row number is the unit's column and its index in units. The last row, a
    // death run to 0.8 s, is the one the closing grass check relies on.
    struct Shown {
        const char* ani;
        Ownner owner;
        const char* state;
        float clipTime;
    } shown[] = {{"BuBing", Ownner::Friendly, "loop", 0.1f},    {"TanKe", Ownner::Enemy, "attack0", 1.0f / 12},
                 {"ZhanDouJi", Ownner::Friendly, "loop", 0},    {"XieErMan", Ownner::Friendly, "loop", 0},
                 {"QianTing", Ownner::Enemy, "injured", 0.05f}, {"Hero0", Ownner::Friendly, "loop", 0},
                 {"ZhanJian", Ownner::Enemy, "die", 0.4f},      {"PaoBing", Ownner::Enemy, "die", 0.8f}};
    // One scheduler per unit lets each be stopped at its own moment. The relays refer to these
    // schedulers, so clocks is declared first and therefore destroyed after anis.
    std::vector<std::unique_ptr<Scheduler>> clocks;
    std::vector<std::unique_ptr<WarActorAni>> anis;
    std::vector<WarActor*> units;
    for (int i = 0; i < 8; ++i) {
        auto* u = base->createChild<WarActor>();
        u->_warActorModel._animaionCtl = shown[i].ani;
        u->_ownner = shown[i].owner;
        u->_playerColor = shown[i].owner == Ownner::Enemy ? PlayerColor::Enemy : PlayerColor::HongSe;
        u->_tilePos = {i, 0, 0};
        u->setPosition(base->cellCenter({i, 0, 0}));
        u->eulerAngles.x = -20;
        clocks.push_back(std::make_unique<Scheduler>());
        anis.push_back(std::make_unique<WarActorAni>(u, *clocks.back()));
        ASSERT_FALSE(anis.back()->loadAnimationSet(shown[i].ani));
        // The unit gets a plain pointer; the relay stays owned by anis, which must last until
        // drawing is done.
        u->_warActorAni = anis.back().get();
        u->_stateName = shown[i].state;
        anis.back()->animator().play(shown[i].state);
        // The scheduler takes real seconds while the clip runs at ANISPEED, hence the division. At
        // the ratio in the test above, 0.15 s for 0.12 s of clip, reaching 0.4 s takes 0.5 s.
        clocks.back()->update(shown[i].clipTime / WarActorAni::ANISPEED);
        units.push_back(u);
    }
    // The count is changed first, then the refresh on the next line applies it to the unit's look.
    units[3]->setOperatorCnt(0);
    units[3]->updateOperatorStateUI();  // has acted: grey
    units[4]->_textHp = "4";
    units[4]->_textHpVisible = true;
    auto* castle = base->createChild<WarBuilding>();
    castle->_buildingModel._type = BuildingModel::Base::castle;
    castle->_ownner = Ownner::Friendly;
    castle->_playerColor = PlayerColor::HongSe;
    castle->setPosition(base->cellCenter({1, 1, 0}));
    castle->eulerAngles.x = -20;
    castle->_hpText = "7";
    castle->_hpTextVisible = true;

    Renderer& r = display->renderer();
    Camera cam;
    BattleView view(r, cam);
    BattleView::setBattleLens(cam);
    Vector2 min, max;
    // Tiles span 0 to 7 by 0 to 1 and each covers one unit, so the bounds become (0, 0) to (8, 2);
    // frameBounds then fits the camera to them.
    BattleView::tileBounds(root, min, max);
    BattleView::frameBounds(cam, min, max);
    view.draw(root, nullptr, false);
    if (const char* out = std::getenv("GRIDWAR_VIEW_SHOT")) r.savePNG(out);
    auto px = r.readPixels();
    // Turns a world point into its red, green and blue bytes. Rows are 960 pixels of 4 bytes, so
    // pixel (10, 2) starts at (2 * 960 + 10) * 4 = 7720. The 960 must match the display width
    // above, and the point must lie inside the picture.
    auto at = [&](Vector3 w) {
        Vector2 p = r.toPixel(cam.worldToScreenPoint(w));
        size_t i = (static_cast<size_t>(p.y) * 960 + static_cast<size_t>(p.x)) * 4;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    Color g = BattleView::tileColor("grass0");
    // Adding 0.5 rounds instead of truncating, so a channel of 0.5 gives 128, not 127. This
    // matters because the grass is compared exactly, with no tolerance.
    auto tile = std::array<int, 3>{int(g.r * 255 + 0.5f), int(g.g * 255 + 0.5f), int(g.b * 255 + 0.5f)};
    // The finished death leaves only grass; the idle unit covers its tile's centre.
    EXPECT_EQ(at(base->cellCenter({7, 0, 0}) + Vector3{0.3f, 0.3f, 0}), tile);
    // Only a difference from plain grass is required, so the unit's art can change freely as long
    // as it covers this point.
    EXPECT_NE(at(base->cellCenter({0, 0, 0})), tile);
}

}  // namespace
}  // namespace gw::test
