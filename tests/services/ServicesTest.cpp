// The ads, purchase and analytics wrappers over the local services: the key that switches ads
// on, interstitials that are ready only once loaded (and shown only then), the house cards in
// turn, the banner event, the rewarded video's callback, the failures logged; the sponsor
// purchase before and after the store is up, its thank-you notice once per purchase and again
// on the next one, the cancelled purchase; the analytics start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EventManager.h"
#include "platform/Log.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "services/AnalyticsManager.h"
#include "services/IAPObserver.h"
#include "services/ISAdsManager.h"
#include "tests/ProcessState.h"

namespace gw::test {
namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        ads = PlatformServices::localAds();
        ads->inventory = {"tip", "unit", "level"};
        ads->present = [this](const LocalAdService::Showing& s) {
            if (!screenUp) return false;
            shown.push_back(s);
            return true;
        };
        Log::startCapture();
        Log::setQuiet(true);
    }
    void TearDown() override { resetProcessState(); }
    void wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) Scheduler::Instance().update(1.0f / 60);
    }
    LocalAdService* ads = nullptr;
    bool screenUp = true;
    std::vector<LocalAdService::Showing> shown;
};

TEST_F(ServicesTest, WithoutAUsableKeyNoAdIsEverReady) {
    for (const char* key : {"", "12345", "1234567g", "123456789"}) {
        ISAdsManager::resetInstance();
        if (*key) Settings::Instance().setString(ISAdsManager::kAppKeySetting, key);
        ISAdsManager& m = ISAdsManager::instance();
        wait(5);
        EXPECT_FALSE(m.initialised()) << key;
        EXPECT_FALSE(m.isInterstitialReady()) << key;
        EXPECT_FALSE(m.showInterstitial(false)) << key;
        EXPECT_FALSE(m.isVideoReady()) << key;
        EXPECT_FALSE(m.BannerLoaded()) << key;
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(ServicesTest, AnInterstitialShowsOnlyOnceLoadedAndTheNextCardLoadsWhenItCloses) {
    Settings::Instance().setString(ISAdsManager::kAppKeySetting, "85a3f0c1");
    ISAdsManager& m = ISAdsManager::instance();
    ASSERT_TRUE(m.initialised());
    // Requested at start; not there yet: nothing shows and nothing waits.
    EXPECT_FALSE(m.showInterstitial(false));
    EXPECT_TRUE(shown.empty());
    wait(ads->loadSeconds);
    ASSERT_TRUE(m.isInterstitialReady());
    EXPECT_TRUE(m.showInterstitial(true));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].format, LocalAdService::Format::Interstitial);
    EXPECT_TRUE(Log::capturedContains("banner show!!"));
    // The card on screen is used up; the next is requested when it closes.
    EXPECT_FALSE(m.showInterstitial(false));
    shown[0].closed(false);
    shown[0].closed(false);  // a second close does nothing
    EXPECT_FALSE(m.isInterstitialReady());
    wait(ads->loadSeconds);
    EXPECT_TRUE(m.showInterstitial(false));
    ASSERT_EQ(shown.size(), 2u);
    // The banner took the second card; interstitials go on in turn.
    EXPECT_EQ(shown[0].cardId, "tip");
    EXPECT_EQ(shown[1].cardId, "level");
}

TEST_F(ServicesTest, TheLoadedBannerIsSaidOnTheEventBusAndLeftAlone) {
    int said = 0;
    EventManager::dispathcer().addEvent(EventManager::EventType::ad_banner_update,
                                        {this, 0, [&](const std::any&, const void*) { ++said; }});
    Settings::Instance().setString(ISAdsManager::kAppKeySetting, "00ff00ff");
    ISAdsManager& m = ISAdsManager::instance();
    EXPECT_FALSE(m.BannerLoaded());
    wait(ads->loadSeconds);
    EXPECT_TRUE(m.BannerLoaded());
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(ads->bannerVisible());
    EXPECT_EQ(shown.size(), 0u);
}

TEST_F(ServicesTest, ARewardedVideoRunsItsCallbackOnlyWhenWatchedToTheEnd) {
    Settings::Instance().setString(ISAdsManager::kAppKeySetting, "ABCDEF12");
    ISAdsManager& m = ISAdsManager::instance();
    for (bool watched : {true, false}) {
        int rewards = 0;
        ASSERT_TRUE(m.isVideoReady());
        m.VideoCompleted = true;
        m.showRewardVideo([&] { ++rewards; });
        EXPECT_FALSE(m.VideoCompleted);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().format, LocalAdService::Format::RewardedVideo);
        EXPECT_FALSE(m.isVideoReady());  // one at a time
        shown.back().closed(watched);
        EXPECT_EQ(rewards, watched ? 1 : 0);
        EXPECT_TRUE(m.VideoCompleted);
        EXPECT_EQ(Log::capturedContains("VideoAdClose"), true);  // from the first, watched one
    }
}

