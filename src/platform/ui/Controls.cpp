#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/Atlas.h"

namespace gw::ui {

void Text::drawSelf(Painter& painter) {
    Canvas& canvas = painter.canvas();
    Renderer* ren = canvas.renderer();
    if (!ren || text.empty()) return;
    int px = std::max(1, static_cast<int>(std::lround(fontSize * canvas.scale())));
    TextureId tex = canvas.textTexture(text, px, color);
    auto size = tex ? ren->textureSize(tex) : std::nullopt;
    if (!size) return;
    float w = size->first / canvas.scale(), h = size->second / canvas.scale();
    float x = rect_.x;
    if (align == Align::Center) x = rect_.x + (rect_.w - w) * 0.5f;
    if (align == Align::Right) x = rect_.x + rect_.w - w;
    float y = rect_.y + (rect_.h - h) * 0.5f;
    if (shadow) {
        TextureId dark = canvas.textTexture(text, px, {0, 0, 0, 0.75f * color.a});
        float d = std::max(1.0f, fontSize / 16.0f);
        painter.quad(dark, {x + d, y + d, w, h}, {});
    }
    painter.quad(tex, {x, y, w, h}, {});
}

void Image::setPicture(const std::string& atlas, const std::string& picture) {
    picturePath = Atlas::get(atlas).path(picture);
}

void Image::drawSelf(Painter& painter) {
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    TextureId tex = picturePath.empty() ? 0 : painter.canvas().pictureTexture(picturePath);
    Rect r{rect_.x, rect_.y, rect_.w * f, rect_.h};
    if (tex)
        painter.quad(tex, r, color, {0, 0, f, 1});
    else
        painter.fill(r, color);
}

void Scrollbar::setSize(float s) { size_ = std::clamp(s, 0.0f, 1.0f); }

void Scrollbar::drawSelf(Painter& painter) {
    painter.fill(rect_, trackColor);
    if (size_ > 0) painter.fill({rect_.x + 2, rect_.y + 2, (rect_.w - 4) * size_, rect_.h - 4}, handleColor);
}

void Button::pointerUp(Vector2, bool inside) {
    bool was = pressed_;
    pressed_ = false;
    if (was && inside && interactable && activeInHierarchy() && onClick) onClick();
}

void Button::drawSelf(Painter& painter) {
    Color keep = color;
    if (!interactable) color = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a};
    else if (pressed_) color = {color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, color.a};
    Image::drawSelf(painter);
    color = keep;
}

void Toggle::drawSelf(Painter& painter) {
    Button::drawSelf(painter);
    if (isOn) painter.fill({rect_.x + rect_.w * 0.25f, rect_.y + rect_.h * 0.25f, rect_.w * 0.5f, rect_.h * 0.5f},
                           {1, 1, 1, 1});
}

ScrollView::ScrollView() {
    raycastTarget = true;
    content_ = &add<Widget>();
    content_->name = "content";
}

void ScrollView::setScrollY(float y) {
    float most = std::max(0.0f, content_->size().y - rect_.h);
    scrollY_ = std::clamp(y, 0.0f, most);
}

void ScrollView::layoutChildren() {
    setScrollY(scrollY_);
    Rect moved{rect_.x, rect_.y - scrollY_, rect_.w, rect_.h};
    for (auto& c : children_) c->layout(moved);
}

void ScrollView::draw(Painter& painter) {
    if (!visible) return;
    Renderer* ren = painter.canvas().renderer();
    float s = painter.canvas().scale();
    if (ren)
        ren->setClipRect(PixelRect{static_cast<int>(rect_.x * s), static_cast<int>(rect_.y * s),
                                   static_cast<int>(rect_.w * s), static_cast<int>(rect_.h * s)});
    Widget::draw(painter);
    if (ren) ren->setClipRect(std::nullopt);
}

}  // namespace gw::ui
