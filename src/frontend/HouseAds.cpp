/*
 * Reads a JSON document of cards and display times into a HouseAds value and looks cards up by id.
 * Loading stops at the first fault in the document's own structure and returns it. checkFile
 * starts with the same load, then compares the cards with the unit configuration and the English
 * text table, gathering every mismatch, so its result depends on what those two hold when it runs.
 */
#include "frontend/HouseAds.h"

#include <set>

#include "platform/I18n.h"
#include "platform/JsonFile.h"
#include "units/GameConfigManager.h"

namespace gw {

// Built on the first call and shared from then on; load fills a separate object and leaves this
// one alone.
HouseAds& HouseAds::Instance() {
    static HouseAds ads;
    return ads;
}

Loaded<HouseAds> HouseAds::load(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& d = file->doc;
    auto bad = [&](const std::string& key, const std::string& what) { return LoadError{path, 0, key, what}; };
    if (!d.is_object()) return bad("", "expected an object");
    HouseAds ads;
    // Each entry points at a member of ads, so an absent key leaves that member's default in
    // place.
    for (auto [key, out, hi] : {std::tuple{"loadSeconds", &ads.loadSeconds, 60.0}, {"rewardSeconds", &ads.rewardSeconds, 60.0},
                                {"storeSeconds", &ads.storeSeconds, 60.0}}) {
        if (!d.contains(key)) continue;
        const auto& v = d[key];
        // The type test must come first, because get<double>() throws on a string. Both ends are
        // allowed: 60 passes, 60.5 is refused.
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > hi)
            return bad(key, "expected a number of seconds from 0 to 60");
        *out = v.get<float>();
    }
    if (!d.contains("cards") || !d["cards"].is_array()) return bad("cards", "expected a list of cards");
    std::set<std::string> seen;
    for (size_t i = 0; i < d["cards"].size(); ++i) {
        const auto& c = d["cards"][i];
        const std::string where = "cards[" + std::to_string(i) + "]";
        if (!c.is_object()) return bad(where, "expected an object");
        // Returns nothing on success. An absent optional key leaves out untouched, but a key that
        // is present must hold non-empty text even when it is optional.
        auto text = [&](const char* key, std::string& out, bool required) -> LoadStatus {
            if (!c.contains(key)) {
                if (required) return bad(where + "." + key, "missing");
                return std::nullopt;
            }
            if (!c[key].is_string() || c[key].get<std::string>().empty())
                return bad(where + "." + key, "expected a text");
            out = c[key].get<std::string>();
            return std::nullopt;
        };
        HouseCard card;
        std::string kind;
        for (auto [key, out, required] :
             {std::tuple{"id", &card.id, true}, {"kind", &kind, true}, {"title", &card.title, true},
              {"body", &card.body, true}, {"atlas", &card.atlas, false}, {"picture", &card.picture, false},
              {"unit", &card.unit, false}, {"heading", &card.heading, false}})
            if (auto e = text(key, *out, required)) return *e;
        if (kind == "tip")
            card.kind = HouseCard::Kind::Tip;
        else if (kind == "unit")
            card.kind = HouseCard::Kind::Unit;
        else if (kind == "level")
            card.kind = HouseCard::Kind::Level;
        else
            return bad(where + ".kind", "expected tip, unit or level, not \"" + kind + "\"");
        // These rules depend on the kind, so they wait until it is known. A unit card may omit
        // atlas and picture, while a tip needs both and a heading too.
        if (card.kind == HouseCard::Kind::Unit && card.unit.empty()) return bad(where + ".unit", "a unit card names its unit");
        if (card.kind == HouseCard::Kind::Tip && card.heading.empty()) return bad(where + ".heading", "a tip card has a headline");
        if (card.kind != HouseCard::Kind::Unit && (card.atlas.empty() || card.picture.empty()))
            return bad(where + ".picture", "a tip or level card names its atlas and picture");
        // Ids must be unique since find returns the first match. With ids a, b, a the fault is
        // reported at cards[2].id.
        if (!seen.insert(card.id).second) return bad(where + ".id", "\"" + card.id + "\" is used twice");
        ads.cards.push_back(std::move(card));
    }
    return ads;
}

// A failed load gives a list with that single error; an empty list means no fault was found.
std::vector<LoadError> HouseAds::checkFile(const std::string& path) {
    auto loaded = load(path);
    if (!loaded) return {loaded.error()};
    std::vector<LoadError> faults;
    const I18n::Table& english = I18n::Instance().table(I18n::Language::English);
    for (size_t i = 0; i < loaded->cards.size(); ++i) {
        const HouseCard& c = loaded->cards[i];
        const std::string where = "cards[" + std::to_string(i) + "]";
        if (c.kind == HouseCard::Kind::Unit && !GameConfigManager::Instance().getModelById(c.unit))
            faults.push_back({path, 0, where + ".unit", "\"" + c.unit + "\" is no unit type of the configuration"});
        // These fields hold keys of the text table, not the text itself. An empty one is skipped,
        // as heading is optional outside tips.
        for (auto [field, key] : {std::pair{"title", &c.title}, {"body", &c.body}, {"heading", &c.heading}})
            if (!key->empty() && !english.count(*key))
                faults.push_back({path, 0, where + "." + field, "\"" + *key + "\" is not in the English table"});
    }
    return faults;
}

// The pointer refers into cards, so it stays valid only while that vector is neither changed nor
// destroyed. An unknown id gives null.
const HouseCard* HouseAds::find(const std::string& id) const {
    for (const HouseCard& c : cards)
        if (c.id == id) return &c;
    return nullptr;
}

std::vector<std::string> HouseAds::ids() const {
    std::vector<std::string> out;
    for (const HouseCard& c : cards) out.push_back(c.id);
    return out;
}

}  // namespace gw
