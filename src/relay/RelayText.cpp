/*
 * Vets the texts clients send to the relay and builds the small texts it writes itself. A raw
 * message goes through parseClientMessage, and its result, when it is a join, through readJoin.
 * Both signal refusal by filling why and returning an empty result, and leave why untouched on
 * success.
 */
#include "relay/RelayText.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "platform/Log.h"

namespace gw::relay_text {

namespace {

// Device ids and room ids are short texts; anything longer is not one.
constexpr std::size_t kMaxIdLength = 128;
// The game's messages nest two levels deep; far deeper text is refused before it is parsed.
constexpr int kMaxNesting = 32;

// How deep arrays and objects nest in a JSON text (brackets inside strings not counted).
int nesting(const std::string& text) {
    // Tracks the running depth and keeps its maximum: {"a":[1]} reaches 1 at the brace and 2 at
    // the bracket, so the result is 2.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        // An escaped quote must not end the string: in "a\"[" the bracket is still text and does
        // not count.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::optional<JoinRequest> readJoin(const Json& message, std::string& why) {
    JoinRequest r;
    auto uuid = message.find("uuid");
    if (uuid == message.end() || !isId(*uuid)) {
        why = "bad message: JoinRoom without a device id in \"uuid\"";
        return std::nullopt;
    }
    r.deviceId = uuid->get<std::string>();
    auto roomId = message.find("roomId");
    // Without a roomId this is a fresh join, so any seq or rejoinKey in the message is ignored.
    if (roomId == message.end()) return r;
    if (!isId(*roomId)) {
        why = "bad message: \"roomId\" is not a room id";
        return std::nullopt;
    }
    r.roomId = roomId->get<std::string>();
    auto seq = message.find("seq");
    // A missing seq leaves lastSeq at 0; a negative or fractional one, such as -1 or 2.5, is
    // refused.
    if (seq != message.end() && !seq->is_number_unsigned()) {
        why = "bad message: \"seq\" is not a count";
        return std::nullopt;
    }
    if (seq != message.end()) r.lastSeq = seq->get<uint64_t>();
    auto key = message.find("rejoinKey");
    // A key that is not a string counts as not given and does not refuse the join.
    if (key != message.end() && key->is_string()) r.rejoinKey = key->get<std::string>();
    return r;
}

Json parseClientMessage(const std::string& text, std::string& why) {
    if (nesting(text) > kMaxNesting) {
        why = "bad message: nested too deeply";
        return Json();
    }
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) {
        why = "bad message: not JSON";
    } else if (!message.is_object()) {
        why = "bad message: not a JSON object";
    } else if (auto type = message.find("type"); type == message.end() || !type->is_string()) {
        why = "bad message: no string \"type\"";
    } else {
        return message;
    }
    return Json();
}

bool isId(const Json& value) {
    // The type test comes first because get_ref throws on a value that is not a string. The length
    // is counted in bytes, not characters.
    return value.is_string() && !value.get_ref<const std::string&>().empty() &&
           value.get_ref<const std::string&>().size() <= kMaxIdLength;
}

std::string newRejoinKey() {
    static std::random_device source;
    static const char* digits = "0123456789abcdef";
    std::string key;
    // Four 32-bit draws give eight digits each, 32 in all, lowest four bits first: 0x12345678 adds
    // "87654321".
    for (int i = 0; i < 4; ++i) {
        uint32_t bits = source();
        for (int j = 0; j < 8; ++j, bits >>= 4) key += digits[bits & 0xf];
    }
    return key;
}

std::string seconds(std::chrono::milliseconds time) {
    const auto ms = time.count();
    // Only whole seconds are shortened: 2000 gives "2 s", 1500 gives "1500 ms".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool mayComeBack(WebSocketServer::Cause cause) {
    return cause == WebSocketServer::Cause::ConnectionLost || cause == WebSocketServer::Cause::Idle;
}

void note(const std::string& text) { Log::info(stamp() + " " + text); }
void warn(const std::string& text) { Log::warning(stamp() + " " + text); }

}  // namespace gw::relay_text
