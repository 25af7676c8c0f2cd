// The unit configuration (data/config/config.xml): unit models, the damage table, the lists
// the shop shows; then every lookup the game makes on what was read.
#include <cstdint>

#include "FuzzSupport.h"
#include "units/GameConfigManager.h"

using namespace gw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::scratch() / "config.xml";
    fuzz::writeFile(path, data, size);
    auto& config = GameConfigManager::Instance();
    if (auto err = config.loadFile(path.string())) {
        (void)err->message();
        return 0;
    }
    const auto ids = config.allIds();
    for (const std::string& a : ids) {
        (void)config.getModelById(a);
        (void)config.getConfigById(a);
        (void)config.getEffectives(a);
        (void)config.getVulnerables(a);
        for (const std::string& b : ids) {
            (void)config.getDamage(a, b);
            (void)config.isAdvantage(a, b);
            (void)config.isDisAdvantage(a, b);
        }
    }
    for (const char* tag : {"arsenal", "dock", "airport"}) (void)config.getIdsByTag(tag);
    GameConfigManager::reset();
    return 0;
}
