// The interface's controls: a line of text, a picture (a file, an atlas picture or a flat
// colour; it can fill only part of itself, as a gauge), a scrollbar whose handle covers a part
// of its track (the gauges of the battle screen), a button and a toggle that answer a click
// of the primary pointer, a scroll view that clips its content and drags it, and a drop-down
// list of options with a text and a picture each.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"

namespace gw::ui {

// A text of the language tables by key, with the values for its {0}, {1} ... (I18n.h). With a
// fallback, the key names a text of the data files and the fallback is that text as the data
// has it (I18n::dataText): it shows whenever the tables do not know it.
struct Key {
    std::string key;
    std::vector<std::string> args;
    std::string fallback;
};
inline Key K(std::string key, std::vector<std::string> args = {}, std::string fallback = {}) {
    return {std::move(key), std::move(args), std::move(fallback)};
}

// What a label bound to a key keeps: the key, its values, and the language version its text
// was made for.
class KeyBinding {
public:
    // The text for key now; later refresh() makes it again after a change of language.
    std::string bind(Key k);
    void clear() { key_.key.clear(); }
    bool bound() const { return !key_.key.empty(); }
    const std::string& key() const { return key_.key; }
    // The new text when the language changed since it was made.
    std::optional<std::string> refresh();
    // The text the binding made last.
    const std::string& made() const { return made_; }

private:
    std::string text();
    Key key_;
    std::string made_;
    unsigned version_ = 0;
};

class Text : public Widget {
public:
    enum class Align { Left, Center, Right };
    Text() = default;
    Text(std::string s, float fontSize, Color c = {}, Align a = Align::Left)
        : text(std::move(s)), fontSize(fontSize), color(c), align(a) {}
    Text(Key k, float fontSize, Color c = {}, Align a = Align::Left) : fontSize(fontSize), color(c), align(a) {
        setKey(std::move(k));
    }
    // Shows the text of a key in the game's language, and follows a change of language.
    void setKey(Key k) { text = binding_.bind(std::move(k)); }
    void setKey(std::string key, std::vector<std::string> args = {}) { setKey(Key{std::move(key), std::move(args)}); }
    // Shows s as it is, bound to no key.
    void setText(std::string s) {
        binding_.clear();
        text = std::move(s);
    }
    const std::string& key() const { return binding_.key(); }
    // Takes the text of the language in use when it changed since the text was made.
    // A text set straight into `text` since then unbinds the label.
    void refreshText() {
        if (binding_.bound() && text != binding_.made()) binding_.clear();
        if (auto t = binding_.refresh()) text = std::move(*t);
    }
    std::string text;
    float fontSize = 24;  // canvas units
    Color color{};
    Align align = Align::Left;
    bool shadow = true;  // a dark copy one unit down-right keeps it readable on the map

protected:
    void drawSelf(Painter& painter) override;
    KeyBinding binding_;
};

class Image : public Widget {
public:
    Image() = default;
    explicit Image(Color c) : color(c) {}
    // A picture of an atlas by name ("" when the atlas lacks it: the flat colour shows).
    void setPicture(const std::string& atlas, const std::string& picture);
    void setPicturePath(const std::string& path) { picturePath = path; }
    std::string picturePath;  // file; empty: the flat colour
    Color color{};
    float fillAmount = 1;  // 0..1 of the width drawn, from the left (gauges)

protected:
    void drawSelf(Painter& painter) override;
};

// A track with a handle from its left edge over `size` of its length (0..1).
class Scrollbar : public Widget {
public:
    Scrollbar(Color track = {0.1f, 0.1f, 0.12f, 0.8f}, Color handle = {0.96f, 0.77f, 0.26f, 1})
        : trackColor(track), handleColor(handle) {}
    float size() const { return size_; }
    void setSize(float s);
    Color trackColor, handleColor;

protected:
    void drawSelf(Painter& painter) override;

private:
    float size_ = 0;
};

// A click = press and release of the primary pointer over an active, enabled, interactable button.
class Button : public Image {
public:
    Button() { raycastTarget = true; }
    explicit Button(Color c) : Image(c) { raycastTarget = true; }
    std::function<void()> onClick;
    bool interactable = true;
    bool pressed() const { return pressed_; }
    void pointerDown(Vector2) override { pressed_ = interactable; }
    void pointerUp(Vector2, bool inside) override;

protected:
    void drawSelf(Painter& painter) override;
    bool pressed_ = false;
};

class ScrollView;

// An entry of a scrolled list: a drag that starts on it scrolls the list, and a press that
// moved more than a few units is a scroll, not a click.
class ListButton : public Button {
public:
    explicit ListButton(ScrollView* scroll, Color c = {}) : Button(c), scroll_(scroll) {}
    void pointerDown(Vector2 p) override;
    void pointerDrag(Vector2 delta) override;
    void pointerUp(Vector2 p, bool inside) override;

private:
    ScrollView* scroll_;
    float moved_ = 0;
};

class Toggle : public Button {
public:
    bool isOn = false;
    std::function<void(bool)> onValueChanged;
    Toggle() {
        onClick = [this] {
            isOn = !isOn;
            if (onValueChanged) onValueChanged(isOn);
        };
    }

protected:
    void drawSelf(Painter& painter) override;
};

// Shows its content (the first child, placed from the upper left) through its own rectangle;
// a drag moves the content vertically within its height. Content scrolled out of the
// rectangle takes no pointer.
class ScrollView : public Widget {
public:
    ScrollView();
    Widget& content() { return *content_; }
    float scrollY() const { return scrollY_; }
    void setScrollY(float y);
    void pointerDrag(Vector2 delta) override { setScrollY(scrollY_ - delta.y); }
    Widget* hit(Vector2 p) override { return rect_.contains(p) ? Widget::hit(p) : nullptr; }

protected:
    void layoutChildren() override;

public:
    void draw(Painter& painter) override;

private:
    Widget* content_;
    float scrollY_ = 0;
};

// A button showing the chosen option (caption text and picture); a click opens the list of
// options under it, a click on an option chooses it (onValueChanged) and closes the list. The
// options' buttons are named "Item 0", "Item 1" ... Keep it the last child of its parent so the
// open list lies over its neighbours.
class Dropdown : public Button {
public:
    struct Option {
        std::string text;
        std::string picturePath;  // file; empty: no picture
    };
    Dropdown();
    void clearOptions();
    void addOptions(const std::vector<Option>& options);
    const std::vector<Option>& options() const { return options_; }
    int value() const { return value_; }
    // Chooses an option (clamped into the list) and shows it; onValueChanged when it changed.
    void setValue(int v);
    // Shows option v in the caption without any callback.
    void setValueWithoutNotify(int v);
    bool expanded() const { return list_->visible; }
    void show();
    void hide();
    std::function<void(int)> onValueChanged;
    float itemHeight = 64;
    Color listColor{0.09f, 0.11f, 0.16f, 0.98f}, itemColor{0.16f, 0.2f, 0.28f, 1}, chosenColor{0.26f, 0.42f, 0.62f, 1};
    Text* captionText;
    Image* captionImage;

private:
    void rebuildList();
    std::vector<Option> options_;
    int value_ = 0;
    Image* list_;
};

}  // namespace gw::ui
