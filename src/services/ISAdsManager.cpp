/*
 * Runs the game's dealings with the ad service: instance() builds the manager, and init() starts
 * the service, subscribes to its events and requests the first ads. initialised_ guards the later
 * calls, so without an accepted key the show and banner methods do nothing. Event handlers do the
 * rest: they load the next interstitial, announce the banner and run the reward callback.
 */
#include "services/ISAdsManager.h"

#include <memory>

#include "common/EventManager.h"
#include "platform/Log.h"
#include "platform/PlatformServices.h"
#include "platform/Settings.h"

namespace gw {

namespace {
std::unique_ptr<ISAdsManager>& slot() {
    static std::unique_ptr<ISAdsManager> s;
    return s;
}
}  // namespace

ISAdsManager& ISAdsManager::instance() {
    if (!slot()) {
        // The object is in the slot before init() runs, so code reached from init() that calls
        // instance() gets this object and does not build a second one.
        slot().reset(new ISAdsManager());
        slot()->init();
    }
    return *slot();
}

void ISAdsManager::resetInstance() {
    // Some handlers capture the manager's this pointer, so they are removed from the service
    // before the object is destroyed.
    if (slot()) PlatformServices::ads().events() = {};
    slot().reset();
}

void ISAdsManager::init() {
    AdService& ads = PlatformServices::ads();
    const std::string key = Settings::Instance().getString(kAppKeySetting);
    if (key.empty()) {
        Log::info("ads: no application key is stored (setting " + std::string(kAppKeySetting) + "); no ads are shown");
        return;
    }
    initialised_ = ads.init(key, {AdService::AdUnit::RewardedVideo, AdService::AdUnit::Interstitial,
                                  AdService::AdUnit::Banner});
    if (!initialised_) {
        Log::warning("ads: the stored application key is not usable (8 hexadecimal characters); no ads are shown");
        return;
    }
    // The handlers are in place before the first loads are requested, so no result of those loads
    // can arrive unheard.
    subscribe();
    ads.loadInterstitial();
    ads.loadBanner(AdService::BannerSize::Smart, AdService::BannerPosition::Bottom);
    ads.setAdaptersDebug(true);
    ads.validateIntegration();
}

void ISAdsManager::subscribe() {
    AdService::Events& e = PlatformServices::ads().events();
    e.interstitialLoadFailed = [](const std::string& error) { Log::error("InterstitialAdLoadFailedEvent " + error); };
    e.interstitialShowSucceeded = [] { Log::info("banner show!!"); };
    e.interstitialShowFailed = [](const std::string& error) { Log::error("InterstitialAdShowFailedEvent " + error); };
    // Closing one interstitial requests the next, so that isInterstitialReady() can become true
    // again.
    e.interstitialClosed = [] { PlatformServices::ads().loadInterstitial(); };
    e.rewardedVideoClosed = [this] { VideoCompleted = true; };
    e.rewardedVideoRewarded = [this](const std::string&) {
        Log::info("VideoAdClose");
        if (_videoEnd) _videoEnd();
    };
    e.bannerLoaded = [this] {
        bannerLoaded_ = true;
        EventManager::dispathcer().sendEvent(EventManager::EventType::ad_banner_update);
    };
    e.bannerLoadFailed = [](const std::string& error) { Log::error("BannerAdLoadFailedEvent " + error); };
    // The other events (opened, clicked, started, ended, availability, banner screens, leaving
    // the application, a video that fails to show) need nothing.
}

bool ISAdsManager::isInterstitialReady() { return initialised_ && PlatformServices::ads().isInterstitialReady(); }

bool ISAdsManager::showInterstitial(bool /*fouseShowNoCd*/) {
    if (!isInterstitialReady()) return false;
    PlatformServices::ads().showInterstitial();
    return true;
}

void ISAdsManager::resetCD(bool) {}
void ISAdsManager::showRate() {}

void ISAdsManager::showRewardVideo(std::function<void()> cb) {
    if (!isVideoReady()) return;
    // The callback and the cleared flag are set before the show call, so that events raised during
    // it find the new callback and a VideoCompleted they set is not overwritten.
    _videoEnd = std::move(cb);
    VideoCompleted = false;
    PlatformServices::ads().showRewardedVideo();
}

bool ISAdsManager::isVideoReady() { return initialised_ && PlatformServices::ads().isRewardedVideoAvailable(); }

void ISAdsManager::setBannerVisible(bool flag) {
    if (!initialised_) return;
    if (flag)
        PlatformServices::ads().displayBanner();
    else
        PlatformServices::ads().hideBanner();
}

}  // namespace gw
