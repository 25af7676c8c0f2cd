// Small helpers for reading hand-authored data files: strict number parsing, splitting of
// list attributes, and finding the line a place in the text is on, so that a loader can say
// exactly where a file is wrong ("config.xml:12: ...").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gw::ConfigText {

// The 1-based line of a byte offset (the number of newlines before it, plus one).
int lineAt(std::string_view text, size_t offset);

// Whitespace (space, tab, CR, LF) removed from both ends.
std::string_view trim(std::string_view s);
// Splits at every occurrence of sep; keeps empty items.
std::vector<std::string_view> split(std::string_view s, char sep);

// A decimal integer with an optional sign and nothing else; false otherwise.
bool parseInt(std::string_view s, int& out);
// A decimal number ("1.5", "2", "-0.25") and nothing else; false otherwise.
bool parseDecimal(std::string_view s, double& out);

// One step of a path into a JSON document: a member name, or an array index when index >= 0.
struct JsonStep {
    std::string key;
    int index = -1;
    static JsonStep member(std::string k) { return {std::move(k), -1}; }
    static JsonStep at(int i) { return {"", i}; }
};
// The line on which the value at the path starts, or 0 when the path is not in the text.
// The text must be well-formed JSON (the caller has parsed it already).
int jsonLine(std::string_view text, const std::vector<JsonStep>& path);

}  // namespace gw::ConfigText
