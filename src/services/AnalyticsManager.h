// The game's side of the analytics service: started once at launch (the loading screen makes
// it), it has the service check its dependencies and keeps the service's app object when they
// are all there. The game logs no events. Tests start over with resetInstance().
#pragma once

#include "platform/AnalyticsService.h"

namespace gw {

class AnalyticsManager {
public:
    static AnalyticsManager& instance();
    static void resetInstance();

    AnalyticsApp* _app = nullptr;  // once the dependencies are known to be there

private:
    AnalyticsManager();
};

}  // namespace gw
