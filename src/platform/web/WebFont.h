// The game's font file read with stb_truetype: one line of UTF-8 text drawn into RGBA pixels in
// a colour, at a size in pixels measured as the desktop's font library measures it (the em
// square), so a line takes the same room in the browser as on the desktop. The first face of a
// font collection is used. Used only inside platform/web/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/BuiltinFont.h"

namespace gw {

class WebFont {
public:
    // The font in a file, or none when the file cannot be read or holds no font.
    static std::unique_ptr<WebFont> open(const std::string& path, std::string* error);
    ~WebFont();
    // The line's pixels; no pixels for empty text.
    TextPixels draw(const std::string& utf8, int pixelSize, Color color) const;

private:
    WebFont() = default;
    std::vector<unsigned char> data_;
    struct Face;
    std::unique_ptr<Face> face_;
};

}  // namespace gw
