#include "common/Utils.h"

#include <openssl/evp.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>

namespace gw::Utils {
namespace {
int g_startIdx = 0;

// The clock: stopped at a set time, or the device's, plus whatever it was moved on by.
struct Clock {
    std::optional<int64_t> stoppedAtMillis;
    int64_t offsetMillis = 0;
};
Clock g_clock;

int64_t deviceMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string hex(const unsigned char* bytes, unsigned n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (unsigned i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}
}  // namespace

std::string genUUID(const std::string& prefix) {
    std::string key = prefix + ":" + std::to_string(g_startIdx);
    g_startIdx = g_startIdx >= 100000 ? 0 : g_startIdx + 1;
    return key;
}

void resetUUID() { g_startIdx = 0; }
int uuidStartIdx() { return g_startIdx; }

int64_t getTimeMillis() { return g_clock.stoppedAtMillis.value_or(deviceMillis()) + g_clock.offsetMillis; }

int64_t getTime() {
    const int64_t ms = getTimeMillis();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);  // whole seconds, rounded down
}

void setClock(int64_t unixSeconds) { g_clock = Clock{unixSeconds * 1000, 0}; }
void advanceClock(int64_t seconds) { g_clock.offsetMillis += seconds * 1000; }
void resetClock() { g_clock = Clock{}; }

std::string GetMD5(const std::string& str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(str.data(), str.size(), digest, &n, EVP_md5(), nullptr) != 1) return "";
    return hex(digest, n);
}

std::string platformDeviceId(const std::string& machineIdFile) {
    std::ifstream in(machineIdFile);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    line = trim(line.substr(0, 256));
    // The machine id is not handed out as it is: the game's id is made from it together with
    // the game's name, so it cannot be matched with what other programs derive from it.
    return line.empty() ? "" : "gridwar/" + line;
}

std::string getDeviceUUID(const DeviceIdStore& store, const std::string& machineIdFile) {
    std::string id = store.load ? store.load() : "";
    if (!id.empty()) return id;
    std::string source = platformDeviceId(machineIdFile);
    if (source.empty()) {
        // No identifier on this device: a random one, kept through the stored id.
        std::random_device rd;
        for (int i = 0; i < 4; ++i) source += std::to_string(rd()) + "-";
    }
    id = GetMD5(source);
    if (store.save) store.save(id);
    return id;
}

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
