/*
 * Keeps actors in a slot array beside a hash index from tile to slot, so a lookup by tile needs no
 * scan while enumeration walks the array. Both structures and the list of free slots change
 * together in add, remove and clear.
 */
#include "battle/ActorRegistry.h"

namespace gw {

void ActorRegistry::set(Vector3Int key, Actor* actor) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        slots_[it->second].actor = actor;
        return;
    }
    add(key, actor);
}

bool ActorRegistry::add(Vector3Int key, Actor* actor) {
    if (index_.count(key)) return false;
    size_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[slot] = {key, actor, true};
    } else {
        slot = slots_.size();
        slots_.push_back({key, actor, true});
    }
    index_[key] = slot;
    return true;
}

bool ActorRegistry::remove(Vector3Int key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // The slot is blanked, not erased: erasing would shift later entries and break the positions
    // stored in index_.
    slots_[it->second] = {};
    freeSlots_.push_back(it->second);
    index_.erase(it);
    return true;
}

Actor* ActorRegistry::get(Vector3Int key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : slots_[it->second].actor;
}

// Scans the slots; the returned pointer refers into slots_, so copy the key before changing the
// registry.
const Vector3Int* ActorRegistry::keyOf(const Actor* actor) const {
    for (const auto& e : slots_)
        if (e.used && e.actor == actor) return &e.key;
    return nullptr;
}

void ActorRegistry::clear() {
    slots_.clear();
    freeSlots_.clear();
    index_.clear();
}

std::vector<Actor*> ActorRegistry::actors() const {
    std::vector<Actor*> out;
    out.reserve(index_.size());
    for (const auto& e : slots_)
        if (e.used) out.push_back(e.actor);
    return out;
}

std::vector<Vector3Int> ActorRegistry::keys() const {
    std::vector<Vector3Int> out;
    for (const auto& e : slots_)
        if (e.used) out.push_back(e.key);
    return out;
}

}  // namespace gw
