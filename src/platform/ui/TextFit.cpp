/*
 * Measures text, breaks it into lines and picks font sizes that fit. TextMetrics::width underlies
 * both wrapping and fitting, and its answer depends on two settings shared by all callers, the
 * canvas and the measure function. wrap() first cuts the text into pieces that stay together, then
 * fills each line with as many as fit. Paragraph turns those lines into Text children when a
 * compared input changes, while textAdaptiveSize changes a label's font size instead.
 */
#include "platform/ui/TextFit.h"

#include <algorithm>
#include <cmath>

#include "common/Utils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace gw::ui {

namespace {
// Not owned: the canvas must be unset with useCanvas(nullptr) before it is destroyed.
Canvas* g_canvas = nullptr;
TextMetrics::Measure g_measure;
}  // namespace

// The width a label may use: its laid-out width, else its fixed size.
float labelWidth(const Text& label) {
    if (label.rect().w > 0) return label.rect().w;
    return std::max(0.0f, label.size().x);
}

std::vector<std::string> TextMetrics::characters(const std::string& s) { return gw::Utils::utf8Characters(s); }

float TextMetrics::estimate(const std::string& text, float fontSize) {
    float w = 0;
    // Width is judged by UTF-8 length: three bytes or more count as wide. At size 20 one ASCII
    // letter and one CJK character give 10 + 20 = 30.
    for (const std::string& ch : characters(text)) w += (ch.size() >= 3 ? 1.0f : 0.5f) * fontSize;
    return w;
}

float TextMetrics::width(const std::string& text, float fontSize) {
    // A set measure wins over the canvas, and the estimate serves when neither can answer.
    if (g_measure) return g_measure(text, fontSize);
    if (g_canvas && g_canvas->renderer() && !text.empty()) {
        float scale = g_canvas->scale();
        // Rounded the same way as in Text::drawSelf, so the measured texture has the size of the
        // drawn one.
        int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
        if (TextureId tex = g_canvas->textTexture(text, px, {1, 1, 1, 1}))
            if (auto size = g_canvas->renderer()->textureSize(tex)) return static_cast<float>(size->first) / scale;
    }
    return estimate(text, fontSize);
}

namespace {
// Wide punctuation that closes what comes before it: it never begins a line.
bool closesBefore(const std::string& ch) {
    static const char* const kClosing[] = {"，", "。", "、", "；", "：", "？", "！",
                                           "）", "」", "』", "”",  "’",  "…",  "》"};
    for (const char* c : kClosing)
        if (ch == c) return true;
    return false;
}
}  // namespace

std::vector<std::string> TextMetrics::wrap(const std::string& text, float fontSize, float width) {
    // Pieces that may not be split: a word with its trailing spaces, or one wide character
    // (with the closing punctuation after it).
    std::vector<std::string> pieces;
    std::string word;
    for (const std::string& ch : characters(text)) {
        // At the very start there is nothing to attach the mark to, so it falls through and
        // becomes a piece of its own.
        if (closesBefore(ch) && (!word.empty() || !pieces.empty())) {
            if (!word.empty())
                word += ch;
            else
                pieces.back() += ch;
        } else if (ch.size() >= 3) {
            if (!word.empty()) pieces.push_back(std::move(word));
            word.clear();
            pieces.push_back(ch);
        } else if (ch == " ") {
            word += ch;
            // The space stays with the word before it, so a line never has to begin with the
            // single space between two words.
            pieces.push_back(std::move(word));
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) pieces.push_back(std::move(word));
    // Trailing spaces do not count towards the width: a word that fits exactly is not pushed down
    // by the space after it.
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : pieces) {
        if (line.empty() || TextMetrics::width(trimmed(line + piece), fontSize) <= width) {
            line += piece;
        } else {
            lines.push_back(trimmed(line));
            line = piece;
        }
        // A single piece wider than the line is cut character by character.
        while (TextMetrics::width(trimmed(line), fontSize) > width && characters(line).size() > 1) {
            std::vector<std::string> cs = characters(line);
            std::string head;
            size_t k = 0;
            while (k < cs.size() && TextMetrics::width(head + cs[k], fontSize) <= width) head += cs[k++];
            // Takes one character even when none fits, so each pass shortens the line and the loop
            // ends.
            if (k == 0) head = cs[k++];
            lines.push_back(head);
            line.clear();
            // The rest stays open for the next piece. With characters 10 wide and a width of 45, a
            // ten-letter word gives lines of 4 and 4, and its last 2 letters start the next line.
            for (; k < cs.size(); ++k) line += cs[k];
        }
    }
    if (!trimmed(line).empty()) lines.push_back(trimmed(line));
    return lines;
}

