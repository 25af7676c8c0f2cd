// The outside services the game reaches (ads, purchases, analytics), one of each for the
// process. Each starts as the local implementation the game ships with; a binding to a real
// SDK, or a test's stand-in, is installed in its place before the game first uses it. Tests
// start over with reset().
#pragma once

#include <memory>

#include "platform/AdService.h"
#include "platform/AnalyticsService.h"
#include "platform/PurchaseService.h"

namespace gw {

class PlatformServices {
public:
    static AdService& ads();
    static PurchaseService& store();
    static AnalyticsService& analytics();
    // The local implementations when those are in use (none once another is installed).
    static LocalAdService* localAds();
    static LocalStore* localStore();
    static LocalAnalytics* localAnalytics();

    static void installAds(std::unique_ptr<AdService> service);
    static void installStore(std::unique_ptr<PurchaseService> service);
    static void installAnalytics(std::unique_ptr<AnalyticsService> service);
    // Back to fresh local implementations.
    static void reset();
};

}  // namespace gw
