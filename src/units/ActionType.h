// The moments of play that fill a hero's CO gauge: the columns of the CO table. A hero gains
// the entry of its CO row for the moment (a turn end, an exchange, a kill), up to the row's
// per-turn limit. WarActor re-exports this as WarActor::ActionType.
#pragma once

#include <string_view>

namespace gw {

enum class ActionType {
    None = 0,
    Round = 1,
    Counterattack = 2,
    Attack = 3,
    CounterattackDie = 4,
    AttackDie = 5,
    UpperLimit = 6
};

// The column name in the CO table ("Round", "UpperLimit", ...).
const char* toString(ActionType t);
// Parses a column name; false when the name is unknown.
bool parseActionType(std::string_view name, ActionType& out);

}  // namespace gw
