/*
 * Supplies actor ids, a clock that can be stopped or moved, float and UTF-8 text handling, and a
 * lasting device id. The actor counter and the clock are the file's shared state: genUUID advances
 * the one, and getTime reads the other through getTimeMillis. getDeviceUUID asks its store first,
 * and only when that is empty hashes a machine or random identifier with GetMD5 and saves the
 * result. Browser builds use their own float formatting and MD5.
 */
#include "common/Utils.h"

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#endif

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>

namespace gw::Utils {
namespace {
int g_startIdx = 0;

// The clock: stopped at a set time, or the device's, plus whatever it was moved on by.
struct Clock {
    // Empty while the device's clock is running.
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
        // High half first, so the byte 0xAF becomes "AF".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    // Blank text has no first character to cut from, so it ends here.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}
}  // namespace

std::string genUUID(const std::string& prefix) {
    std::string key = prefix + ":" + std::to_string(g_startIdx);
    // 100000 itself is still handed out before the return to 0, so a prefix repeats an id after
    // 100001 calls.
    g_startIdx = g_startIdx >= 100000 ? 0 : g_startIdx + 1;
    return key;
}

void resetUUID() { g_startIdx = 0; }
int uuidStartIdx() { return g_startIdx; }

// The offset counts in both modes: stopped at 5000 and advanced by 2 seconds, the clock reads
// 7000.
int64_t getTimeMillis() { return g_clock.stoppedAtMillis.value_or(deviceMillis()) + g_clock.offsetMillis; }

int64_t getTime() {
    const int64_t ms = getTimeMillis();
    // Plain division would round times before 1970 toward zero. Here -1 ms gives -(1000 / 1000) =
    // -1, and -1001 ms gives -(2000 / 1000) = -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);  // whole seconds, rounded down
}

// Replaces the whole clock, so earlier advances are dropped along with the old time.
void setClock(int64_t unixSeconds) { g_clock = Clock{unixSeconds * 1000, 0}; }
void advanceClock(int64_t seconds) { g_clock.offsetMillis += seconds * 1000; }
void resetClock() { g_clock = Clock{}; }

std::string shortestText(float v) {
#ifndef __EMSCRIPTEN__
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero; the end pointer gives the length.
    return std::string(buf, res.ptr);
#else
    // The browser's C++ library has no to_chars for floats: the fewest digits that read back.
    char buf[64];
    // Nine significant digits are enough for any finite float to read back exactly; 0.1 already
    // stops at one digit.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#endif
}

#ifndef __EMSCRIPTEN__
std::string GetMD5(const std::string& str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // A failed digest gives an empty string rather than a partial hash.
    if (EVP_Digest(str.data(), str.size(), digest, &n, EVP_md5(), nullptr) != 1) return "";
    return hex(digest, n);
}
#else
// The browser build has no OpenSSL: MD5 as RFC 1321 gives it, the same digest.
std::string GetMD5(const std::string& str) {
    static const uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int r[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                              14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
    std::string msg = str;
    const uint64_t bits = static_cast<uint64_t>(str.size()) * 8;
    // Padding is one 0x80 byte, zeros up to 56 past a multiple of 64, then the bit length in 8
    // bytes, low byte first. A 3-byte text fills one block (3 + 1 + 52 + 8 = 64); a 56-byte text
    // needs two.
    msg.push_back(static_cast<char>(0x80));
    while (msg.size() % 64 != 56) msg.push_back(0);
    for (int i = 0; i < 8; ++i) msg.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t off = 0; off < msg.size(); off += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            // Words are assembled low byte first whatever the machine's byte order; the unsigned
            // char cast keeps bytes of 0x80 and above from sign-extending.
            w[i] = 0;
            for (int b = 0; b < 4; ++b)
                w[i] |= static_cast<uint32_t>(static_cast<unsigned char>(msg[off + static_cast<size_t>(i * 4 + b)]))
                        << (8 * b);
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t t = d;
            d = c;
            c = b;
            const uint32_t x = a + f + k[i] + w[g];
            // Rotates left; the amounts run from 4 to 23, so neither shift reaches the word's full
            // 32 bits.
            b = b + ((x << r[i]) | (x >> (32 - r[i])));
            a = t;
        }
        // Added to the running state, not assigned, so each block's result depends on the blocks
        // before it.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    unsigned char digest[16];
    // Low byte first again: a word 0x67452301 comes out as 01 23 45 67.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>((h[i / 4] >> (8 * (i % 4))) & 0xff);
    return hex(digest, 16);
}
#endif

std::string platformDeviceId(const std::string& machineIdFile) {
    std::ifstream in(machineIdFile);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    // Cut to 256 characters before trimming, so an overlong first line cannot make the id's source
    // grow.
    line = trim(line.substr(0, 256));
    // The machine id is not handed out as it is: the game's id is made from it together with
    // the game's name, so it cannot be matched with what other programs derive from it.
    return line.empty() ? "" : "gridwar/" + line;
}

std::string getDeviceUUID(const DeviceIdStore& store, const std::string& machineIdFile) {
    // Either callback may be unset: without load nothing counts as stored, and without save the id
    // is only returned.
    std::string id = store.load ? store.load() : "";
    if (!id.empty()) return id;
    std::string source = platformDeviceId(machineIdFile);
    if (source.empty()) {
        // No identifier on this device: a random one, kept through the stored id.
        std::random_device rd;
        for (int i = 0; i < 4; ++i) source += std::to_string(rd()) + "-";
    }
    id = GetMD5(source);
    // On a device without an identifier, saving is what keeps the id the same, as the next call
    // would draw new random numbers.
    if (store.save) store.save(id);
    return id;
}

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xE4 >> 4 is 0xE, so three bytes.
        // Continuation bytes are not checked, and substr shortens a sequence cut off at the text's
        // end.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace gw::Utils
