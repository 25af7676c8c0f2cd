/*
 * Holds the settings in a map in memory and mirrors the whole map to one JSON file. open() picks
 * the folder and fills the map; after that the getters read memory only, while setters and
 * deletions change the map and then call write(). An empty folder name switches the file off:
 * values still work but last only as long as the process.
 */
#include "platform/Settings.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/DurableFile.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace gw {
namespace {
const char* kFileName = "settings.json";

// Moves a damaged file out of the way under a name that is not taken yet.
std::string setAside(const fs::path& file) {
    std::error_code ec;
    fs::path target = file.string() + ".bad";
    // With .bad and .bad.1 both taken, the loop ends at .bad.2. A failed rename gives an empty
    // string, which open() uses to leave the kept name out of its warning.
    for (int i = 1; fs::exists(target, ec); ++i) target = file.string() + ".bad." + std::to_string(i);
    fs::rename(file, target, ec);
    return ec ? std::string() : target.string();
}
}  // namespace

Settings& Settings::Instance() {
    static Settings instance;
    return instance;
}

std::string Settings::defaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored and HOME is tried next.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "gridwar").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "gridwar").string();
    return (fs::current_path() / "gridwar-save").string();
}

std::string Settings::filePath() const { return (fs::path(dir_) / kFileName).string(); }

bool Settings::open(const std::string& dir) {
    values_.clear();
    dir_ = dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        Log::warning("settings: " + dir + ": cannot use this folder; progress will not be kept");
        // With no folder, write() returns at once, so later changes stay in memory.
        dir_.clear();
        return false;
    }
    const std::string path = filePath();
    // A missing file is a normal first start: the store is empty and usable.
    if (!fs::exists(path, ec)) return true;
    auto text = Resources::readLimited(path, limits::kSettingsBytes);
    std::string problem;
    if (!text) {
        problem = text.error().what;
    } else if (auto parsed = parseJsonText(std::move(*text), path, limits::kSettingsBytes); !parsed) {
        problem = parsed.error().what;
        if (parsed.error().line > 0) problem = "line " + std::to_string(parsed.error().line) + ": " + problem;
    } else {
        const nlohmann::json& doc = parsed->doc;
        if (!doc.is_object()) {
            problem = "not a JSON object";
        } else {
            // The first unsuitable value ends the loop, and the whole file is then refused.
            for (auto it = doc.begin(); it != doc.end() && problem.empty(); ++it) {
                const auto& v = it.value();
                // The range is checked before narrowing to int: 2147483647 is accepted, 2147483648
                // is refused. So is 3.0, which JSON parsing stores as a floating-point number.
                if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)
                    values_[it.key()] = static_cast<int>(v.get<long long>());
                else if (v.is_string())
                    values_[it.key()] = v.get<std::string>();
                else
                    problem = "key " + quotedValue(it.key()) + " is neither a whole number nor a text";
            }
        }
    }
    if (!problem.empty()) {
        // Drops the keys read before the problem turned up, so a damaged file is never half
        // loaded.
        values_.clear();
        std::string kept = setAside(path);
        Log::warning("settings: " + path + ": " + problem + "; starting from defaults" +
                     (kept.empty() ? std::string() : " (the old file is kept as " + kept + ")"));
    }
    return true;
}

bool Settings::hasKey(const std::string& key) const { return values_.count(key) > 0; }

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return fallback;
    return std::get<int>(it->second);
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return fallback;
    return std::get<std::string>(it->second);
}

void Settings::setInt(const std::string& key, int value) {
    values_[key] = value;
    write();
}

void Settings::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    write();
}

void Settings::deleteKey(const std::string& key) {
    // Erasing a key that is not there changes nothing, so the file is not rewritten.
    if (values_.erase(key)) write();
}

void Settings::deleteAll() {
    values_.clear();
    write();
}

void Settings::reset() {
    values_.clear();
    dir_.clear();
}

// Writes a temporary file beside the store, flushes it to the disk, renames it over the store
// and flushes the folder, so the store is always one whole version.
void Settings::write() {
    if (dir_.empty()) return;
    // Starts as an object because a default JSON value is null: an empty store must be written as
    // {}, or the next open() would refuse it.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        if (std::holds_alternative<int>(v))
            doc[k] = std::get<int>(v);
        else
            doc[k] = std::get<std::string>(v);
    }
    const std::string text = doc.dump(2) + "\n";
    const std::string path = filePath();
    // On failure the map keeps the change, and since each write holds the whole map, the next one
    // that succeeds saves it too.
    if (auto why = replaceFileDurably(path, text))
        Log::warning("settings: " + path + ": cannot be written (" + *why + "); the change is kept until exit only");
}

}  // namespace gw
