/*
 * Maps picture names to PNG paths, one table per art folder. A lookup goes through get(), which
 * reads a folder with load() the first time its name is asked for and keeps the result, and path()
 * then joins the stored file name to that folder. The art folder and the table of atlases are
 * function-local statics shared by the static methods. Set the folder before taking references
 * from get(), because setArtDir() destroys the atlases they point to.
 */
#include "platform/Atlas.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/Resources.h"

#ifndef GRIDWAR_ART_DIR
#define GRIDWAR_ART_DIR ""
#endif

namespace fs = std::filesystem;

namespace gw {
namespace {

std::string& artDirSlot() {
    static std::string dir = Atlas::locateArtDir("", "");
    return dir;
}

std::map<std::string, std::unique_ptr<Atlas>>& loadedAtlases() {
    static std::map<std::string, std::unique_ptr<Atlas>> atlases;
    return atlases;
}

bool looksLikeArt(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "Animation", ec) || fs::is_directory(p / "build", ec);
}

// A manifest file name must name a file in the folder itself.
bool plainFileName(const std::string& f) {
    // Refusing both kinds of slash as well as "." and ".." keeps a manifest entry from leading
    // path() into another folder.
    return !f.empty() && f.find('/') == std::string::npos && f.find('\\') == std::string::npos && f != "." && f != "..";
}

}  // namespace

void Atlas::setArtDir(const std::string& dir) {
    artDirSlot() = dir;
    loadedAtlases().clear();
}

const std::string& Atlas::artDir() { return artDirSlot(); }

std::string Atlas::locateArtDir(const std::string& explicitDir, const std::string& argv0) {
    // An explicit folder is returned without checking that it exists; a wrong one shows up later
    // as empty atlases.
    if (!explicitDir.empty()) return explicitDir;
    auto found = Resources::besideProgram(argv0, [](const fs::path& p) -> std::optional<fs::path> {
        if (looksLikeArt(p / "art")) return p / "art";
        return std::nullopt;
    });
    return found ? found->string() : GRIDWAR_ART_DIR;
}

const Atlas& Atlas::get(const std::string& name) {
    auto& atlases = loadedAtlases();
    auto it = atlases.find(name);
    if (it != atlases.end()) return *it->second;
    // An empty result is stored too, so a missing folder is not looked for again until setArtDir()
    // clears the table.
    auto atlas = std::make_unique<Atlas>(load((fs::path(artDir()) / name).string()));
    if (atlas->empty()) {
        // One flag serves every atlas name, so a second missing atlas stays silent.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::warning("pictures: no \"" + name + "\" atlas in " + (artDir().empty() ? "(no art folder)" : artDir()) +
                         "; drawn plates stand in (the build makes the art with scripts/build-art.py)");
        }
    }
    return *atlases.emplace(name, std::move(atlas)).first->second;
}

Atlas Atlas::load(const std::string& folder) {
    Atlas a;
    a.folder_ = folder;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return a;
    // PNG stems go in before the manifest is read, so a manifest line with the same name replaces
    // the stem's entry.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".png")
            a.files_[entry.path().stem().string()] = entry.path().filename().string();
    }
    std::string manifest = (fs::path(folder) / "manifest.txt").string();
    std::ifstream in(manifest);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A manifest with CRLF line ends leaves '\r' on each line, which would otherwise become
        // part of the file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        std::string name = tab == std::string::npos ? "" : line.substr(0, tab);
        std::string file = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (name.empty() || !plainFileName(file)) {
            Log::warning(manifest + ":" + std::to_string(lineNo) +
                         ": expected \"name<TAB>file\" with a file of this folder");
            continue;
        }
        a.files_[name] = file;
    }
    return a;
}

std::string Atlas::path(const std::string& picture) const {
    auto it = files_.find(picture);
    if (it == files_.end()) return "";
    return (fs::path(folder_) / it->second).string();
}

std::string Atlas::credits() {
    auto text = Resources::readFile((fs::path(artDir()) / "CREDITS.txt").string());
    return text ? *text : "";
}

}  // namespace gw
