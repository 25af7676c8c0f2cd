// The battle's registry of actors keyed by tile. Enumeration follows slot order: entries sit
// in an array in insertion order; removing one frees its slot, and the next insertion fills
// the most recently freed slot, so a new entry can be enumerated before older ones. The
// computer opponent takes the first of several equal candidates in this order, so the order
// is part of the rules.
#pragma once

#include <unordered_map>
#include <vector>

#include "common/Vector3Int.h"

namespace gw {

class Actor;

class ActorRegistry {
public:
    struct Entry {
        Vector3Int key;
        Actor* actor = nullptr;
        bool used = false;
    };

    // Adds or replaces the entry under key (a replaced entry keeps its slot).
    void set(Vector3Int key, Actor* actor);
    // Adds under a new key; false (and no change) when the key is taken.
    bool add(Vector3Int key, Actor* actor);
    bool remove(Vector3Int key);
    Actor* get(Vector3Int key) const;
    bool contains(Vector3Int key) const { return index_.count(key) != 0; }
    // The key whose entry is actor, if any.
    const Vector3Int* keyOf(const Actor* actor) const;
    size_t size() const { return index_.size(); }
    void clear();

    // Calls fn(key, actor) for every entry in enumeration order; stop early by returning false.
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (const auto& e : slots_)
            if (e.used && !callAndContinue(fn, e)) return;
    }
    // Snapshot of the actors in enumeration order.
    std::vector<Actor*> actors() const;
    std::vector<Vector3Int> keys() const;

private:
    template <typename Fn>
    static bool callAndContinue(Fn& fn, const Entry& e) {
        if constexpr (std::is_same_v<decltype(fn(e.key, e.actor)), bool>)
            return fn(e.key, e.actor);
        else {
            fn(e.key, e.actor);
            return true;
        }
    }

    std::vector<Entry> slots_;
    std::vector<size_t> freeSlots_;  // most recently freed last
    std::unordered_map<Vector3Int, size_t> index_;
};

}  // namespace gw
