/*
 * Shows popup panels in full-screen hosts on the canvas's popup layer and delays their destruction
 * when they close. The last entry of open_ is the current popup, so raiseOnTop reorders that
 * vector and the layer's children together. A closed host waits in closed_ until update() frees
 * it.
 */
#include "platform/ui/Popups.h"

#include "platform/Log.h"
#include "platform/ui/Controls.h"

namespace gw::ui {

namespace {
constexpr Color kDarken{0, 0, 0, 0.55f};

// Fills the screen, takes the pointer, and keeps its popup inside the safe area.
class PopupHost : public Image {
public:
    PopupHost(Canvas& canvas, bool darken) : Image(darken ? kDarken : Color{0, 0, 0, 0}), canvas_(canvas) {
        raycastTarget = true;
        stretch();
    }

protected:
    void layoutChildren() override {
        // The host covers the whole parent while its popup is laid out in the safe area.
        Rect s = canvas_.safeArea();
        for (auto& c : children_) c->layout(s);
    }

private:
    Canvas& canvas_;
};
}  // namespace

void Popup::close() {
    if (owner_) owner_->close(this);
}

Popups::~Popups() {
    // The hosts belong to the canvas and may outlive this object; a cleared owner turns a later
    // Popup::close() into a no-op.
    for (auto& o : open_) o.popup->owner_ = nullptr;
}

void Popups::registerPopup(const std::string& path, Factory factory) { factories_[path] = std::move(factory); }

Popup* Popups::open(const std::string& path, const std::function<void(Popup&)>& onOpened, bool darken) {
    auto it = factories_.find(path);
    if (it == factories_.end()) {
        Log::error("popup " + path + ": no such panel");
        return nullptr;
    }
    std::unique_ptr<Popup> made = it->second();
    if (!made) return nullptr;
    Popup* popup = made.get();
    popup->owner_ = this;
    // Untouched placement means the factory chose none, so the popup fills the safe area.
    if (popup->anchorMin == Vector2{0, 0} && popup->anchorMax == Vector2{0, 0} && popup->size() == Vector2{0, 0})
        popup->stretch();
    auto host = std::make_unique<PopupHost>(canvas_, darken);
    host->name = path;
    host->addChild(std::move(made));
    Widget* hostPtr = &canvas_.popupLayer().addChild(std::move(host));
    open_.push_back({path, hostPtr, popup});
    raiseOnTop();
    canvas_.update();
    if (onOpened) onOpened(*popup);
    // Still a valid pointer if onOpened closed the popup, until the next update().
    return popup;
}

void Popups::keepOnTop(Popup* popup) {
    for (Open& o : open_)
        if (o.popup == popup) o.onTop = true;
    raiseOnTop();
}

void Popups::raiseOnTop() {
    std::vector<Open> top;
    // Keeps the order within both groups: with A kept on top, opening B turns A, B into B, A.
    std::erase_if(open_, [&top](const Open& o) {
        if (o.onTop) top.push_back(o);
        return o.onTop;
    });
    for (Open& o : top) {
        canvas_.popupLayer().addChild(canvas_.popupLayer().release(o.host));
        open_.push_back(o);
    }
}

void Popups::closeCurrent() {
    if (!open_.empty()) close(open_.back().popup);
}

void Popups::close(Popup* popup) {
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (it->popup == popup) {
            popup->owner_ = nullptr;
            it->host->visible = false;
            // Parked, not destroyed, because the call may come from a handler inside this very
            // popup.
            closed_.push_back(canvas_.popupLayer().release(it->host));
            open_.erase(it);
            return;
        }
}

}  // namespace gw::ui
