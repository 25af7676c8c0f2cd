// Reading JSON data files: the text and its parsed document together, or one message that
// names the file and the line of a syntax error. Every JSON text the game reads passes
// through here, so none larger than its size limit or nested deeper than limits::kJsonDepth
// is ever built into a document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/InputLimits.h"
#include "common/LoadError.h"

namespace gw {

// The line (counting from 1) of a byte offset in a text.
int lineAt(std::string_view text, size_t offset);

struct JsonFile {
    std::string text;
    nlohmann::json doc;
};

// Reads a JSON file; "FILE: cannot read the file", "FILE: the file is larger than ...",
// "FILE:LINE: nested deeper than ..." or "FILE:LINE: invalid JSON: ..." on failure.
Loaded<JsonFile> readJsonFile(const std::string& path, std::size_t maxBytes = limits::kDataFileBytes);
// Parses JSON text that came from path (for messages), with the same limits.
Loaded<JsonFile> parseJsonText(std::string text, const std::string& path,
                               std::size_t maxBytes = limits::kDataFileBytes);

// A JSON value as an error line quotes it: its compact text cut to a short excerpt.
std::string jsonExcerpt(const nlohmann::json& value);

}  // namespace gw
