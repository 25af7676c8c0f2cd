// The kinds of online messages, which also name a unit's action everywhere in the game.
#pragma once

namespace gw {

enum class MessageType {
    JoinRoom = 0,
    RoundBegin = 1,
    RoundEnd = 2,
    Wait = 3,
    Attack = 4,
    Load = 5,
    UnLoad = 6,
    Capture = 7,
    RestoreHp = 8,
    BuildActor = 9,
    GameOver = 10,
    Skill = 11,
    None = 12
};

const char* toString(MessageType t);
// Parses a kind by name or by number ("Attack", "4"); false when it names none.
bool parseMessageType(const char* text, MessageType& out);

}  // namespace gw
