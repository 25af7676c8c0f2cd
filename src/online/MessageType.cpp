/*
 * Converts message kinds to names and back through one table indexed by the enum value, so kNames
 * and the enum must keep the same order.
 */
#include "online/MessageType.h"

#include <cstdlib>
#include <cstring>

namespace gw {

namespace {
const char* kNames[] = {"JoinRoom", "RoundBegin", "RoundEnd",   "Wait",     "Attack", "Load", "UnLoad",
                        "Capture",  "RestoreHp",  "BuildActor", "GameOver", "Skill",  "None"};
}

const char* toString(MessageType t) { return kNames[static_cast<int>(t)]; }

bool parseMessageType(const char* text, MessageType& out) {
    for (int i = 0; i <= 12; ++i) {
        if (std::strcmp(text, kNames[i]) == 0) {
            out = static_cast<MessageType>(i);
            return true;
        }
    }
    // strtol skips leading blanks and takes a sign, so "+4" reads as Attack; "4x" and "13" are
    // refused.
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && v >= 0 && v <= 12) {
        out = static_cast<MessageType>(v);
        return true;
    }
    return false;
}

}  // namespace gw
