/*
 * Turns battle commands into JSON and back. parseCommandFile takes an array of commands and
 * parseCommandMessage a single one, and both hand each JSON value to readCommand, so files and
 * messages obey the same rules. readCommand checks form only, such as known types, required fields
 * and well-formed tiles, and returns its first fault instead of a command. commandJson writes the
 * fields in the shape readCommand accepts, so a change to one usually needs a change to the other.
 */
#include "online/CommandMessage.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonFile.h"
#include "platform/Resources.h"

namespace gw {

namespace {

// Succeeds only if the number uses up the whole text: "12a" stops before the end and fails, as do
// an empty text, a leading space or plus sign, and a value too large for int.
bool parseIntText(std::string_view s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// "x,y,z" or "x,y", or [x, y] / [x, y, z].
bool parseTile(const nlohmann::json& v, Vector3Int& out) {
    // Stays 0 for a third number that is not given.
    int xyz[3] = {0, 0, 0};
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        std::vector<std::string_view> parts;
        size_t start = 0;
        // Splits at each comma and keeps empty parts, so "3,,4" gives three parts and then fails
        // in parseIntText. The parts are views into s and are used only while it lives.
        for (;;) {
            size_t comma = s.find(',', start);
            parts.emplace_back(s.data() + start, (comma == std::string::npos ? s.size() : comma) - start);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // A third number must be well formed, yet its value is dropped: "4,5,7" gives (4, 5, 0).
        if (parts.size() < 2 || parts.size() > 3) return false;
        for (size_t i = 0; i < parts.size(); ++i)
            if (!parseIntText(parts[i], xyz[i])) return false;
    } else if (v.is_array()) {
        if (v.size() < 2 || v.size() > 3) return false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number_integer()) return false;
            xyz[i] = v[i].get<int>();
        }
    } else {
        return false;
    }
    out = {xyz[0], xyz[1], 0};  // the rules keep z at 0
    return true;
}

std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Actor identities ("100004:3"), unit type ids and skill names are short printable texts.
constexpr size_t kMaxIdentityChars = 64;

// Counts bytes, so a non-ASCII UTF-8 character uses up more than one of the 64. The cast matters
// where char is signed: without it bytes from 0x80 up would be negative and be refused as control
// characters. An empty text passes; readCommand refuses it where an actor is required.
bool isIdentityText(const std::string& s) {
    return s.size() <= kMaxIdentityChars && std::none_of(s.begin(), s.end(), [](char ch) {
               auto u = static_cast<unsigned char>(ch);
               return u < 0x20 || u == 0x7f;
           });
}

// One command message; the first fault as a LoadError with the given file and place.
Loaded<CommandMessage> readCommand(const nlohmann::json& m, const std::string& file, const std::string& where) {
    auto fail = [&](const std::string& what) { return LoadError{file, 0, where, what}; };
    if (!m.is_object()) return fail("must be an object");
    CommandMessage c;
    auto type = m.find("type");
    if (type == m.end() || !type->is_string()) return fail("has no \"type\"");
    std::string typeName = type->get<std::string>();
    if (!parseMessageType(typeName.c_str(), c.type)) return fail("unknown type " + quotedValue(typeName));
    switch (c.type) {
        case MessageType::Wait:
        case MessageType::Attack:
        case MessageType::Load:
        case MessageType::UnLoad:
        case MessageType::Capture:
        case MessageType::RestoreHp:
        case MessageType::Skill:
        case MessageType::BuildActor:
        case MessageType::RoundEnd: break;
        default: return fail(quotedValue(typeName) + " is not a command");
    }
    // Runs for every command type, so even a RoundEnd with a malformed identity is refused. It
    // also lets text() below return an empty string only for a key that is missing or empty.
    for (const char* key : {"warActor", "target", "skill"}) {
        auto it = m.find(key);
        if (it == m.end()) continue;
        if (!it->is_string()) return fail(std::string("\"") + key + "\" must be a text");
        if (!isIdentityText(it->get_ref<const std::string&>()))
            return fail(std::string("\"") + key + "\" " + quotedValue(it->get_ref<const std::string&>()) +
                        " is not an identity (at most " + std::to_string(kMaxIdentityChars) + " printable characters)");
    }
    c.warActor = text(m, "warActor");
    c.target = text(m, "target");
    c.skill = text(m, "skill");
    // Ending a round needs no actor, tile or path; pos and path keep their defaults even if the
    // message has them.
    if (c.type == MessageType::RoundEnd) return c;
    if (c.warActor.empty()) return fail("has no \"warActor\"");
    // The other types may leave out "pos", as it is then taken from the path below.
    if (auto p = m.find("pos"); p != m.end()) {
        if (!parseTile(*p, c.pos)) return fail("malformed tile in \"pos\": " + jsonExcerpt(*p));
    } else if (c.type == MessageType::BuildActor || c.type == MessageType::UnLoad || c.type == MessageType::Skill) {
        return fail("has no \"pos\"");
    }
    // BuildActor has no walk, so a "path" sent with it is ignored.
    if (c.type != MessageType::BuildActor) {
        auto p = m.find("path");
        if (p == m.end() || !p->is_array()) return fail("has no \"path\" array");
        for (size_t k = 0; k < p->size(); ++k) {
            Vector3Int t;
            if (!parseTile((*p)[k], t))
                return fail("malformed tile in \"path\"[" + std::to_string(k) + "]: " + jsonExcerpt((*p)[k]));
            c.path.push_back(t);
        }
        // Equal neighbours are accepted, so a path may name the same tile twice.
        if (c.path.size() < 2) return fail("\"path\" needs at least two tiles (destination first, start last)");
        // For example, the path "5,2", "4,2", "3,2" without "pos" gives pos (5, 2, 0), the
        // destination.
        if (m.find("pos") == m.end()) c.pos = c.path.front();
    }
    if (c.type == MessageType::Skill && c.skill != "Skill1" && c.skill != "Skill2")
        return fail("\"skill\" must be \"Skill1\" or \"Skill2\"");
    return c;
}

}  // namespace

