/*
 * Answers the dependency check through a scheduler call and makes that call harmless once the
 * object behind it has gone.
 */
#include "platform/AnalyticsService.h"

namespace gw {

const char* statusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

LocalAnalytics::~LocalAnalytics() {
    *alive_ = false;
    Scheduler::Instance().cancel(check_);
}

void LocalAnalytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    std::weak_ptr<bool> alive = alive_;
    check_ = Scheduler::Instance().delayCall(0, [this, alive, done = std::move(done)] {
        // This test must precede every use of a member. A second request overwrites check_, so the
        // destructor cancels only the latest call, and the flag stops an earlier one.
        if (auto a = alive.lock(); !a || !*a) return;
        check_ = 0;
        if (done) done(status);
    });
}

}  // namespace gw
