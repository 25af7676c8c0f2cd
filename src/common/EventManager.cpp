#include "common/EventManager.h"

namespace gw {

EventManager& EventManager::dispathcer() {
    static EventManager bus;
    return bus;
}

void EventManager::addEvent(EventType key, Handler handler) { handlers_[key].push_back(std::move(handler)); }

void EventManager::removeEvent(EventType key, const void* owner, int method) {
    auto it = handlers_.find(key);
    if (it == handlers_.end()) return;
    auto& list = it->second;
    for (auto h = list.begin(); h != list.end(); ++h) {
        if (h->owner == owner && h->method == method) {
            list.erase(h);
            return;
        }
    }
}

void EventManager::sendEvent(EventType key, const std::any& eventArgs, const void* sender) {
    auto it = handlers_.find(key);
    if (it == handlers_.end()) return;
    // Handlers never change the list of the key being sent; copy anyway so a handler of
    // another key that adds handlers here cannot invalidate the walk.
    auto list = it->second;
    for (auto& h : list) h.fn(eventArgs, sender);
}

size_t EventManager::handlerCount(EventType key) const {
    auto it = handlers_.find(key);
    return it == handlers_.end() ? 0 : it->second.size();
}

}  // namespace gw
