/*
 * Builds file paths for named resources under one process-wide data folder and reads files whole
 * into strings. The path functions only assemble text and never look at the disk, so a missing
 * file shows up when it is read. Finding the folder and using it are separate steps:
 * locateDataDir() returns its choice without storing it, and paths follow that choice once it is
 * passed to setDataDir(). Until then they start from the build's default folder.
 */
#include "platform/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace gw {
namespace {
std::string g_dataDir = GRIDWAR_DATA_DIR;

bool looksLikeData(const fs::path& p) { return fs::exists(p / "config" / "config.xml"); }
}  // namespace

void Resources::setDataDir(const std::string& dir) { g_dataDir = dir; }
const std::string& Resources::dataDir() { return g_dataDir; }

// An explicit folder is returned unchecked. Otherwise a program at /opt/game/bin/x tries
// /opt/game/bin/data, /opt/game/data, /opt/data and /data, and takes the first that holds
// config/config.xml.
std::string Resources::locateDataDir(const std::string& explicitDir, const std::string& argv0) {
    if (!explicitDir.empty()) return explicitDir;
    auto found = besideProgram(argv0, [](const fs::path& p) -> std::optional<fs::path> {
        if (looksLikeData(p / "data")) return p / "data";
        return std::nullopt;
    });
    return found ? found->string() : GRIDWAR_DATA_DIR;
}

std::optional<fs::path> Resources::besideProgram(const std::string& argv0,
                                                 const std::function<std::optional<fs::path>(const fs::path&)>& find) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    // Without /proc the path is used as typed. A bare program name has an empty parent path, so
    // the loop below does not run and the result is none.
    if (ec) exe = fs::path(argv0);
    for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
        if (auto found = find(p)) return found;
        // The parent of the root folder is the root itself, so without this break the loop would
        // never end.
        if (p == p.root_path()) break;
    }
    return std::nullopt;
}

std::string Resources::textPath(const std::string& name) {
    fs::path d(g_dataDir);
    if (name == "config") return (d / "config" / "config.xml").string();
    if (name == "co") return (d / "config" / "co.json").string();
    return (d / "task" / (name + ".json")).string();
}

std::string Resources::assetPath(const std::string& resourcePath) {
    fs::path d(g_dataDir);
    auto slash = resourcePath.find('/');
    std::string folder = resourcePath.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : resourcePath.substr(slash + 1);
    if (folder == "map") return (d / "maps" / (rest + ".tmx")).string();
    if (folder == "AnimationController") return (d / "animations" / (rest + ".json")).string();
    if (folder == "BTAI") return (d / "behaviour" / (rest + ".json")).string();
    if (folder == "fogs") return (d / "pictures" / "fogs" / (rest + ".png")).string();
    // Other folders keep their own name. A path without a slash is taken whole as the folder, with
    // an empty file name before the extension.
    return (d / folder / (rest + ".json")).string();
}

std::optional<std::string> Resources::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Loaded<std::string> Resources::readLimited(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadError{path, 0, "", "cannot read the file"};
    std::string text;
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        text.append(buf, static_cast<size_t>(in.gcount()));
        // Checked after each 64 KiB block, so the text exceeds the limit by at most one block
        // before reading stops. A file of exactly maxBytes passes.
        if (text.size() > maxBytes) return LoadError{path, 0, "", "the file is larger than " + sizeText(maxBytes)};
    }
    // Reaching the end of the file also ends the loop, but only a real read error sets bad().
    if (in.bad()) return LoadError{path, 0, "", "cannot read the file"};
    return text;
}

// Uses the largest unit that divides the size evenly: 1572864 gives "1536 KiB", 1500 gives "1500
// bytes".
std::string Resources::sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace gw
