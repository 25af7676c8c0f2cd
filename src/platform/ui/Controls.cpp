/*
 * Draws the basic controls and turns pointer events into clicks, scrolling and chosen options.
 * Text bound to a key is made again while drawing once the language version has moved on, so
 * labels need no call of their own after a switch. Clicks pass through Button::pointerUp:
 * ListButton clears the pressed flag ahead of it to cancel one, while Toggle and Dropdown put
 * their own work into onClick. Dropdown follows each rebuild of its list with
 * setValueWithoutNotify, which colours the chosen item and fills the caption.
 */
#include "platform/ui/Controls.h"

#include "platform/I18n.h"

#include <algorithm>
#include <cmath>

#include "platform/Atlas.h"
#include "platform/Audio.h"

namespace gw::ui {

std::string KeyBinding::bind(Key k) {
    key_ = std::move(k);
    version_ = I18n::Instance().version();
    return text();
}

// An empty fallback selects the language tables, where args fill the placeholders; with a fallback
// the data text is looked up instead and args play no part. The result is also kept in made_, so
// that a label can tell whether its text was overwritten since.
std::string KeyBinding::text() {
    I18n& i18n = I18n::Instance();
    made_ = key_.fallback.empty() ? i18n.tr(key_.key, key_.args) : i18n.dataText(key_.key, key_.fallback);
    return made_;
}

// Gives nothing for an unbound key or an unchanged version, so calling it every frame costs one
// comparison.
std::optional<std::string> KeyBinding::refresh() {
    if (key_.key.empty() || version_ == I18n::Instance().version()) return std::nullopt;
    version_ = I18n::Instance().version();
    return text();
}

void Text::drawSelf(Painter& painter) {
    refreshText();
    Canvas& canvas = painter.canvas();
    Renderer* ren = canvas.renderer();
    if (!ren || text.empty()) return;
    // Glyphs are made at device pixels, not canvas units, to stay sharp: size 24 at scale 1.5 asks
    // for 36 pixels. The lower bound keeps a tiny scale from asking for size 0.
    int px = std::max(1, static_cast<int>(std::lround(fontSize * canvas.scale())));
    TextureId tex = canvas.textTexture(text, px, color);
    auto size = tex ? ren->textureSize(tex) : std::nullopt;
    if (!size) return;
    // The texture is measured in pixels, so it is divided by the scale to return to canvas units
    // before aligning.
    float w = size->first / canvas.scale(), h = size->second / canvas.scale();
    float x = rect_.x;
    if (align == Align::Center) x = rect_.x + (rect_.w - w) * 0.5f;
    if (align == Align::Right) x = rect_.x + rect_.w - w;
    float y = rect_.y + (rect_.h - h) * 0.5f;
    // Drawn before the text so that the text covers it. Its alpha follows the text's, so both fade
    // together, and its offset grows with the font: 1 unit up to size 16, 2 units at size 32.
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
    // The rectangle and the picture's source region shrink by the same fraction, so a gauge is
    // cropped, not squeezed: at 0.25 a 200 wide image draws 50 units showing the left quarter.
    Rect r{rect_.x, rect_.y, rect_.w * f, rect_.h};
    if (tex)
        painter.quad(tex, r, color, {0, 0, f, 1});
    else
        painter.fill(r, color);
}

void Scrollbar::setSize(float s) { size_ = std::clamp(s, 0.0f, 1.0f); }

void Scrollbar::drawSelf(Painter& painter) {
    painter.fill(rect_, trackColor);
    // The handle sits 2 units inside the track on each side, so a 104 wide track at size 0.5 gets
    // a handle 50 wide.
    if (size_ > 0) painter.fill({rect_.x + 2, rect_.y + 2, (rect_.w - 4) * size_, rect_.h - 4}, handleColor);
}

// The press is used up before the checks, so a refused click leaves no pressed state behind.
// Interactable and visibility are tested at release: a button disabled or hidden while held does
// not fire.
void Button::pointerUp(Vector2, bool inside) {
    bool was = pressed_;
    pressed_ = false;
    if (!was || !inside || !interactable || !activeInHierarchy() || !onClick) return;
    Audio::Instance().playEffect("ui_button");
    onClick();
}

void Button::drawSelf(Painter& painter) {
    // Image::drawSelf reads color, so the tint is written there for the call and the real colour
    // put back after it. Without the restore the button would darken further every frame.
    Color keep = color;
    if (!interactable)
        color = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a};
    else if (pressed_)
        color = {color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, color.a};
    Image::drawSelf(painter);
    color = keep;
}

