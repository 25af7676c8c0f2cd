// The service flows as the screens run them: the level select's sponsor button, the sponsor
// panel before and after the store is up, the store's sheet confirming or cancelling, the
// notices; the house card the battle's camera controller shows when one is ready (and only
// then), kept above what opens after it; the house-card file's faults. With
// GRIDWAR_PANEL_SHOTS=DIR the panels and every house card are drawn at a wide and a tall size
// into DIR for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frontend/HouseAds.h"
#include "frontend/ServiceScreens.h"
#include "frontend/WorldMap.h"
#include "frontend/WorldMapView.h"
#include "frontend/panels/BattlePopups.h"
#include "frontend/panels/HudConfig.h"
#include "frontend/panels/PanelSelectLv.h"
#include "frontend/panels/ServicePanels.h"
#include "interaction/MapCameraController.h"
#include "platform/Atlas.h"
#include "platform/Camera.h"
#include "platform/PlatformServices.h"
#include "platform/sdl/SdlDisplay.h"
#include "services/IAPObserver.h"
#include "services/ISAdsManager.h"
#include "tests/ProcessState.h"

namespace gw::test {
namespace {

namespace fs = std::filesystem;

// The world screen's interface with the service panels, as the game sets it up.
struct Screen {
    ui::Canvas canvas;
    ui::Popups popups;
    PanelSelectLv* panel;
    std::vector<std::string> notices;
    explicit Screen(Renderer* renderer = nullptr, int w = 1280, int h = 720)
        : canvas(renderer, w, h, HudConfig::Instance().reference), popups(canvas) {
        canvas.setSafeArea(HudConfig::Instance().safeArea(w, h));
        panel = &canvas.safeRoot().add<PanelSelectLv>();
        registerServicePopups(popups);
        popups.registerPopup("Popups/PanelTips", [] { return std::make_unique<PanelTips>(); });
        panel->onSponsor = [this] { popups.open("Popups/PanelSponsor", {}, true); };
        IAPObserver::showTips = [this](const std::string& text) {
            notices.push_back(text);
            popups.open("Popups/PanelTips", [&](ui::Popup& p) { static_cast<PanelTips&>(p).SetTips(text); }, true);
        };
        EXPECT_FALSE(installServiceScreens(Resources::dataDir() + "/ui/houseads.json", [this] { return &popups; }));
        canvas.update();
    }
    bool press(const std::string& fieldName) {
        auto* b = dynamic_cast<ui::Button*>(canvas.popupLayer().find(fieldName));
        if (!b) b = dynamic_cast<ui::Button*>(canvas.safeRoot().find(fieldName));
        if (!b || !b->activeInHierarchy() || !b->interactable) return false;
        b->onClick();
        popups.update();
        canvas.update();
        return true;
    }
    void wait(float seconds) {
        for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) Scheduler::Instance().update(1.0f / 60);
        popups.update();
        canvas.update();
    }
};

class ServicePanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        ASSERT_FALSE(BattleSession::loadConfiguration());
    }
    void TearDown() override { resetProcessState(); }
};

TEST_F(ServicePanelsTest, TheSponsorButtonBuysOnlyOnceTheStoreIsUpAndThanksForEachPurchase) {
    Screen s;
    IAPObserver observer;
    ASSERT_TRUE(s.press("sponsorBtn"));
    ASSERT_EQ(s.popups.currentPath(), "Popups/PanelSponsor");
    // Before the store has answered: nothing opens, nothing is said.
    ASSERT_TRUE(s.press("_sponsorBtn"));
    EXPECT_EQ(s.popups.currentPath(), "Popups/PanelSponsor");
    s.wait(2);
    EXPECT_TRUE(s.notices.empty());
    ASSERT_TRUE(IAPObserver::initialized);

    struct Step {
        const char* answer;
        const char* notice;
    };
    for (Step step : {Step{"_confirmBtn", "感谢赞助!"}, {"_cancelBtn", "Purchase Failed"}, {"_confirmBtn", "感谢赞助!"}}) {
        s.notices.clear();
        ASSERT_TRUE(s.press("_sponsorBtn"));
        ASSERT_EQ(s.popups.currentPath(), "Popups/PanelStoreConfirm");
        EXPECT_EQ(static_cast<PanelStoreConfirm*>(s.popups.current())->_textProduct->text, "Sponsor gridwar once");
        ASSERT_TRUE(s.press(step.answer));
        s.wait(1);
        EXPECT_EQ(s.notices, std::vector<std::string>{step.notice}) << step.answer;
        EXPECT_EQ(s.popups.currentPath(), "Popups/PanelTips");
        s.wait(HudConfig::Instance().tipsSeconds);
        EXPECT_EQ(s.popups.currentPath(), "Popups/PanelSponsor");  // the notice has gone
    }
    EXPECT_EQ(PlatformServices::localStore()->completedCount(), 2) << PlatformServices::localStore()->pending().size();
    ASSERT_TRUE(s.press("closeBtn"));
    EXPECT_EQ(s.popups.openCount(), 0u);
}

