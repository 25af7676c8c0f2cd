// Stored settings: the small key/value store that keeps the player's progress on the device
// (gold, stamina, the highest unlocked level, the device id). Values are whole numbers or
// texts. The store lives in one file, settings.json, in the save folder ($XDG_DATA_HOME/gridwar,
// else ~/.local/share/gridwar, or --save DIR), and every change is written at once, atomically:
// a crash or a full disk leaves either the old file or the new one, never half of one.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace gw {

class Settings {
public:
    static Settings& Instance();

    // The save folder used when --save is not given.
    static std::string defaultDirectory();

    // Reads the store from dir (created when missing). A file that cannot be read as settings
    // is set aside as settings.json.bad (never overwritten: .bad.1, .bad.2 ... when taken), one
    // warning is logged and the store starts empty. Returns false only when dir is unusable.
    bool open(const std::string& dir);
    const std::string& directory() const { return dir_; }
    std::string filePath() const;

    bool hasKey(const std::string& key) const;
    // The stored number, or fallback when the key is missing or holds a text.
    int getInt(const std::string& key, int fallback = 0) const;
    // The stored text, or fallback when the key is missing or holds a number.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Forgets every value and the folder, without touching any file (tests).
    void reset();

private:
    using Value = std::variant<int, std::string>;
    void write();

    std::string dir_;
    std::map<std::string, Value> values_;
};

}  // namespace gw
