/*
 * Looks texts up by key in two in-memory tables, which the first lookup loads from disk unless
 * they were loaded or set before. A lookup tries the table of the current language, then English,
 * then gives back the key or the caller's own text, and numbered marks are filled in last.
 * Lookups, language and tables share one instance, whose version counter tells holders of older
 * text to fetch it again.
 */
#include "platform/I18n.h"

#include <filesystem>

#include "common/Utils.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace gw {

I18n& I18n::Instance() {
    static I18n instance;
    return instance;
}

const char* I18n::code(Language language) { return language == Language::Chinese ? "zh" : "en"; }

std::optional<I18n::Language> I18n::fromCode(const std::string& code) {
    if (code == "en") return Language::English;
    if (code == "zh") return Language::Chinese;
    return std::nullopt;
}

Loaded<I18n::Table> I18n::readTable(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& doc = file->doc;
    if (!doc.is_object()) return LoadError{path, 1, "", "expected an object of key and text"};
    Table out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) {
            const size_t at = file->text.find("\"" + it.key() + "\"");
            return LoadError{path, at == std::string::npos ? 0 : lineAt(file->text, at), it.key(), "expected a text"};
        }
        out[it.key()] = it.value().get<std::string>();
    }
    return out;
}

void I18n::load(const std::string& dataDir) {
    // Set before reading, so a missing or broken file is not read and warned about again at each
    // lookup.
    loaded_ = true;
    en_.clear();
    zh_.clear();
    // A data folder of its own without the tables (a test's, a level designer's copy) uses the
    // tables the build came with.
    std::string folder = dataDir + "/i18n";
    std::error_code ec;
    // The error code keeps exists from throwing. The English file alone decides: a folder holding
    // just zh.json also switches to the build's tables, for both languages.
    if (!std::filesystem::exists(folder + "/en.json", ec) && dataDir != GRIDWAR_DATA_DIR)
        folder = std::string(GRIDWAR_DATA_DIR) + "/i18n";
    for (auto [name, table] : {std::pair{"en", &en_}, std::pair{"zh", &zh_}}) {
        auto read = readTable(folder + "/" + name + ".json");
        if (read)
            *table = std::move(read.value());
        else
            Log::warning(read.error().message());
    }
    ++version_;
}

void I18n::ensureLoaded() {
    if (!loaded_) load(Resources::dataDir());
}

void I18n::setLanguage(Language language) {
    // Choosing the current language again leaves the version alone, so nothing is refreshed for no
    // change.
    if (language == language_) return;
    language_ = language;
    ++version_;
}

std::string I18n::fill(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted text, so an argument holding its own mark cannot
        // loop forever: "{0}" filled with "{0}!" becomes "{0}!" and stops.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size())) {
            text.replace(at, mark.size(), args[i]);
        }
    }
    return text;
}

std::string I18n::tr(const std::string& key, const std::vector<std::string>& args) {
    ensureLoaded();
    if (language_ == Language::Chinese) {
        if (auto it = zh_.find(key); it != zh_.end()) return fill(it->second, args);
    }
    if (auto it = en_.find(key); it != en_.end()) return fill(it->second, args);
    return key;
}

bool I18n::has(const std::string& key) {
    ensureLoaded();
    return en_.count(key) != 0 || zh_.count(key) != 0;
}

std::string I18n::trOr(const std::string& key, const std::string& fallback, const std::vector<std::string>& args) {
    return has(key) ? tr(key, args) : fill(fallback, args);
}

std::string I18n::dataText(const std::string& key, const std::string& english) {
    ensureLoaded();
    auto it = en_.find(key);
    // A differing English text means the key's translation may belong to another wording, so the
    // caller's text wins.
    if (it == en_.end() || it->second != english) return english;
    return tr(key);
}

std::string I18n::campaignKey(const std::string& english) { return "campaign." + Utils::GetMD5(english).substr(0, 12); }

std::string I18n::campaign(const std::string& english) {
    if (english.empty()) return english;
    return dataText(campaignKey(english), english);
}

const I18n::Table& I18n::table(Language language) {
    ensureLoaded();
    return language == Language::Chinese ? zh_ : en_;
}

void I18n::reset() {
    loaded_ = false;
    en_.clear();
    zh_.clear();
    language_ = Language::English;
    // The counter moves on instead of restarting at 1, so a version remembered from before the
    // reset does not match.
    ++version_;
}

void I18n::setTables(Table english, Table chinese) {
    // Counts as loaded, or the next lookup would replace these tables with the files.
    loaded_ = true;
    en_ = std::move(english);
    zh_ = std::move(chinese);
    ++version_;
}

std::string tr(const std::string& key, const std::vector<std::string>& args) { return I18n::Instance().tr(key, args); }

}  // namespace gw
