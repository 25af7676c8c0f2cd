// Measuring and fitting lines of text. TextMetrics answers how wide a line is at a font size:
// a canvas with a renderer measures with the game's font; without one (tests, the simulator)
// a fixed estimate stands in, half the size for a narrow character and the full size for a
// wide (CJK) one. A Paragraph shows a text over as many lines as its width needs, and may
// show only its first characters (a line being typed). Utils::textAdaptiveSize shrinks a
// label's font so a name fits its width.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace gw::ui {

class Canvas;
class Text;

class TextMetrics {
public:
    using Measure = std::function<float(const std::string& text, float fontSize)>;
    // Width of one line in canvas units.
    static float width(const std::string& text, float fontSize);
    // The estimate used without a font.
    static float estimate(const std::string& text, float fontSize);
    // Measures through a canvas's renderer from now on (none: the estimate again).
    static void useCanvas(Canvas* canvas);
    static Canvas* canvas();
    // A measure of one's own (tests); an empty one restores the default.
    static void setMeasure(Measure measure);

    // The characters of a UTF-8 text, each as its byte sequence.
    static std::vector<std::string> characters(const std::string& text);
    // Breaks a text into lines no wider than width: at spaces, and anywhere between wide
    // (CJK) characters; a word longer than a line is cut.
    static std::vector<std::string> wrap(const std::string& text, float fontSize, float width);
};

// The width a label may use: its laid-out width, else its fixed size.
float labelWidth(const Text& label);

// Lines of text broken to the widget's width, from its top, lineSpacing × fontSize apart.
class Paragraph : public Widget {
public:
    Paragraph() = default;
    Paragraph(std::string s, float fontSize, Color c = {}) : text(std::move(s)), fontSize(fontSize), color(c) {}
    Paragraph(Key k, float fontSize, Color c = {}) : fontSize(fontSize), color(c) { setKey(std::move(k)); }
    // Shows the text of a key in the game's language, and follows a change of language.
    void setKey(Key k) { text = binding_.bind(std::move(k)); }
    // Shows s as it is, bound to no key.
    void setText(std::string s) {
        binding_.clear();
        text = std::move(s);
    }
    std::string text;
    float fontSize = 24;
    Color color{};
    float lineSpacing = 1.3f;
    Text::Align align = Text::Align::Left;
    // Only the first characters are shown (the lines stay where the whole text puts them).
    size_t visibleChars = std::numeric_limits<size_t>::max();
    // The lines of the last layout, whole.
    const std::vector<std::string>& lines() const { return lines_; }

protected:
    void layoutChildren() override;

private:
    KeyBinding binding_;
    std::vector<std::string> lines_;
    std::string builtText_;
    float builtWidth_ = -1, builtSize_ = 0;
    size_t builtVisible_ = 0;
    Color builtColor_{};
};

}  // namespace gw::ui

namespace gw::Utils {

// Fits str into label by font size: a text that fits, or one with a space when isHuanHang is
// false (it may wrap), keeps the label's size; a longer one shrinks so that every character
// gets an equal share of the width. The label shows str afterwards.
void textAdaptiveSize(ui::Text& label, const std::string& str, bool isHuanHang);

}  // namespace gw::Utils