namespace {
std::string tileText(const Vector3Int& t) {
    return std::to_string(t.x) + "," + std::to_string(t.y) + "," + std::to_string(t.z);
}
}  // namespace

// The ordered JSON type keeps the keys in the order they are added here. An empty target is still
// written, while skill and path appear only for the types that use them.
nlohmann::ordered_json commandJson(const CommandMessage& c) {
    nlohmann::ordered_json j;
    j["type"] = toString(c.type);
    if (c.type == MessageType::RoundEnd) return j;
    if (c.type == MessageType::Skill) j["skill"] = c.skill;
    j["warActor"] = c.warActor;
    j["target"] = c.target;
    if (c.type != MessageType::BuildActor) {
        j["path"] = nlohmann::ordered_json::array();
        for (const Vector3Int& t : c.path) j["path"].push_back(tileText(t));
    }
    j["pos"] = tileText(c.pos);
    return j;
}

// All or nothing: one faulty command discards those already read, and the error names its index
// counted from 0. An empty array gives an empty list.
Loaded<std::vector<CommandMessage>> parseCommandFile(const std::string& src, const std::string& file) {
    auto parsed = parseJsonText(src, file);
    if (!parsed) return parsed.error();
    const nlohmann::json& j = parsed->doc;
    if (!j.is_array()) return LoadError{file, 0, "", "must be a JSON array of commands"};
    std::vector<CommandMessage> out;
    for (size_t i = 0; i < j.size(); ++i) {
        auto c = readCommand(j[i], file, "command " + std::to_string(i));
        if (!c) return c.error();
        out.push_back(std::move(c.value()));
    }
    return out;
}

Loaded<std::vector<CommandMessage>> readCommandFile(const std::string& path) {
    auto text = Resources::readLimited(path, limits::kDataFileBytes);
    if (!text) return text.error();
    return parseCommandFile(*text, path);
}

// The size is checked before parsing, so an oversized message costs no parse; one of exactly the
// limit is accepted. The source stands in for the file name in errors.
Loaded<CommandMessage> parseCommandMessage(const std::string& text, const std::string& source) {
    if (text.size() > limits::kMessageBytes)
        return LoadError{source, 0, "", "the message is larger than " + Resources::sizeText(limits::kMessageBytes)};
    auto parsed = parseJsonText(text, source, limits::kMessageBytes);
    if (!parsed) return parsed.error();
    return readCommand(parsed->doc, source, "message");
}

}  // namespace gw
