// Resources by path. Everything the game loads lives under one data folder: text resources
// ("config", "co", "task", "taskModel", "dialogue") and assets named by resource path
// ("map/level1", "WarActor/WarActor_100004", "BuildingActor/BuildingActor_110002", ...).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/LoadError.h"

namespace gw {

class Resources {
public:
    // The data folder; set once at start-up (--data), defaults to the folder the build came from.
    static void setDataDir(const std::string& dir);
    static const std::string& dataDir();
    // Finds the data folder: explicit > beside the executable > the build's source folder.
    static std::string locateDataDir(const std::string& explicitDir, const std::string& argv0);
    // What the game finds beside itself: the first of the executable's folder and the folders above
    // it for which `find` gives a path (argv0 names the executable when the system cannot).
    static std::optional<std::filesystem::path> besideProgram(
        const std::string& argv0,
        const std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>& find);

    // File path of a text resource by name, e.g. "config" -> DATA/config/config.xml.
    static std::string textPath(const std::string& name);
    // File path of an asset by resource path, e.g. "map/level1" -> DATA/maps/level1.tmx,
    // "WarActor/WarActor_100004" -> DATA/WarActor/WarActor_100004.json.
    static std::string assetPath(const std::string& resourcePath);
    // Whole file as text, or none when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    static std::optional<std::string> readText(const std::string& name) { return readFile(textPath(name)); }
    // Whole file as text when it holds at most maxBytes; otherwise "FILE: cannot read the
    // file" or "FILE: the file is larger than ..." (the rest of a large file is never read).
    static Loaded<std::string> readLimited(const std::string& path, std::size_t maxBytes);
    // "4 MiB", "64 KiB", "100 bytes".
    static std::string sizeText(std::size_t bytes);
};

}  // namespace gw
