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

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace gw::Utils
