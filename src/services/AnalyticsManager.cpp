/*
 * Keeps one lazily made AnalyticsManager, whose constructor starts an asynchronous dependency
 * check that later fills in _app or logs an error.
 */
#include "services/AnalyticsManager.h"

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/PlatformServices.h"

namespace gw {

namespace {
std::unique_ptr<AnalyticsManager>& slot() {
    static std::unique_ptr<AnalyticsManager> s;
    return s;
}
}  // namespace

AnalyticsManager& AnalyticsManager::instance() {
    if (!slot()) slot().reset(new AnalyticsManager());
    return *slot();
}

void AnalyticsManager::resetInstance() { slot().reset(); }

AnalyticsManager::AnalyticsManager() {
    PlatformServices::analytics().checkAndFixDependenciesAsync([](DependencyStatus status) {
        // The answer may come after resetInstance(), so the callback looks the manager up in
        // slot() instead of capturing this, and does nothing when none is there.
        if (!slot()) return;
        if (status == DependencyStatus::Available)
            slot()->_app = PlatformServices::analytics().defaultInstance();
        else
            Log::error(std::string("Could not resolve all analytics dependencies: ") + statusName(status));
    });
}

}  // namespace gw
