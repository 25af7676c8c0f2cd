// The building block of the interface: a rectangle placed inside its parent by anchors and
// offsets (canvas units, origin at the upper left, y down), with children drawn after it and
// on top of it. A widget may turn its drawing and its children about its centre (a dial). The
// canvas lays the tree out once a frame, draws it and routes the pointer to the topmost
// widget that takes it (a raycast target).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Math.h"
#include "platform/Renderer.h"

namespace gw::ui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class Canvas;
class Painter;

class Widget {
public:
    virtual ~Widget() = default;

    // --- placement (fractions of the parent for anchors, canvas units for offsets) ---
    Vector2 anchorMin{0, 0}, anchorMax{0, 0}, offsetMin{0, 0}, offsetMax{0, 0};
    // A fixed size at an anchor point; pivot is the point of the widget (0..1) put at anchor + pos.
    Widget& place(Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size);
    // Fills the parent less the given margins.
    Widget& stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // Size of a widget with one anchor point (its offsets' span).
    Vector2 size() const { return offsetMax - offsetMin; }
    // Keeps the upper-left corner and sets the size.
    void setSize(Vector2 s) { offsetMax = offsetMin + s; }

    std::string name;
    bool visible = true;
    bool raycastTarget = false;  // takes the pointer (controls, modal backgrounds)
    float rotation = 0;          // degrees, clockwise on screen, about the centre (children too)

    // --- tree ---
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto w = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *w;
        addChild(std::move(w));
        return ref;
    }
    Widget& addChild(std::unique_ptr<Widget> child);
    // Takes a child out of the tree and hands it back (the caller decides when it dies).
    std::unique_ptr<Widget> release(Widget* child);
    void clearChildren() { children_.clear(); }
    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
    Widget* parent() const { return parent_; }
    // Visible, and every parent visible.
    bool activeInHierarchy() const;
    // Finds a descendant by name (depth first), or none.
    Widget* find(const std::string& childName);

    // --- frame ---
    // The rectangle of the last layout, in canvas units.
    const Rect& rect() const { return rect_; }
    // Places the widget in its parent's rectangle, then its children.
    virtual void layout(const Rect& parentRect);
    // Per-frame work before layout (animations).
    virtual void tick() {}
    void tickTree();
    virtual void draw(Painter& painter);
    // The topmost visible raycast target under p, or none.
    virtual Widget* hit(Vector2 p);

    // --- pointer (primary button or first finger) ---
    virtual void pointerDown(Vector2) {}
    virtual void pointerDrag(Vector2 /*delta*/) {}
    // The press that began on this widget ended; inside: over it.
    virtual void pointerUp(Vector2, bool /*inside*/) {}

protected:
    virtual void drawSelf(Painter&) {}
    // Lays out the children in this widget's rectangle (layout groups override it).
    virtual void layoutChildren();

    Rect rect_;
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
};

// Stacks its visible children one after another (each keeps its size), from the upper left.
class Layout : public Widget {
public:
    enum class Direction { Horizontal, Vertical };
    explicit Layout(Direction d = Direction::Horizontal, float spacing = 0) : direction(d), spacing(spacing) {}
    Direction direction;
    float spacing;
    float padding = 0;

protected:
    void layoutChildren() override;
};

}  // namespace gw::ui
