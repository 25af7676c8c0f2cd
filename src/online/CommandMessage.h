// A unit command as online play writes it: the kind, the acting actor's identity, the
// target's identity, the path (destination first, start last) and the target tile. Command
// files for the simulator are arrays of these messages.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/LoadError.h"
#include "common/Vector3Int.h"
#include "online/MessageType.h"

namespace gw {

struct CommandMessage {
    MessageType type = MessageType::None;
    std::string warActor;  // the acting unit (or, for BuildActor, the producing building)
    std::string target;    // the target actor (BuildActor: the unit type id); "" for none
    std::vector<Vector3Int> path;
    Vector3Int pos{0, 0, 0};
    std::string skill;  // "Skill1" / "Skill2" for Skill
};

// The message as a command file writes it: "type", then "warActor", "target", "path" and "pos"
// (tiles as "x,y,z") as the kind uses them, and "skill" for Skill; RoundEnd is its type alone.
nlohmann::ordered_json commandJson(const CommandMessage& c);

// Reads a command file: a JSON array of command messages. The whole file is checked before
// anything is used; the first fault is reported with the command's index. A file larger than
// limits::kDataFileBytes or nested deeper than limits::kJsonDepth is refused.
Loaded<std::vector<CommandMessage>> parseCommandFile(const std::string& text, const std::string& file);
Loaded<std::vector<CommandMessage>> readCommandFile(const std::string& path);
// Reads one command message as a peer sends it (at most limits::kMessageBytes); source names
// the sender in the error.
Loaded<CommandMessage> parseCommandMessage(const std::string& text, const std::string& source);

}  // namespace gw
