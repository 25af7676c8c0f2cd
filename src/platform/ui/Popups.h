// Popup panels opened by resource path ("Popups/PanelRound"): each path names a factory that
// builds the panel; opening puts it on the canvas's popup layer above everything, optionally
// over a darkened background, and hands it to the on-opened callback. The newest popup is the
// current one, unless one is kept on top (a full-screen card that must cover whatever opens
// after it). A popup blocks the pointer to what lies under it. Closing hides it at once and
// frees it at the next update, so a popup may close itself from its own button or timer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"

namespace gw::ui {

class Popups;

// A panel shown as a popup; it fills the safe area (its content places itself inside).
class Popup : public Widget {
public:
    // Closes this popup (if it is open).
    void close();
    Popups* owner() const { return owner_; }

private:
    friend class Popups;
    Popups* owner_ = nullptr;
};

class Popups {
public:
    using Factory = std::function<std::unique_ptr<Popup>()>;
    explicit Popups(Canvas& canvas) : canvas_(canvas) {}
    ~Popups();

    void registerPopup(const std::string& path, Factory factory);
    bool known(const std::string& path) const { return factories_.count(path) != 0; }
    // Opens the popup of path; none (and a log line) for an unknown path.
    Popup* open(const std::string& path, const std::function<void(Popup&)>& onOpened = {}, bool darken = false);
    void closeCurrent();
    // Keeps the popup above every popup opened after it, until it closes.
    void keepOnTop(Popup* popup);
    void close(Popup* popup);
    Popup* current() const { return open_.empty() ? nullptr : open_.back().popup; }
    size_t openCount() const { return open_.size(); }
    // The path the current popup was opened by ("" without one).
    std::string currentPath() const { return open_.empty() ? "" : open_.back().path; }
    // The canvas the popups open on.
    Canvas& canvas() const { return canvas_; }
    // Frees the popups closed since the last call.
    void update() { closed_.clear(); }

private:
    struct Open {
        std::string path;
        Widget* host;
        Popup* popup;
        bool onTop = false;
    };
    // Moves the popups kept on top back above the others.
    void raiseOnTop();
    Canvas& canvas_;
    std::map<std::string, Factory> factories_;
    std::vector<Open> open_;
    std::vector<std::unique_ptr<Widget>> closed_;
};

}  // namespace gw::ui
