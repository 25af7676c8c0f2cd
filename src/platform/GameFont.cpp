/*
 * Keeps the font path in use in one function-local string, filled on first use by a search without
 * hints and replaced whenever setFile is called. The search returns a path even when no candidate
 * was found to exist.
 */
#include "platform/GameFont.h"

#include <filesystem>

#include "platform/Resources.h"

#ifndef GRIDWAR_FONT_DIR
#define GRIDWAR_FONT_DIR ""
#endif
#ifndef GRIDWAR_FONT_FILE
#define GRIDWAR_FONT_FILE "wqy-microhei.ttc"
#endif

namespace fs = std::filesystem;

namespace gw {
namespace {

std::string& fileSlot() {
    static std::string file = GameFont::locate("", "");
    return file;
}

}  // namespace

const std::string& GameFont::file() { return fileSlot(); }

void GameFont::setFile(const std::string& path) { fileSlot() = path; }

std::string GameFont::locate(const std::string& explicitFile, const std::string& argv0) {
    if (!explicitFile.empty()) return explicitFile;
    auto found = Resources::besideProgram(argv0, [](const fs::path& p) -> std::optional<fs::path> {
        std::error_code ec;
        // With an error_code, a folder that cannot be examined counts as no match instead of
        // throwing.
        if (fs::is_regular_file(p / "fonts" / GRIDWAR_FONT_FILE, ec)) return p / "fonts" / GRIDWAR_FONT_FILE;
        return std::nullopt;
    });
    return found ? found->string() : (fs::path(GRIDWAR_FONT_DIR) / GRIDWAR_FONT_FILE).string();
}

}  // namespace gw
