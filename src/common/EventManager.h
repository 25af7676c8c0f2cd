// The game's publish/subscribe bus: panels and the map subscribe to event types while they
// exist; the rules send events and every handler of that type runs at once, in the order added.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <vector>

namespace gw {

class EventManager {
public:
    enum class EventType {
        main_scene_show_operator = 0,
        main_scene_close_operator = 1,
        main_ui_update = 2,
        main_ui_updateCO = 3,
        main_ui_updateWeather = 4,
        ad_banner_update = 5,
        lvmap_update_fog = 6,
    };

    using Callback = std::function<void(const std::any& args, const void* sender)>;
    // A handler is a method of an object: two handlers are equal when both owner and method id match.
    struct Handler {
        const void* owner = nullptr;
        int method = 0;
        Callback fn;
    };

    static EventManager& dispathcer();

    // Appends the handler (no duplicate check).
    void addEvent(EventType key, Handler handler);
    // Removes the first handler equal to (owner, method).
    void removeEvent(EventType key, const void* owner, int method = 0);
    // Calls every handler of key in the order added.
    void sendEvent(EventType key, const std::any& eventArgs = {}, const void* sender = nullptr);
    size_t handlerCount(EventType key) const;
    // Drops every handler (tests).
    void clear() { handlers_.clear(); }

private:
    std::map<EventType, std::vector<Handler>> handlers_;
};

}  // namespace gw
