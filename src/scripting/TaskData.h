// Reading the members of task, template and dialogue records: texts, integers (written as
// JSON numbers or as text), "/"-separated lists and tile lists. Missing members read as ""
// or 0; nothing here fails loudly, the loader and the data check report what is malformed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Vector3Int.h"

namespace gw::taskdata {

// A member as text: a string as it is, an integer number in decimal, anything else "".
std::string textOf(const nlohmann::json& record, const char* key);
// A whole decimal integer (surrounding blanks allowed), or none.
std::optional<int> parseInt(std::string_view text);
// A member as an integer; missing or malformed values read as 0.
int intOf(const nlohmann::json& record, const char* key);
// Splits at '/': "" gives one empty item, "a/" gives "a" and "".
std::vector<std::string> split(const std::string& text);
// The element at slot id mod 100000 of a top-level array, or none when the array or the slot
// is missing.
const nlohmann::json* slot(const nlohmann::json& doc, const char* array, long long id);

// A tile list "x,y/x,y/...": each coordinate is one decimal digit (only the first character
// is read) or "-" and a whole decimal number; an empty item gives (0, 0, 0); "" gives no
// tiles. A coordinate that follows neither form reads as 0 and sets *malformed.
std::vector<Vector3Int> parsePositions(const std::string& text, bool* malformed = nullptr);

}  // namespace gw::taskdata
