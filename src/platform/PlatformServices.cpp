/*
 * Keeps one owning pointer per service and fills an empty slot with the local implementation the
 * first time that service is asked for. Installing replaces what the slot owns, and resetting
 * empties all three, so the next request builds afresh. Because either one destroys the old
 * service, a reference taken earlier must not be used afterwards.
 */
#include "platform/PlatformServices.h"

namespace gw {

namespace {

struct Held {
    std::unique_ptr<AdService> ads;
    std::unique_ptr<PurchaseService> store;
    std::unique_ptr<AnalyticsService> analytics;
};

// Kept for the whole process (never destroyed at exit, when the game clock may be gone).
Held& held() {
    static Held* h = new Held;
    return *h;
}

}  // namespace

AdService& PlatformServices::ads() {
    if (!held().ads) held().ads = std::make_unique<LocalAdService>();
    return *held().ads;
}

PurchaseService& PlatformServices::store() {
    if (!held().store) held().store = std::make_unique<LocalStore>();
    return *held().store;
}

AnalyticsService& PlatformServices::analytics() {
    if (!held().analytics) held().analytics = std::make_unique<LocalAnalytics>();
    return *held().analytics;
}

// Asking goes through ads(), so an empty slot gets its local service here; the cast gives null
// when the installed service is of another type.
LocalAdService* PlatformServices::localAds() { return dynamic_cast<LocalAdService*>(&ads()); }
LocalStore* PlatformServices::localStore() { return dynamic_cast<LocalStore*>(&store()); }
LocalAnalytics* PlatformServices::localAnalytics() { return dynamic_cast<LocalAnalytics*>(&analytics()); }

void PlatformServices::installAds(std::unique_ptr<AdService> service) { held().ads = std::move(service); }
void PlatformServices::installStore(std::unique_ptr<PurchaseService> service) { held().store = std::move(service); }
void PlatformServices::installAnalytics(std::unique_ptr<AnalyticsService> service) {
    held().analytics = std::move(service);
}

void PlatformServices::reset() {
    held().ads.reset();
    held().store.reset();
    held().analytics.reset();
}

}  // namespace gw