void TextMetrics::useCanvas(Canvas* canvas) { g_canvas = canvas; }
Canvas* TextMetrics::canvas() { return g_canvas; }
void TextMetrics::setMeasure(Measure measure) { g_measure = std::move(measure); }

void Paragraph::layoutChildren() {
    // Has to precede refresh(), or a change of language would overwrite a text assigned directly.
    if (binding_.bound() && text != binding_.made()) binding_.clear();
    if (auto t = binding_.refresh()) text = std::move(*t);
    bool sameColour =
        color.r == builtColor_.r && color.g == builtColor_.g && color.b == builtColor_.b && color.a == builtColor_.a;
    // Wrapping measures text many times, so the lines and their child widgets are rebuilt on a
    // difference and otherwise reused.
    if (text != builtText_ || rect_.w != builtWidth_ || fontSize != builtSize_ || visibleChars != builtVisible_ ||
        !sameColour) {
        builtText_ = text;
        builtWidth_ = rect_.w;
        builtSize_ = fontSize;
        builtVisible_ = visibleChars;
        builtColor_ = color;
        // Before the first real layout the width may be 0, so the text stays in one line instead
        // of being cut into single characters.
        lines_ = rect_.w > 0 ? TextMetrics::wrap(text, fontSize, rect_.w) : std::vector<std::string>{text};
        clearChildren();
        size_t left = visibleChars;
        const float step = fontSize * lineSpacing;
        for (size_t i = 0; i < lines_.size() && left > 0; ++i) {
            std::vector<std::string> cs = TextMetrics::characters(lines_[i]);
            std::string shown;
            // The whole text is wrapped first and then revealed: "ab cd" broken at the space with
            // visibleChars 4 spends 2 on "ab", 1 on the break and 1 on "c".
            size_t n = std::min(left, cs.size());
            for (size_t k = 0; k < n; ++k) shown += cs[k];
            left -= n;
            // The space a break swallowed counts as a character of the text.
            if (left > 0 && i + 1 < lines_.size()) --left;
            auto& line = add<Text>(shown, fontSize, color, align);
            line.anchorMin = {0, 0};
            line.anchorMax = {1, 0};
            line.offsetMin = {0, static_cast<float>(i) * step};
            line.offsetMax = {0, static_cast<float>(i) * step + step};
        }
    }
    // Comes last so that children created above get their rectangles in this same pass.
    Widget::layoutChildren();
}

}  // namespace gw::ui

namespace gw::Utils {

void textAdaptiveSize(ui::Text& label, const std::string& str, bool isHuanHang) {
    using ui::TextMetrics;
    const std::vector<std::string> chars = TextMetrics::characters(str);
    // Set before the early returns, so the label shows str even when its size is left alone.
    label.text = str;
    // Also keeps length, a divisor below, above zero.
    if (chars.empty()) return;
    const float s0 = label.fontSize;
    float w = 0;  // the widest single character at the label's size
    for (const std::string& ch : chars) w = std::max(w, TextMetrics::width(ch, s0));
    const float widthAvailable = ui::labelWidth(label);
    const int length = static_cast<int>(chars.size());
    if (!isHuanHang && str.find(' ') != std::string::npos) return;
    // Fit is judged as if every character were as wide as the widest one. The test of w also
    // guards the division by w / s0.
    if (w <= 0 || widthAvailable > w * static_cast<float>(length)) return;
    // An equal share of the width per character, then as large as still leaves one share free.
    const int c = static_cast<int>(widthAvailable) / length;
    // The start size makes the widest character fit its share: width 100, 8 characters and a
    // widest of 20 at size 20 give a share of 12 and size 12.
    float size = std::max(1.0f, std::floor(static_cast<float>(c) / (w / s0)));
    label.fontSize = size;
    // Narrow characters leave slack, which this loop uses up. In that example, one wide and seven
    // half-width characters measure 4.5 times the size: 18 still passes with 12 + 81 < 96, 19 does
    // not, so the size ends at 19.
    while (size < s0 && static_cast<float>(c) + TextMetrics::width(str, size) < static_cast<float>(c * length)) {
        size += 1;
        label.fontSize = size;
    }
}

}  // namespace gw::Utils
