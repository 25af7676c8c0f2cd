// Reading JSON data files: the text and its parsed document together, or one message that
// names the file and the line of a syntax error.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/LoadError.h"

namespace gw {

// The line (counting from 1) of a byte offset in a text.
int lineAt(std::string_view text, size_t offset);

struct JsonFile {
    std::string text;
    nlohmann::json doc;
};

// Reads a JSON file; "FILE: cannot read the file" or "FILE:LINE: invalid JSON: ..." on failure.
Loaded<JsonFile> readJsonFile(const std::string& path);
// Parses JSON text that came from path (for messages).
Loaded<JsonFile> parseJsonText(std::string text, const std::string& path);

}  // namespace gw
