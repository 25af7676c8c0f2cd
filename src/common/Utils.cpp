#include "common/Utils.h"

namespace gw::Utils {
namespace {
int g_startIdx = 0;
}

std::string genUUID(const std::string& prefix) {
    std::string key = prefix + ":" + std::to_string(g_startIdx);
    g_startIdx = g_startIdx >= 100000 ? 0 : g_startIdx + 1;
    return key;
}

void resetUUID() { g_startIdx = 0; }
int uuidStartIdx() { return g_startIdx; }

}  // namespace gw::Utils
