/*
 * Reads the HUD's settings from a JSON file, checking each value it uses, and works out which part
 * of the screen is free of the insets on long screens. load builds a separate object and returns
 * either that or the first error, so a bad file never leaves the shared Instance half changed.
 * safeArea then uses the aspect limit and insets of the object it is called on.
 */
#include "frontend/panels/HudConfig.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "platform/JsonFile.h"

namespace gw {

HudConfig& HudConfig::Instance() {
    static HudConfig config;
    return config;
}

// Starts from the default values, so a key absent from the file keeps its default.
Loaded<HudConfig> HudConfig::load(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& d = file->doc;
    HudConfig c;
    auto bad = [&](const std::string& key, const std::string& what) { return LoadError{path, 0, key, what}; };
    if (!d.is_object()) return bad("", "expected an object");
    // An absent key is no error and leaves out untouched, as does a failed check. Both limits are
    // allowed values.
    auto number = [&](const nlohmann::json& obj, const char* key, float& out, float lo, float hi,
                      const std::string& where) -> LoadStatus {
        if (!obj.contains(key)) return std::nullopt;
        const auto& v = obj[key];
        // The type test must come first, since get<double> throws on a text or a list.
        if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi)
            return bad(where + key, "expected a number from " + std::to_string(lo).substr(0, 4) + " to " +
                                        std::to_string(hi).substr(0, 5));
        out = v.get<float>();
        return std::nullopt;
    };
    if (d.contains("reference")) {
        const auto& r = d["reference"];
        if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number() || r[0].get<double>() < 16 ||
            r[1].get<double>() < 16)
            return bad("reference", "expected [width, height], each at least 16");
        c.reference = {r[0].get<float>(), r[1].get<float>()};
    }
    if (d.contains("tallScreen")) {
        const auto& t = d["tallScreen"];
        if (!t.is_object()) return bad("tallScreen", "expected an object");
        if (auto e = number(t, "minAspect", c.tallMinAspect, 1, 10, "tallScreen.")) return *e;
        if (auto e = number(t, "startInset", c.startInset, 0, 0.25f, "tallScreen.")) return *e;
        if (auto e = number(t, "endInset", c.endInset, 0, 0.25f, "tallScreen.")) return *e;
    }
    if (auto e = number(d, "weatherTurnSeconds", c.weatherTurnSeconds, 0, 10, "")) return *e;
    if (auto e = number(d, "tipsSeconds", c.tipsSeconds, 0, 60, "")) return *e;
    if (auto e = number(d, "roundBannerSeconds", c.roundBannerSeconds, 0, 60, "")) return *e;
    if (d.contains("mapTile")) {
        const auto& t = d["mapTile"];
        if (!t.is_object()) return bad("mapTile", "expected an object");
        if (auto e = number(t, "min", c.minTile, 8, 400, "mapTile.")) return *e;
        if (auto e = number(t, "max", c.maxTile, 8, 400, "mapTile.")) return *e;
        // Compared after both reads, so a file that sets only "min" is also checked against the
        // default maximum.
        if (c.maxTile < c.minTile) return bad("mapTile.max", "expected at least mapTile.min");
    }
    // The two lists share one loop; out points into c, so the entries land directly in the result.
    for (auto [key, out, what] : {std::tuple{"terrainPictures", &c.terrainPictures, "a path"},
                                  std::tuple{"terrainNames", &c.terrainNames, "a text"}}) {
        if (!d.contains(key)) continue;
        const auto& list = d[key];
        if (!list.is_array()) return bad(key, std::string("expected a list, each ") + what);
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string())
                return bad(std::string(key) + "[" + std::to_string(i) + "]", std::string("expected ") + what);
            out->push_back(list[i].get<std::string>());
        }
    }
    return c;
}

Loaded<HudConfig> HudConfig::loadIfPresent(const std::string& path) {
    std::error_code ec;
    // Only a file that is not found, or whose existence cannot be determined, gives the defaults.
    // One that exists but is faulty still returns load's error.
    if (!std::filesystem::exists(path, ec)) return HudConfig{};
    return load(path);
}

PixelRect HudConfig::safeArea(int width, int height) const {
    PixelRect r{0, 0, width, height};
    // The short side counts as at least 1, which avoids dividing by zero.
    int longSide = std::max(width, height), shortSide = std::max(1, std::min(width, height));
    if (static_cast<float>(longSide) / static_cast<float>(shortSide) < tallMinAspect) return r;
    // Insets are fractions of the long side, cut to whole pixels. For 2400 x 1080 with a limit of
    // 2 and insets 0.05 and 0.025, the aspect 2.22 passes, and x becomes 120 and the width 2400 -
    // 120 - 60 = 2220.
    int start = static_cast<int>(static_cast<float>(longSide) * startInset);
    int end = static_cast<int>(static_cast<float>(longSide) * endInset);
    if (height >= width) {
        r.y = start;
        r.height = height - start - end;
    } else {
        r.x = start;
        r.width = width - start - end;
    }
    return r;
}

}  // namespace gw
