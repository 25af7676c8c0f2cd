#include "platform/I18n.h"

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
    loaded_ = true;
    en_.clear();
    zh_.clear();
    for (auto [name, table] : {std::pair{"en", &en_}, std::pair{"zh", &zh_}}) {
        auto read = readTable(dataDir + "/i18n/" + name + ".json");
        if (read)
            *table = std::move(read.value());
        else
            Log::warning(read.error().message());
    }
    byEnglish_.clear();
    for (const auto& [key, text] : en_) byEnglish_.emplace(text, key);
    ++version_;
}

void I18n::ensureLoaded() {
    if (!loaded_) load(Resources::dataDir());
}

void I18n::setLanguage(Language language) {
    if (language == language_) return;
    language_ = language;
    ++version_;
}

std::string I18n::fill(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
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

std::string I18n::keyOfText(const std::string& english) {
    ensureLoaded();
    auto it = byEnglish_.find(english);
    return it == byEnglish_.end() ? "" : it->second;
}

std::string I18n::translateText(const std::string& english) {
    if (english.empty()) return english;
    const std::string key = keyOfText(english);
    return key.empty() ? english : tr(key);
}

const I18n::Table& I18n::table(Language language) {
    ensureLoaded();
    return language == Language::Chinese ? zh_ : en_;
}

void I18n::reset() {
    loaded_ = false;
    en_.clear();
    zh_.clear();
    byEnglish_.clear();
    language_ = Language::English;
    ++version_;
}

void I18n::setTables(Table english, Table chinese) {
    loaded_ = true;
    en_ = std::move(english);
    zh_ = std::move(chinese);
    byEnglish_.clear();
    for (const auto& [key, text] : en_) byEnglish_.emplace(text, key);
    ++version_;
}

std::string tr(const std::string& key, const std::vector<std::string>& args) { return I18n::Instance().tr(key, args); }

}  // namespace gw
