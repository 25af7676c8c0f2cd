// Lets a test load its own configuration and templates into the process-wide managers and
// puts back, at the end, whatever the rest of the test program had loaded.
#pragma once

#include <string>

#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"

namespace gw {

class ConfigSandbox {
public:
    ConfigSandbox() {
        GameConfigManager& g = GameConfigManager::Instance();
        if (g.loaded()) config_ = g.configPath();
        if (g.Co().loaded()) co_ = g.Co().path();
        if (ActorTemplates::Instance().loaded()) templates_ = ActorTemplates::Instance().dataDir();
        clear();
    }
    ~ConfigSandbox() {
        clear();
        GameConfigManager& g = GameConfigManager::Instance();
        if (!config_.empty()) (void)g.loadFile(config_);
        if (!co_.empty()) (void)g.Co().loadFile(co_);
        if (!templates_.empty()) (void)ActorTemplates::Instance().load(templates_);
    }
    ConfigSandbox(const ConfigSandbox&) = delete;
    ConfigSandbox& operator=(const ConfigSandbox&) = delete;

    // Empties both managers.
    static void clear() {
        ActorTemplates::Instance().clear();
        GameConfigManager::reset();
    }

private:
    std::string config_, co_, templates_;
};

}  // namespace gw