TEST_F(ServicePanelsTest, TheBattlesCameraControllerShowsAHouseCardOnlyWhenOneIsReadyAndNeverWaits) {
    Screen s;
    Camera& camera = Camera::main();
    // No key: no ads at all.
    EXPECT_FALSE(MapCameraController(camera).showedInterstitial);
    EXPECT_EQ(s.popups.openCount(), 0u);

    ISAdsManager::resetInstance();
    Settings::Instance().setString(ISAdsManager::kAppKeySetting, "5e1f0a9c");
    // Requested at start, not loaded yet: the battle opens without a card.
    ISAdsManager::instance();
    MapCameraController first(camera);
    EXPECT_EQ(first._camera, &camera);
    EXPECT_FALSE(first.showedInterstitial);
    EXPECT_EQ(s.popups.openCount(), 0u);

    s.wait(HouseAds::Instance().loadSeconds);
    MapCameraController second(camera);
    EXPECT_TRUE(second.showedInterstitial);
    ASSERT_EQ(s.popups.currentPath(), "Popups/PanelHouseAd");
    // What the battle opens next (a dialogue, the round banner) stays under the card.
    s.popups.open("Popups/PanelTips");
    EXPECT_EQ(s.popups.currentPath(), "Popups/PanelHouseAd");
    EXPECT_EQ(s.popups.openCount(), 2u);
    // One card at a time: the next battle screen gets none until the next has loaded.
    EXPECT_FALSE(MapCameraController(camera).showedInterstitial);
    ASSERT_TRUE(s.press("closeBtn"));
    EXPECT_EQ(s.popups.currentPath(), "Popups/PanelTips");
    EXPECT_FALSE(ISAdsManager::instance().isInterstitialReady());
    s.wait(HouseAds::Instance().loadSeconds);
    EXPECT_TRUE(MapCameraController(camera).showedInterstitial);
}

// Nothing in the game shows the banner; asked to, it stands along the bottom until hidden.
TEST_F(ServicePanelsTest, TheLoadedBannerShowsAndHidesWhenAsked) {
    Screen s;
    Settings::Instance().setString(ISAdsManager::kAppKeySetting, "5e1f0a9c");
    ISAdsManager& ads = ISAdsManager::instance();
    ads.setBannerVisible(true);  // not loaded yet: nothing
    EXPECT_EQ(s.canvas.safeRoot().find(HouseBanner::kName), nullptr);
    s.wait(HouseAds::Instance().loadSeconds);
    ASSERT_TRUE(ads.BannerLoaded());
    EXPECT_EQ(s.canvas.safeRoot().find(HouseBanner::kName), nullptr);
    ads.setBannerVisible(true);
    auto* banner = dynamic_cast<HouseBanner*>(s.canvas.safeRoot().find(HouseBanner::kName));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->_textTitle->text, "Tank");  // the second card: the first went to the interstitial
    EXPECT_EQ(s.popups.openCount(), 0u);         // the rest of the screen takes taps as before
    ads.setBannerVisible(false);
    EXPECT_EQ(s.canvas.safeRoot().find(HouseBanner::kName), nullptr);
}

