// What both kinds of relay (one process alone, or a node of a cluster) share about the texts
// they read and write: the checks a client's message passes before anything else looks at it,
// the room's own message kinds, rejoin keys and the time-stamped log lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/WebSocketServer.h"

namespace gw::relay_text {

using Json = nlohmann::ordered_json;

// The kind the relay sends when a member has left its room for good.
constexpr const char* kPeerLeft = "PeerLeft";
// The kind that ends what a returning member is sent again: "logSeq" (the last seq of the
// room's log) and "sent" (how many messages of this member's the log holds).
constexpr const char* kResumed = "Resumed";

// The message as a JSON object with a string "type", or why it is refused ("bad message: ...").
Json parseClientMessage(const std::string& text, std::string& why);

// A device id or room id: a non-empty text of at most 128 characters.
bool isId(const Json& value);

// What a JoinRoom asks for: a seat for its device, or (with "roomId") the device's seat in that
// room back, proved by its rejoin key, with what came after the last "seq" it saw.
struct JoinRequest {
    std::string deviceId;
    std::optional<std::string> roomId;
    std::string rejoinKey;  // empty when none was given
    uint64_t lastSeq = 0;
};
// The request, or none and why it is refused ("bad message: ...").
std::optional<JoinRequest> readJoin(const Json& message, std::string& why);

// 128 random bits as hex: what a returning member proves its seat with.
std::string newRejoinKey();

// "2 s" or "250 ms".
std::string seconds(std::chrono::milliseconds time);

// A lost connection or a silent one may come back; anything else was meant or was refused.
bool mayComeBack(WebSocketServer::Cause cause);

// One log line, stamped with the UTC time.
void note(const std::string& text);
void warn(const std::string& text);

}  // namespace gw::relay_text
