// The font file the game's text is drawn in. The build copies the font into a fonts/ folder
// beside the program, and the game looks there, as it does for its art: the file set at start-up
// (the game's --font option), else fonts/ beside the executable (or beside a folder above it),
// else the build's own fonts/ folder. When the file cannot be opened the renderer says so once
// and draws the built-in letters (BuiltinFont.h) instead.
#pragma once

#include <string>

namespace gw {

class GameFont {
public:
    // The font file in use (it may be missing: text then falls back to the built-in letters).
    static const std::string& file();
    static void setFile(const std::string& path);
    // Finds the font file: explicit > fonts/ beside the executable or a folder above it > the build's.
    static std::string locate(const std::string& explicitFile, const std::string& argv0);
};

}  // namespace gw