TEST_F(ServicePanelsTest, AFaultyHouseCardFileIsRefusedWithOneLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"cards": 3})", "cards: expected a list of cards"},
        {R"({"cards": [{"id": "a", "kind": "poster", "title": "t", "body": "b"}]})", "cards[0].kind: expected tip, unit or level"},
        {R"({"cards": [{"id": "a", "kind": "unit", "title": "t", "body": "b"}]})", "cards[0].unit: a unit card names its unit"},
        {R"({"loadSeconds": -1, "cards": []})", "loadSeconds: expected a number of seconds"},
    };
    const fs::path file = fs::path(testing::TempDir()) / "houseads.json";
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        auto loaded = HouseAds::load(file.string());
        ASSERT_FALSE(loaded) << c.text;
        EXPECT_NE(loaded.error().message().find(c.message), std::string::npos) << loaded.error().message();
    }
    fs::remove(file);
    auto shipped = HouseAds::load(Resources::dataDir() + "/ui/houseads.json");
    ASSERT_TRUE(shipped) << shipped.error().message();
    EXPECT_GE(shipped->cards.size(), 3u);
}

// The panels over the world map at a wide and a tall size (skipped without built art); kept
// in GRIDWAR_PANEL_SHOTS when set.
TEST_F(ServicePanelsTest, ThePanelsAndCardsDraw) {
    if (Atlas::get("UI").empty()) GTEST_SKIP() << "no built art";
    const char* keep = std::getenv("GRIDWAR_PANEL_SHOTS");
    const fs::path dir = keep ? fs::path(keep) : fs::path(testing::TempDir());
    Log::setQuiet(true);
    auto loaded = WorldLevel::load(Resources::dataDir() + "/maps/world.tmx");
    ASSERT_TRUE(loaded) << loaded.error().message();
    WorldLevel& world = *loaded.value();
    GameManager::Instance()._currentLv = 7;
    world.currentLv = 7;
    for (auto [width, height] : {std::pair{1280, 720}, {1080, 2400}}) {
        DisplayOptions o;
        o.width = width;
        o.height = height;
        o.headless = true;
        std::string err;
        auto display = createSdlDisplay(o, &err);
        ASSERT_TRUE(display) << err;
        Camera& camera = Camera::main();
        camera.setScreenSize(width, height);
        world.initCamera(camera);
        world.updateLevel(false);
        WorldMapView view(display->renderer(), camera);
        Screen s(&display->renderer(), width, height);
        s.panel->start();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        auto shot = [&](const std::string& what) {
            s.popups.update();
            s.canvas.update();
            view.draw(world, 0);
            s.canvas.draw();
            const fs::path file = dir / ("services_" + what + "_" + size + ".png");
            EXPECT_TRUE(display->renderer().savePNG(file.string()));
            if (!keep) fs::remove(file);
        };
        s.popups.open("Popups/PanelSponsor", {}, true);
        shot("sponsor");
        s.popups.open("Popups/PanelStoreConfirm", [](ui::Popup& p) {
            static_cast<PanelStoreConfirm&>(p).setData("Sponsor gridwar once", [](bool) {});
        }, true);
        shot("store");
        s.popups.closeCurrent();
        IAPObserver::showTips(IAPObserver::thanksText());
        shot("thanks");
        s.popups.closeCurrent();
        s.popups.closeCurrent();
        s.canvas.safeRoot().add<HouseBanner>().setData(HouseAds::Instance().cards[1]);
        shot("banner");
        (void)s.canvas.safeRoot().release(s.canvas.safeRoot().find(HouseBanner::kName));
        for (const HouseCard& card : HouseAds::Instance().cards) {
            const bool rewarded = card.kind == HouseCard::Kind::Level;
            s.popups.open("Popups/PanelHouseAd", [&](ui::Popup& p) {
                static_cast<PanelHouseAd&>(p).setData(card, rewarded, 5, [](bool) {});
            }, true);
            shot("card_" + card.id);
            s.popups.closeCurrent();
        }
    }
    Log::setQuiet(false);
}

}  // namespace
}  // namespace gw::test
