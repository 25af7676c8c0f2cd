#include "platform/JsonFile.h"

#include <algorithm>

#include "platform/Resources.h"

namespace gw {

namespace {

// The offset of the first bracket that opens a level deeper than the limit, or npos. Brackets
// inside strings do not count; the text need not be well-formed (the parser judges that).
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits::kJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            depth = std::max(0, depth - 1);
        }
    }
    return std::string_view::npos;
}

// The parser's own message with the token it last read cut to a short excerpt:
// "... - invalid literal; last read: 'TOKEN'; expected ...".
std::string shortened(std::string what) {
    const std::string open = "last read: '";
    size_t from = what.find(open);
    if (from == std::string::npos) return what;
    from += open.size();
    size_t to = what.find("'; expected ", from);
    if (to == std::string::npos) to = what.size() > from && what.back() == '\'' ? what.size() - 1 : what.size();
    return what.substr(0, from) + excerpt(std::string_view(what).substr(from, to - from)) + what.substr(to);
}

}  // namespace

int lineAt(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

Loaded<JsonFile> parseJsonText(std::string text, const std::string& path, std::size_t maxBytes) {
    if (text.size() > maxBytes)
        return LoadError{path, 0, "", "the file is larger than " + Resources::sizeText(maxBytes)};
    if (size_t at = tooDeepAt(text); at != std::string_view::npos)
        return LoadError{path, lineAt(text, at), "",
                         "arrays and objects nested deeper than " + std::to_string(limits::kJsonDepth) + " levels"};
    JsonFile f;
    try {
        f.doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's text is "[json.exception...] parse error at line L, column C: what".
        std::string what = e.what();
        size_t col = what.find("column ");
        size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        return LoadError{path, lineAt(text, e.byte > 0 ? e.byte - 1 : 0), "", "invalid JSON: " + shortened(what)};
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for any number type: "... number overflow parsing 'TEXT'"; the
        // line is where that text stands.
        std::string what = e.what();
        size_t open = what.find('\'');
        size_t close = open == std::string::npos ? std::string::npos : what.rfind('\'');
        size_t at = close > open ? text.find(what.substr(open + 1, close - open - 1)) : std::string::npos;
        return LoadError{path, at == std::string::npos ? 0 : lineAt(text, at), "",
                         "invalid JSON: a number is too large"};
    }
    f.text = std::move(text);
    return f;
}

Loaded<JsonFile> readJsonFile(const std::string& path, std::size_t maxBytes) {
    auto text = Resources::readLimited(path, maxBytes);
    if (!text) return text.error();
    return parseJsonText(std::move(*text), path, maxBytes);
}

std::string jsonExcerpt(const nlohmann::json& value) {
    return excerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace gw
