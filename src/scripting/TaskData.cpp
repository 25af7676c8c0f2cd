/*
 * Reads loosely typed JSON records into texts, integers, lists and tiles. Malformed members turn
 * into defaults instead of exceptions; parseInt is the strict core that tells a bad number from a
 * real 0, which intOf then folds together.
 */
#include "scripting/TaskData.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace gw::taskdata {

std::string textOf(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return "";
    auto it = record.find(key);
    if (it == record.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return "";
}

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12a" is refused, as is a number too large for int.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int intOf(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    if (it == record.end()) return 0;
    if (it->is_number_integer()) {
        long long v = it->get<long long>();
        // Checked before narrowing: 3000000000 reads as 0, not as a wrapped value.
        return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
    }
    if (it->is_string()) return parseInt(it->get<std::string>()).value_or(0);
    return 0;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = text.find('/', start);
        if (p == std::string::npos) {
            // The last item is added even when empty, so the result has at least one element.
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

const nlohmann::json* slot(const nlohmann::json& doc, const char* array, long long id) {
    if (!doc.is_object() || id < 0) return nullptr;
    auto it = doc.find(array);
    if (it == doc.end() || !it->is_array()) return nullptr;
    // Id 200017 lands on slot 17. Negative ids were turned away above, as their remainder would be
    // negative. The returned pointer refers into doc and lasts no longer than that array stays
    // unchanged.
    auto k = static_cast<size_t>(id % 100000);
    return k < it->size() ? &(*it)[k] : nullptr;
}

namespace {
// bad is set here but never cleared, so one flag can gather the result of a whole list.
int coordinate(const std::string& s, bool& bad) {
    if (!s.empty() && s[0] == '-') {
        auto v = parseInt(std::string_view(s).substr(1));
        // The digit test refuses "--3" and "- 3", which parseInt would accept once the first minus
        // is gone.
        if (v && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1]))) return -*v;
    } else if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) {
        return s[0] - '0';
    }
    bad = true;
    return 0;
}
}  // namespace

std::vector<Vector3Int> parsePositions(const std::string& text, bool* malformed) {
    std::vector<Vector3Int> out;
    // Returns before *malformed is written, so the flag keeps the caller's value.
    if (text.empty()) return out;
    bool bad = false;
    for (const std::string& item : split(text)) {
        if (item.empty()) {
            out.push_back({0, 0, 0});
            continue;
        }
        size_t comma = item.find(',');
        if (comma == std::string::npos) {
            bad = true;
            // The tile is kept with y = 0, so later items hold their positions: "7/1,2" gives (7,
            // 0, 0) and (1, 2, 0) and is reported as malformed.
            out.push_back({coordinate(item, bad), 0, 0});
            continue;
        }
        out.push_back({coordinate(item.substr(0, comma), bad), coordinate(item.substr(comma + 1), bad), 0});
    }
    if (malformed) *malformed = bad;
    return out;
}

}  // namespace gw::taskdata
