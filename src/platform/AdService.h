// The ad service the game reaches through a small interface, shaped like an ad-mediation SDK:
// it is initialised once with the game's application key and the ad units it will serve
// (rewarded video, interstitial, banner), loads interstitials and banners on request, tells
// whether an interstitial or a rewarded video can be shown now, shows them, and reports what
// happens to them through its events, which the game subscribes to. Loads finish later, never
// at once: the game asks whether an ad is ready and never waits for one.
//
// LocalAdService is the implementation the game ships with: its "ads" are the game's own house
// cards (a tip, a unit showcase, a level teaser), chosen in turn from an inventory of card ids,
// loaded on the game clock and shown by whoever installs the presenter (the screens draw them).
// It needs no account and sends nothing off the device.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scheduler.h"

namespace gw {

class AdService {
public:
    enum class AdUnit { RewardedVideo, Interstitial, Banner };
    enum class BannerSize { Smart };
    enum class BannerPosition { Bottom, Top };

    // What happens to the ads, as the service reports it. Unset events are not reported.
    struct Events {
        std::function<void()> interstitialReady;
        std::function<void(const std::string& error)> interstitialLoadFailed;
        std::function<void()> interstitialOpened;
        std::function<void()> interstitialShowSucceeded;
        std::function<void(const std::string& error)> interstitialShowFailed;
        std::function<void()> interstitialClicked;
        std::function<void()> interstitialClosed;
        std::function<void()> rewardedVideoOpened;
        std::function<void()> rewardedVideoClosed;
        std::function<void(bool available)> rewardedVideoAvailabilityChanged;
        std::function<void()> rewardedVideoStarted;
        std::function<void()> rewardedVideoEnded;
        std::function<void(const std::string& placement)> rewardedVideoRewarded;
        std::function<void(const std::string& error)> rewardedVideoShowFailed;
        std::function<void()> rewardedVideoClicked;
        std::function<void()> bannerLoaded;
        std::function<void(const std::string& error)> bannerLoadFailed;
        std::function<void()> bannerClicked;
        std::function<void()> bannerScreenPresented;
        std::function<void()> bannerScreenDismissed;
        std::function<void()> bannerLeftApplication;
    };

    virtual ~AdService() = default;
    // Starts the service for these ad units; false when it cannot (an unusable key).
    virtual bool init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
    virtual bool initialised() const = 0;
    Events& events() { return events_; }

    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo() = 0;
    virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;
    // Diagnostics: the adapters' debug lines, and a check that the units are set up.
    virtual void setAdaptersDebug(bool on) = 0;
    virtual void validateIntegration() = 0;

protected:
    Events events_;
};

class LocalAdService : public AdService {
public:
    enum class Format { Interstitial, RewardedVideo, Banner };
    // One card to put on screen. The presenter calls closed once the card goes: completed is
    // true when a rewarded card was watched to its end (the reward is earned).
    struct Showing {
        Format format;
        std::string cardId;
        std::function<void(bool completed)> closed;
    };

    LocalAdService() = default;
    ~LocalAdService() override;

    // The house cards served, in the order they take turns.
    std::vector<std::string> inventory;
    // Game seconds from a request to the card being ready.
    float loadSeconds = 1.0f;
    // Draws a card; false when there is no screen to show it on. None: every show fails.
    std::function<bool(const Showing&)> present;

    // The key the ad service issues: 8 hexadecimal characters.
    static bool validAppKey(const std::string& key);

    bool init(const std::string& appKey, const std::vector<AdUnit>& units) override;
    bool initialised() const override { return initialised_; }
    void loadInterstitial() override;
    bool isInterstitialReady() const override { return !readyInterstitial_.empty() && !showing_; }
    void showInterstitial() override;
    bool isRewardedVideoAvailable() const override;
    void showRewardedVideo() override;
    void loadBanner(BannerSize size, BannerPosition position) override;
    void displayBanner() override;
    void hideBanner() override;
    void setAdaptersDebug(bool on) override { debug_ = on; }
    void validateIntegration() override;

    bool bannerVisible() const { return bannerVisible_; }
    const std::string& bannerCard() const { return bannerCard_; }
    bool showing() const { return showing_; }

private:
    bool serves(AdUnit unit) const;
    // The next card of the inventory in turn ("" when it is empty).
    std::string nextCard();
    void debugLine(const std::string& text) const;

    bool initialised_ = false;
    bool debug_ = false;
    std::vector<AdUnit> units_;
    size_t nextCard_ = 0;
    std::string readyInterstitial_;
    std::string bannerCard_;
    bool bannerVisible_ = false;
    bool showing_ = false;  // a card is on screen
    Scheduler::Handle interstitialLoad_ = 0;
    Scheduler::Handle bannerLoad_ = 0;
    // Cleared when the service goes, so a presenter's late close does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gw
