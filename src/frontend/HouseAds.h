// The game's own ad cards ("house cards"), read from data/ui/houseads.json: a tip (a picture
// and a line), a unit showcase (a unit type's picture, name and numbers) or a level teaser
// (the next level to play). The local ad service serves them by id in the file's order; the
// card popup draws them (PanelHouseAd). Also the timings of the local services.
#pragma once

#include <string>
#include <vector>

#include "common/LoadError.h"

namespace gw {

struct HouseCard {
    enum class Kind { Tip, Unit, Level };
    std::string id;
    Kind kind = Kind::Tip;
    std::string atlas, picture;  // tip, level
    std::string unit;            // unit: the type id
    std::string title, body;     // i18n keys: the band's caption, the card's text
    std::string heading;         // tip: the i18n key of its headline
};

struct HouseAds {
    std::vector<HouseCard> cards;
    float loadSeconds = 1.0f;
    float rewardSeconds = 5.0f;
    float storeSeconds = 0.5f;

    static HouseAds& Instance();
    // Reads the file; the error names the file and the card or key at fault.
    static Loaded<HouseAds> load(const std::string& path);
    // Every fault of the file, one each: what load refuses, then a unit type the configuration
    // (loaded before) lacks and a text key the English table lacks.
    static std::vector<LoadError> checkFile(const std::string& path);
    const HouseCard* find(const std::string& id) const;
    std::vector<std::string> ids() const;
};

}  // namespace gw
