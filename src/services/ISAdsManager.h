// The game's side of the ad service: which ad units it asks for, when an ad is shown, and
// what it does with the service's events. One per process, made (and initialised) at its first
// use; tests start over with resetInstance().
//
// At start the ad service is initialised with the application key from the stored settings
// (ads_app_key) and the rewarded-video, interstitial and banner units; an interstitial and a
// bottom banner are requested. Without a usable key no ad is ever ready and the game plays on
// without ads. The battle screen shows an interstitial as it opens when one is ready, never
// waiting for one; the banner is loaded and left alone; no flow shows a rewarded video.
#pragma once

#include <cstdint>
#include <functional>

namespace gw {

class ISAdsManager {
public:
    static ISAdsManager& instance();
    // Forgets the instance (tests); the next instance() makes and initialises a new one.
    static void resetInstance();
    // The stored setting holding the key the ad service issued (8 hexadecimal characters).
    static constexpr const char* kAppKeySetting = "ads_app_key";

    // Initialises the service and requests the first interstitial and the banner.
    void init();
    bool isInterstitialReady();
    // Shows an interstitial when one is ready (true), else nothing (false). fouseShowNoCd has no
    // effect: there is no cool-down between interstitials.
    bool showInterstitial(bool fouseShowNoCd);
    // No cool-down is kept: both do nothing.
    void resetCD(bool now);
    void showRate();
    // Shows a rewarded video when one is available; cb runs when it grants its reward.
    void showRewardVideo(std::function<void()> cb);
    bool isVideoReady();
    void setBannerVisible(bool flag);

    std::function<void()> _videoEnd;
    bool VideoCompleted = false;  // the last rewarded video was closed
    bool BannerLoaded() const { return bannerLoaded_; }
    int64_t LastShowTs = 0;  // not used
    // The service took the key (false: no ads this run).
    bool initialised() const { return initialised_; }

private:
    ISAdsManager() = default;
    void subscribe();

    bool bannerLoaded_ = false;
    bool initialised_ = false;
};

}  // namespace gw
