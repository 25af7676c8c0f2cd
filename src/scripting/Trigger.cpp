/*
 * Edits and looks up a trigger's conditions and actions by id with a linear search, keeping both
 * lists in insertion order because evaluation walks them in that order.
 */
#include "scripting/Trigger.h"

#include <algorithm>

namespace gw {

namespace {
template <typename T>
auto findById(std::vector<T>& items, const std::string& id) {
    return std::find_if(items.begin(), items.end(), [&](const T& t) { return t._id == id; });
}
}  // namespace

bool Trigger::AddCondition(ConditionBase condition) {
    if (findById(_conditions, condition._id) != _conditions.end()) return false;
    // Growth may reallocate the vector, which invalidates pointers obtained earlier from
    // condition().
    _conditions.push_back(std::move(condition));
    return true;
}

bool Trigger::AddAction(ActionBase action) {
    if (findById(_actions, action._id) != _actions.end()) return false;
    _actions.push_back(std::move(action));
    return true;
}

bool Trigger::RemoveCondition(const std::string& id) {
    auto it = findById(_conditions, id);
    if (it == _conditions.end()) return false;
    _conditions.erase(it);
    return true;
}

bool Trigger::RemoveAction(const std::string& id) {
    auto it = findById(_actions, id);
    if (it == _actions.end()) return false;
    // Later actions shift down one place, so the remaining ones still run in their order.
    _actions.erase(it);
    return true;
}

ConditionBase* Trigger::condition(const std::string& id) {
    auto it = findById(_conditions, id);
    // Points into the vector itself, so use it before the next add or remove.
    return it == _conditions.end() ? nullptr : &*it;
}

ActionBase* Trigger::action(const std::string& id) {
    auto it = findById(_actions, id);
    return it == _actions.end() ? nullptr : &*it;
}

}  // namespace gw
