#include "platform/JsonFile.h"

#include <algorithm>

#include "platform/Resources.h"

namespace gw {

int lineAt(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

Loaded<JsonFile> parseJsonText(std::string text, const std::string& path) {
    JsonFile f;
    try {
        f.doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's text is "[json.exception...] parse error at line L, column C: what".
        std::string what = e.what();
        size_t col = what.find("column ");
        size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        return LoadError{path, lineAt(text, e.byte > 0 ? e.byte - 1 : 0), "", "invalid JSON: " + what};
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for any number type: "... number overflow parsing 'TEXT'"; the
        // line is where that text stands.
        std::string what = e.what();
        size_t open = what.find('\'');
        size_t close = open == std::string::npos ? std::string::npos : what.rfind('\'');
        size_t at = close > open ? text.find(what.substr(open + 1, close - open - 1)) : std::string::npos;
        return LoadError{path, at == std::string::npos ? 0 : lineAt(text, at), "", "invalid JSON: a number is too large"};
    }
    f.text = std::move(text);
    return f;
}

Loaded<JsonFile> readJsonFile(const std::string& path) {
    std::optional<std::string> text = Resources::readFile(path);
    if (!text) return LoadError{path, 0, "", "cannot read the file"};
    return parseJsonText(std::move(*text), path);
}

}  // namespace gw