TEST_F(ServicesTest, AdFailuresAreLogged) {
    Settings::Instance().setString(ISAdsManager::kAppKeySetting, "12345678");
    ads->inventory.clear();
    ISAdsManager::instance();
    wait(ads->loadSeconds);
    EXPECT_TRUE(Log::capturedContains("InterstitialAdLoadFailedEvent no house card to serve"));
    EXPECT_TRUE(Log::capturedContains("BannerAdLoadFailedEvent no house card to serve"));

    // A card is ready but there is no screen to put it on.
    ISAdsManager::resetInstance();
    PlatformServices::reset();
    ads = PlatformServices::localAds();
    ads->inventory = {"tip"};
    ads->present = [](const LocalAdService::Showing&) { return false; };
    ISAdsManager& m = ISAdsManager::instance();
    wait(ads->loadSeconds);
    ASSERT_TRUE(m.isInterstitialReady());
    EXPECT_TRUE(m.showInterstitial(false));  // asked of the service; it reports the failure
    EXPECT_TRUE(Log::capturedContains("InterstitialAdShowFailedEvent there is no screen to show it on"));
}

// The sponsor purchase through the local store, with the player's answer on the sheet.
class PurchaseTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        store = PlatformServices::localStore();
        store->confirm = [this](const Product& p, std::function<void(bool)> answer) {
            asked.push_back(p.definition.id);
            answer(approve);
            return true;
        };
        IAPObserver::showTips = [this](const std::string& s) { notices.push_back(s); };
    }
    LocalStore* store = nullptr;
    bool approve = true;
    std::vector<std::string> asked, notices;
};

TEST_F(PurchaseTest, BuyingBeforeTheStoreIsUpDoesNothingAndShowsNothing) {
    IAPObserver observer;
    IAPObserver::Buy(IAPObserver::kSponsor);
    EXPECT_FALSE(IAPObserver::initialized);
    wait(2);
    EXPECT_TRUE(IAPObserver::initialized);
    EXPECT_TRUE(Log::capturedContains("IAPObserver IAP init success!!"));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(store->completedCount(), 0);
}

TEST_F(PurchaseTest, EachSponsorPurchaseThanksOnceAndIsConsumedSoItCanBeBoughtAgain) {
    IAPObserver observer;
    wait(1);
    for (int n = 1; n <= 2; ++n) {
        IAPObserver::Buy(IAPObserver::kSponsor);
        EXPECT_TRUE(store->busy());
        IAPObserver::Buy(IAPObserver::kSponsor);  // a second press while the first is under way
        wait(1);
        EXPECT_FALSE(store->busy());
        EXPECT_EQ(store->completedCount(), n);
        EXPECT_TRUE(store->pending().empty());
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(notices, (std::vector<std::string>{"感谢赞助!", "Purchase Failed", "感谢赞助!", "Purchase Failed"}));
    EXPECT_TRUE(Log::capturedContains("IAPObserver OnIAPCompleted:sponsor"));
    EXPECT_TRUE(Log::capturedContains("IAPObserver success！！！"));
}

TEST_F(PurchaseTest, ACancelledOrUnknownPurchaseSaysPurchaseFailedAndGrantsNothing) {
    IAPObserver observer;
    wait(1);
    approve = false;
    IAPObserver::Buy(IAPObserver::kSponsor);
    wait(1);
    IAPObserver::Buy("gold_pack");
    wait(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"Purchase Failed", "Purchase Failed"}));
    EXPECT_EQ(store->completedCount(), 0);
    EXPECT_TRUE(Log::capturedContains("IAPObserver Purchase Failed!! (UserCancelled)"));
    EXPECT_TRUE(Log::capturedContains("IAPObserver Purchase Failed!! (ProductUnavailable)"));
    // After a cancel the product can be bought.
    approve = true;
    IAPObserver::Buy(IAPObserver::kSponsor);
    wait(1);
    EXPECT_EQ(notices.back(), "感谢赞助!");
}

TEST_F(ServicesTest, AnalyticsKeepsTheAppOnlyWhenItsDependenciesAreThere) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        AnalyticsManager::resetInstance();
        PlatformServices::localAnalytics()->status = status;
        AnalyticsManager& a = AnalyticsManager::instance();
        EXPECT_EQ(a._app, nullptr);
        wait(0);
        EXPECT_EQ(a._app != nullptr, status == DependencyStatus::Available);
    }
    EXPECT_TRUE(Log::capturedContains("UnavailableMissing"));
}

}  // namespace
}  // namespace gw::test