// The base call sets pressed_, so the test against the list's rectangle has to come after it to be
// able to cancel the press.
void ListButton::pointerDown(Vector2 p) {
    moved_ = 0;
    Button::pointerDown(p);
    // Only a press inside the visible part of the list counts.
    if (scroll_ && !scroll_->rect().contains(p)) pressed_ = false;
}

void ListButton::pointerDrag(Vector2 delta) {
    // Adds up the path travelled, not the distance from the start: 7 units right and 6 back make
    // 13, which already counts as a scroll.
    moved_ += std::abs(delta.x) + std::abs(delta.y);
    if (scroll_) scroll_->pointerDrag(delta);
}

void ListButton::pointerUp(Vector2 p, bool inside) {
    if (moved_ > 12) pressed_ = false;  // that was a scroll, not a tap
    Button::pointerUp(p, inside);
}

void Toggle::drawSelf(Painter& painter) {
    Button::drawSelf(painter);
    // The mark is half the toggle's size and centred: a 40 by 40 toggle gets a 20 by 20 square, 10
    // units in.
    if (isOn)
        painter.fill({rect_.x + rect_.w * 0.25f, rect_.y + rect_.h * 0.25f, rect_.w * 0.5f, rect_.h * 0.5f},
                     {1, 1, 1, 1});
}

ScrollView::ScrollView() {
    // Lets a drag that starts between the entries reach the view itself.
    raycastTarget = true;
    content_ = &add<Widget>();
    content_->name = "content";
}

void ScrollView::setScrollY(float y) {
    // The range is the part of the content that does not fit: 500 units in a view of 300 scroll
    // from 0 to 200, and content shorter than the view stays at 0. The height comes from the
    // content's offsets, so it must be set with setSize or place, not by stretching.
    float most = std::max(0.0f, content_->size().y - rect_.h);
    scrollY_ = std::clamp(y, 0.0f, most);
}

void ScrollView::layoutChildren() {
    // Clamped again because the content or the view may have changed size since the last scroll.
    // The children then get a parent rectangle shifted up by the scroll, which moves them without
    // touching their offsets.
    setScrollY(scrollY_);
    Rect moved{rect_.x, rect_.y - scrollY_, rect_.w, rect_.h};
    for (auto& c : children_) c->layout(moved);
}

void ScrollView::draw(Painter& painter) {
    if (!visible) return;
    Renderer* ren = painter.canvas().renderer();
    float s = painter.canvas().scale();
    // The clip is in pixels, hence the scale. It is lifted after the children are drawn, or the
    // widgets drawn next would be cut to this rectangle too.
    if (ren)
        ren->setClipRect(PixelRect{static_cast<int>(rect_.x * s), static_cast<int>(rect_.y * s),
                                   static_cast<int>(rect_.w * s), static_cast<int>(rect_.h * s)});
    Widget::draw(painter);
    if (ren) ren->setClipRect(std::nullopt);
}

// ---------------------------------------------------------------- drop-down

Dropdown::Dropdown() {
    captionImage = &add<Image>(Color{1, 1, 1, 1});
    captionImage->name = "Image";
    captionText = &add<Text>("", 30, Color{1, 1, 1, 1});
    captionText->name = "Label";
    auto& arrow = add<Text>("v", 26, Color{1, 0.86f, 0.4f, 1}, Text::Align::Center);
    arrow.name = "Arrow";
    arrow.place({1, 0.5f}, {1, 0.5f}, {-8, 0}, {36, 40});
    list_ = &add<Image>(listColor);
    list_->name = "Template";
    // Takes presses on the gaps between items, which would otherwise fall through to what lies
    // under the open list.
    list_->raycastTarget = true;
    list_->visible = false;
    onClick = [this] { expanded() ? hide() : show(); };
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    rebuildList();
    setValueWithoutNotify(0);
}

