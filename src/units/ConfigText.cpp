/*
 * Parses numbers and lists out of text views and finds the position of a value in JSON text. The
 * number parsers write their result only when the whole text fits. jsonLine() walks the text with
 * a JsonScan, one path step at a time, and turns the place it reaches into a line.
 */
#include "units/ConfigText.h"

#include "platform/JsonFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace gw::ConfigText {

// The gw:: qualifier selects the function of the outer namespace; without it this one would call
// itself.
int lineAt(std::string_view text, size_t offset) { return gw::lineAt(text, offset); }

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The items are views into s, so its text must outlive them. An empty text gives one empty item,
// not an empty list.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;  // from_chars takes '-' but not '+'
    if (first == last) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // ptr stops at the first unused character, so "12x" fails here; a number too large for int
    // sets ec.
    if (ec != std::errc() || ptr != last) return false;
    out = v;
    return true;
}

bool parseDecimal(std::string_view s, double& out) {
    if (s.empty()) return false;
    double v = 0;
    // The fixed format leaves the exponent of "1e3" unread, so the end check rejects it. "inf" and
    // "nan" do parse and need the isfinite test.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

namespace {
// A forward reader over well-formed JSON that can skip values and read member names.
struct JsonScan {
    std::string_view t;
    size_t p = 0;

    bool more() const { return p < t.size(); }
    char peek() const { return more() ? t[p] : '\0'; }
    void ws() {
        while (more() && isSpace(t[p])) ++p;
    }
    bool eat(char c) {
        ws();
        if (peek() != c) return false;
        ++p;
        return true;
    }
    // Reads a string starting at '"'; escapes are kept as written (member names are plain).
    bool string(std::string* out) {
        if (peek() != '"') return false;
        ++p;
        size_t start = p;
        while (more() && t[p] != '"') p += t[p] == '\\' ? 2 : 1;
        if (!more()) return false;
        if (out) *out = std::string(t.substr(start, p - start));
        ++p;
        return true;
    }
    // Skips one value and leaves p just past it. Strings inside an object or array are skipped
    // whole, so that a bracket in one does not change the depth.
    bool value() {
        ws();
        char c = peek();
        if (c == '"') return string(nullptr);
        if (c == '{' || c == '[') {
            int depth = 0;
            while (more()) {
                char d = t[p];
                if (d == '"') {
                    if (!string(nullptr)) return false;
                    continue;
                }
                ++p;
                if (d == '{' || d == '[') ++depth;
                if (d == '}' || d == ']') {
                    if (--depth == 0) return true;
                }
            }
            return false;
        }
        size_t start = p;
        while (more() && !isSpace(t[p]) && t[p] != ',' && t[p] != '}' && t[p] != ']') ++p;
        return p > start;
    }
};
}  // namespace

int jsonLine(std::string_view text, const std::vector<JsonStep>& path) {
    JsonScan s{text};
    for (const JsonStep& step : path) {
        if (step.index < 0) {
            if (!s.eat('{')) return 0;
            for (;;) {
                s.ws();
                std::string key;
                if (!s.string(&key) || !s.eat(':')) return 0;
                if (key == step.key) break;
                // Skips a member with another name; if no comma follows, the object has ended and
                // the path is not there.
                if (!s.value() || !s.eat(',')) return 0;
            }
        } else {
            if (!s.eat('[')) return 0;
            for (int n = 0; n < step.index; ++n) {
                if (!s.value() || !s.eat(',')) return 0;
            }
        }
        s.ws();
        // Index 0 of an empty array gets this far and stops at the ']'.
        if (!s.more() || s.peek() == ']' || s.peek() == '}') return 0;
    }
    s.ws();
    return lineAt(text, s.p);
}

}  // namespace gw::ConfigText
