// The game's two languages. Every text a player reads comes from a table of the language in
// use, data/i18n/en.json or data/i18n/zh.json: one JSON object of key -> text, where {0}, {1}
// ... stand for the values filled in (a round number, a unit count). A key the language in
// use lacks shows its English text, and a key neither table has shows the key itself, so a
// missing line is visible but nothing breaks. The language can change at any moment: the
// version number moves on, and labels bound to a key (ui::Text::setKey) show the new text the
// next time they are drawn.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/LoadError.h"

namespace gw {

class I18n {
public:
    enum class Language { English, Chinese };
    using Table = std::map<std::string, std::string>;

    static I18n& Instance();
    // The short name stored in the settings ("en", "zh") and back (none for anything else).
    static const char* code(Language language);
    static std::optional<Language> fromCode(const std::string& code);

    // Reads one language file: an object whose members are all texts.
    static Loaded<Table> readTable(const std::string& path);
    // Reads both tables from the data folder's i18n/ folder; a file that cannot be read leaves
    // its table empty, with one warning line.
    void load(const std::string& dataDir);

    Language language() const { return language_; }
    void setLanguage(Language language);
    // Moves on at every change of language or of the tables.
    unsigned version() const { return version_; }

    // The text of key in the language in use, with {0}, {1} ... replaced by args.
    std::string tr(const std::string& key, const std::vector<std::string>& args = {});
    bool has(const std::string& key);
    // The text of key in the language in use, or fallback when neither table has the key (a
    // name or line of the data files shown before the tables know it).
    std::string trOr(const std::string& key, const std::string& fallback, const std::vector<std::string>& args = {});
    // A text of the data files (a unit's name, a skill's effect) in the language in use: the
    // text of key when the English table has that very text under it, else the data's text as
    // it stands (data changed since scripts/make-i18n.py last ran, or a data folder of its own).
    std::string dataText(const std::string& key, const std::string& english);
    // The campaign's dialogue lines, speakers and objectives are written in English in their
    // own data files; their key is "campaign." and the first 12 hexadecimal digits of the MD5
    // of that text, so a line keeps its key when levels around it are added or remade
    // (scripts/make-i18n.py writes the same keys).
    static std::string campaignKey(const std::string& english);
    // A campaign text in the language in use; a text the tables lack comes back as it is.
    std::string campaign(const std::string& english);
    const Table& table(Language language);

    // Forgets the tables and goes back to English (tests); the next lookup reads the files again.
    void reset();
    // Tables of one's own (tests).
    void setTables(Table english, Table chinese);

private:
    void ensureLoaded();
    static std::string fill(std::string text, const std::vector<std::string>& args);
    bool loaded_ = false;
    Language language_ = Language::English;
    unsigned version_ = 1;
    Table en_, zh_;
};

// The text of key in the language in use (I18n::Instance().tr).
std::string tr(const std::string& key, const std::vector<std::string>& args = {});

}  // namespace gw