void Dropdown::addOptions(const std::vector<Option>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    rebuildList();
    setValueWithoutNotify(value_);
}

void Dropdown::setValueWithoutNotify(int v) {
    // The empty case is split off because clamping to an upper bound of -1 is not valid. With
    // three options 7 becomes 2 and -1 becomes 0; without options the value is 0 as well.
    value_ = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    const Option* o = options_.empty() ? nullptr : &options_[static_cast<size_t>(value_)];
    captionText->text = o ? o->text : "";
    captionImage->picturePath = o ? o->picturePath : "";
    captionImage->visible = o && !o->picturePath.empty();
    // The caption's picture sits at the left, square to the button's height.
    float h = size().y > 0 ? size().y : rect_.h;
    // A button 60 high gets a picture of 48, and its text then starts at 66. A button without a
    // fixed height uses its laid-out one.
    float pic = std::max(0.0f, h - 12);
    captionImage->place({0, 0.5f}, {0, 0.5f}, {8, 0}, {pic, pic});
    float textX = captionImage->visible ? pic + 18 : 14;
    captionText->anchorMin = {0, 0};
    captionText->anchorMax = {1, 1};
    captionText->offsetMin = {textX, 0};
    // Leaves room for the arrow, which is 36 wide and ends 8 units from the right edge.
    captionText->offsetMax = {-44, 0};
    // Items are added in option order, so a child's index is its option's index.
    for (size_t i = 0; i < list_->children().size(); ++i)
        if (auto* b = dynamic_cast<Button*>(list_->children()[i].get()))
            b->color = static_cast<int>(i) == value_ ? chosenColor : itemColor;
}

void Dropdown::setValue(int v) {
    int before = value_;
    setValueWithoutNotify(v);
    // Compared after clamping: with three options and value 2, setValue(9) changes nothing and
    // calls nobody.
    if (value_ != before && onValueChanged) onValueChanged(value_);
}

void Dropdown::show() {
    // Built afresh at each opening, so changes to itemHeight or the colours show.
    rebuildList();
    setValueWithoutNotify(value_);
    list_->visible = true;
}

void Dropdown::hide() { list_->visible = false; }

void Dropdown::rebuildList() {
    list_->clearChildren();
    list_->color = listColor;
    const float n = static_cast<float>(options_.size());
    list_->anchorMin = {0, 1};
    list_->anchorMax = {1, 1};
    list_->offsetMin = {0, 4};
    // The list hangs from the button's lower edge after a gap of 4; three items of 64 make it 200
    // high.
    list_->offsetMax = {0, 4 + n * itemHeight + 8};
    for (size_t i = 0; i < options_.size(); ++i) {
        auto& item = list_->add<Button>(itemColor);
        item.name = "Item " + std::to_string(i);
        item.anchorMin = {0, 0};
        item.anchorMax = {1, 0};
        // Each item is 4 units shorter than itemHeight, which leaves the gap: at 64, item 0 spans
        // 4 to 64 and item 1 spans 68 to 128.
        item.offsetMin = {4, 4 + static_cast<float>(i) * itemHeight};
        item.offsetMax = {-4, static_cast<float>(i + 1) * itemHeight};
        float pic = itemHeight - 12;
        if (!options_[i].picturePath.empty()) {
            auto& img = item.add<Image>(Color{1, 1, 1, 1});
            img.setPicturePath(options_[i].picturePath);
            img.place({0, 0.5f}, {0, 0.5f}, {6, 0}, {pic, pic});
        }
        auto& label = item.add<Text>(options_[i].text, 28, Color{1, 1, 1, 1});
        label.stretch(options_[i].picturePath.empty() ? 14 : pic + 16, 0, 8, 0);
        int idx = static_cast<int>(i);
        item.onClick = [this, idx] {
            // Closing first lets onValueChanged see a closed list. It merely hides the items, so
            // the button running this handler stays alive through it.
            hide();
            setValue(idx);
        };
    }
}

}  // namespace gw::ui
