/*
 * Serves cards from a local inventory as interstitials, rewarded videos and banners, handing each
 * to the present callback and reporting outcomes through events_. Interstitials and banners are
 * loaded first, by a delayed Scheduler call, and shown by a later call; a rewarded video takes its
 * card at the moment it is shown. A unit is served only after init() has accepted the key and
 * listed it. Delayed loads and close callbacks capture this, so they test the shared alive_ flag
 * before touching the object.
 */
#include "platform/AdService.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"

namespace gw {

LocalAdService::~LocalAdService() {
    *alive_ = false;
    // Cancelling covers the loads still waiting; a closed callback held by the screen can outlive
    // this object and relies on the flag instead.
    Scheduler::Instance().cancel(interstitialLoad_);
    Scheduler::Instance().cancel(bannerLoad_);
}

bool LocalAdService::validAppKey(const std::string& key) {
    // The character is taken as unsigned because std::isxdigit is undefined for negative values
    // other than EOF.
    return key.size() == 8 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool LocalAdService::init(const std::string& appKey, const std::vector<AdUnit>& units) {
    if (!validAppKey(appKey)) {
        // A refused key also ends an earlier successful init: units_ keeps its list, but serves()
        // answers false for every unit.
        initialised_ = false;
        return false;
    }
    initialised_ = true;
    units_ = units;
    return true;
}

bool LocalAdService::serves(AdUnit unit) const {
    return initialised_ && std::find(units_.begin(), units_.end(), unit) != units_.end();
}

std::string LocalAdService::nextCard() {
    if (inventory.empty()) return "";
    // All formats share this rotation: three cards go out as 0, 1, 2, 0. The remainder is taken
    // here too because the inventory may have shrunk since the last call: a stored 2 with two
    // cards left gives 0.
    const std::string& card = inventory[nextCard_ % inventory.size()];
    nextCard_ = (nextCard_ + 1) % inventory.size();
    return card;
}

void LocalAdService::debugLine(const std::string& text) const {
    if (debug_) Log::info("house ads: " + text);
}

void LocalAdService::loadInterstitial() {
    if (Scheduler::Instance().pending(interstitialLoad_) || !readyInterstitial_.empty()) return;  // one at a time
    std::weak_ptr<bool> alive = alive_;
    interstitialLoad_ = Scheduler::Instance().delayCall(loadSeconds, [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        interstitialLoad_ = 0;
        // Tested when the delay ends, not when the load was asked for, so an init() made in
        // between counts.
        if (!serves(AdUnit::Interstitial)) {
            if (events_.interstitialLoadFailed) events_.interstitialLoadFailed("the interstitial unit is not initialised");
            return;
        }
        std::string card = nextCard();
        if (card.empty()) {
            if (events_.interstitialLoadFailed) events_.interstitialLoadFailed("no house card to serve");
            return;
        }
        readyInterstitial_ = std::move(card);
        debugLine("interstitial ready: " + readyInterstitial_);
        if (events_.interstitialReady) events_.interstitialReady();
    });
}

void LocalAdService::showInterstitial() {
    if (!isInterstitialReady()) {
        if (events_.interstitialShowFailed) events_.interstitialShowFailed("no interstitial is ready");
        return;
    }
    // The card is copied and stays ready until the screen accepts it, so a refused show can be
    // tried again without another load.
    Showing showing{Format::Interstitial, readyInterstitial_, {}};
    std::weak_ptr<bool> alive = alive_;
    showing.closed = [this, alive](bool) {
        if (alive.expired() || !*alive.lock() || !showing_) return;
        // Cleared before the event, so a handler may start the next show at once; a repeated close
        // finds it false and is ignored.
        showing_ = false;
        if (events_.interstitialClosed) events_.interstitialClosed();
    };
    if (!present || !present(showing)) {
        if (events_.interstitialShowFailed) events_.interstitialShowFailed("there is no screen to show it on");
        return;
    }
    // The card shown is used up; the next one is loaded when asked for.
    readyInterstitial_.clear();
    showing_ = true;
    if (events_.interstitialOpened) events_.interstitialOpened();
    if (events_.interstitialShowSucceeded) events_.interstitialShowSucceeded();
}

bool LocalAdService::isRewardedVideoAvailable() const {
    return serves(AdUnit::RewardedVideo) && !inventory.empty() && !showing_;
}

void LocalAdService::showRewardedVideo() {
    if (!isRewardedVideoAvailable()) {
        if (events_.rewardedVideoShowFailed) events_.rewardedVideoShowFailed("no rewarded video is available");
        return;
    }
    // The rotation moves on even if the screen then refuses: with cards A and B, a refused A is
    // followed by B.
    Showing showing{Format::RewardedVideo, nextCard(), {}};
    std::weak_ptr<bool> alive = alive_;
    showing.closed = [this, alive](bool completed) {
        if (alive.expired() || !*alive.lock() || !showing_) return;
        showing_ = false;
        // A video closed early reports only the close; a completed one reports its end, then the
        // reward, then the close.
        if (completed) {
            if (events_.rewardedVideoEnded) events_.rewardedVideoEnded();
            if (events_.rewardedVideoRewarded) events_.rewardedVideoRewarded("DefaultRewardedVideo");
        }
        if (events_.rewardedVideoClosed) events_.rewardedVideoClosed();
    };
    if (!present || !present(showing)) {
        if (events_.rewardedVideoShowFailed) events_.rewardedVideoShowFailed("there is no screen to show it on");
        return;
    }
    showing_ = true;
    if (events_.rewardedVideoOpened) events_.rewardedVideoOpened();
    if (events_.rewardedVideoStarted) events_.rewardedVideoStarted();
}

void LocalAdService::loadBanner(BannerSize, BannerPosition) {
    // Only a pending load blocks another. A banner already loaded does not, and the new card
    // replaces it.
    if (Scheduler::Instance().pending(bannerLoad_)) return;
    std::weak_ptr<bool> alive = alive_;
    bannerLoad_ = Scheduler::Instance().delayCall(loadSeconds, [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        bannerLoad_ = 0;
        std::string card = serves(AdUnit::Banner) ? nextCard() : "";
        // An unserved unit and an empty inventory both arrive here as an empty card; serves() is
        // asked again to name the right reason.
        if (card.empty()) {
            if (events_.bannerLoadFailed)
                events_.bannerLoadFailed(serves(AdUnit::Banner) ? "no house card to serve" : "the banner unit is not initialised");
            return;
        }
        bannerCard_ = std::move(card);
        debugLine("banner loaded: " + bannerCard_);
        if (events_.bannerLoaded) events_.bannerLoaded();
    });
}

void LocalAdService::displayBanner() {
    if (bannerCard_.empty()) return;
    // Presented only on the change from hidden to visible, so repeated calls do not stack banners.
    if (!bannerVisible_ && present) present(Showing{Format::Banner, bannerCard_, {}});
    bannerVisible_ = true;
}

void LocalAdService::hideBanner() {
    if (bannerVisible_ && present) present(Showing{Format::Banner, "", {}});  // an empty card takes it away
    // bannerCard_ is kept, so displayBanner() can bring the same card back without a new load.
    bannerVisible_ = false;
}

void LocalAdService::validateIntegration() {
    if (!debug_) return;
    debugLine(std::string("integration: ") + (initialised_ ? "initialised" : "not initialised") + ", " +
              std::to_string(units_.size()) + " ad units, " + std::to_string(inventory.size()) + " house cards");
}

}  // namespace gw
