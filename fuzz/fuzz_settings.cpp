// Stored settings (settings.json in the save folder): read at start, set aside when damaged,
// then read and written as the progression does.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/Settings.h"

using namespace gw;

namespace {
fuzz::fs::path g_save;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    g_save = fuzz::scratch() / "save";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    fuzz::fs::remove_all(g_save, ec);
    fuzz::fs::create_directories(g_save, ec);
    fuzz::writeFile(g_save / "settings.json", data, size);
    auto& settings = Settings::Instance();
    if (settings.open(g_save.string())) {
        for (const char* key : {"gold", "tili", "maxLevel", "uuid", ""}) {
            (void)settings.hasKey(key);
            (void)settings.getInt(key, -1);
            (void)settings.getString(key, "none");
        }
        settings.setInt("gold", settings.getInt("gold") + 1);
        settings.setString("uuid", settings.getString("uuid") + "x");
        settings.deleteKey("tili");
    }
    settings.reset();
    return 0;
}
