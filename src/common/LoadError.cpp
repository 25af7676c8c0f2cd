/*
 * Turns arbitrary input bytes into text that fits on one error line. Both public escapers feed
 * their bytes through one shared routine, and the excerpt also counts UTF-8 characters so that a
 * cut never splits one.
 */
#include "common/LoadError.h"

#include "common/InputLimits.h"

namespace gw {

namespace {

// Appends one byte, escaped when it is a control character.
void appendEscaped(std::string& out, char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else if (c == '\t') {
        out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
        const char* hex = "0123456789abcdef";
        out += "\\x";
        // High digit first: byte 0x1b becomes the four characters \x1b.
        out += hex[u >> 4];
        out += hex[u & 0xf];
    } else {
        out += c;
    }
}

// Bytes 10xxxxxx continue a UTF-8 character.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendEscaped(out, c);
    return out;
}

std::string excerpt(std::string_view value) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Only a byte that starts a character counts. Exactly 80 characters pass whole; the start
        // of the 81st triggers the cut.
        if (!continues(value[i]) && chars++ == limits::kQuotedChars) return out + "...";
        appendEscaped(out, value[i]);
    }
    return out;
}

std::string quotedValue(std::string_view value) { return "\"" + excerpt(value) + "\""; }

}  // namespace gw
