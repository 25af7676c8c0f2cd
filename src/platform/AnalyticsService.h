// The analytics service the game reaches through a small interface, shaped like an analytics
// SDK: before use it checks (and where it can, fixes) what it depends on, asynchronously, and
// then hands out its default app object. The game starts it and logs no events.
//
// LocalAnalytics is the one the game ships with: its dependencies are always there, its app
// object records nothing, and nothing leaves the device.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Scheduler.h"

namespace gw {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* statusName(DependencyStatus status);

// The service's app object; the game keeps it once the dependencies are known to be there.
struct AnalyticsApp {
    std::string name;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Checks the dependencies; done runs later with the result.
    virtual void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual AnalyticsApp* defaultInstance() = 0;
};

class LocalAnalytics : public AnalyticsService {
public:
    ~LocalAnalytics() override;
    // What the check reports (tests set a failure).
    DependencyStatus status = DependencyStatus::Available;
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    AnalyticsApp* defaultInstance() override { return &app_; }

private:
    AnalyticsApp app_{"[DEFAULT]"};
    Scheduler::Handle check_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gw
