/*
 * Keeps the widget tree and turns anchors and offsets into rectangles. Layout runs from parent to
 * child, since a child's rectangle is computed from its parent's finished one. Drawing goes
 * through the children in order and hit testing in reverse, so the widget drawn last is the first
 * to take the pointer. Both rely on rectangles from the latest layout.
 */
#include "platform/ui/Widget.h"

#include "platform/ui/Canvas.h"

namespace gw::ui {

Widget& Widget::place(Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
    anchorMin = anchorMax = anchor;
    // A 100 × 40 widget with pivot (0.5, 0.5) at pos (0, 0) gets offsets (-50, -20) and (50, 20),
    // centring it on the anchor.
    offsetMin = {pos.x - pivot.x * size.x, pos.y - pivot.y * size.y};
    offsetMax = offsetMin + size;
    return *this;
}

Widget& Widget::stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    offsetMin = {left, top};
    // Negated because offsets are added to the parent's far edges, while margins point inwards.
    offsetMax = {-right, -bottom};
    return *this;
}

Widget& Widget::addChild(std::unique_ptr<Widget> child) {
    // children_ owns the child; parent_ is a plain back pointer that has to be kept in step with
    // it.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<Widget> Widget::release(Widget* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            // Ownership is moved out before the erase, which would otherwise destroy the child.
            std::unique_ptr<Widget> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            return out;
        }
    return nullptr;
}

bool Widget::activeInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->visible) return false;
    return true;
}

Widget* Widget::find(const std::string& childName) {
    for (auto& c : children_) {
        if (c->name == childName) return c.get();
        if (Widget* w = c->find(childName)) return w;
    }
    return nullptr;
}

void Widget::layout(const Rect& p) {
    float x0 = p.x + p.w * anchorMin.x + offsetMin.x, y0 = p.y + p.h * anchorMin.y + offsetMin.y;
    float x1 = p.x + p.w * anchorMax.x + offsetMax.x, y1 = p.y + p.h * anchorMax.y + offsetMax.y;
    rect_ = {x0, y0, x1 - x0, y1 - y0};
    layoutChildren();
}

void Widget::layoutChildren() {
    for (auto& c : children_) c->layout(rect_);
}

void Widget::tickTree() {
    tick();
    // Indexed, with the size read anew on each turn, because a tick may add children and
    // reallocate the vector under an iterator.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->tickTree();
}

void Widget::draw(Painter& painter) {
    if (!visible) return;
    bool turned = rotation != 0;
    if (turned) painter.pushRotation(rect_.center(), rotation);
    drawSelf(painter);
    for (auto& c : children_) c->draw(painter);
    if (turned) painter.popRotation();
}

Widget* Widget::hit(Vector2 p) {
    if (!visible) return nullptr;
    // Children are tried even when p lies outside this widget, as they may reach beyond its
    // rectangle.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (Widget* w = (*it)->hit(p)) return w;
    return raycastTarget && rect_.contains(p) ? this : nullptr;
}

void Layout::layoutChildren() {
    float at = padding;
    for (auto& c : children_) {
        // A hidden child takes up neither room nor spacing.
        if (!c->visible) continue;
        Vector2 s = c->size();
        Rect slot = direction == Direction::Horizontal ? Rect{rect_.x + at, rect_.y + padding, s.x, s.y}
                                                       : Rect{rect_.x + padding, rect_.y + at, s.x, s.y};
        // A parent rectangle of zero size cancels the child's anchors, and subtracting offsetMin
        // cancels its offset: with slot.x 110 and offsets 10 to 60 the child spans 110 to 160.
        c->layout({slot.x - c->offsetMin.x, slot.y - c->offsetMin.y, 0, 0});
        at += (direction == Direction::Horizontal ? s.x : s.y) + spacing;
    }
}

}  // namespace gw::ui
