// The designer's numbers of the battle screen (data/ui/hud.json): the reference resolution, the
// edge a tall phone keeps clear of its notch, the panels' times and the terrain picture of each
// terrain type. Missing file: the defaults below; a malformed one is rejected with its place.
#pragma once

#include <string>
#include <vector>

#include "common/LoadError.h"
#include "common/Math.h"
#include "platform/Renderer.h"

namespace gw {

struct HudConfig {
    Vector2 reference{1280, 720};
    float tallMinAspect = 2.0f;  // long side / short side from which the screen is a tall phone
    float startInset = 0.035f;   // of the long side, kept clear at its start (top or left) on a tall phone
    float endInset = 0.02f;      // of the long side, kept clear at its end (bottom or right)
    float weatherTurnSeconds = 0.7f;
    float tipsSeconds = 2.0f;
    float roundBannerSeconds = 2.0f;
    // A map tile's width on screen at the opening, in canvas units: at least minTile (readable),
    // at most maxTile (a small map on a big screen).
    float minTile = 44, maxTile = 110;
    std::vector<std::string> terrainPictures;  // data-relative paths by terrain number
    std::vector<std::string> terrainNames;     // the tile card's names by terrain number

    // The loaded settings (defaults until load() succeeds).
    static HudConfig& Instance();
    // Reads path; an error names the file and the key.
    static Loaded<HudConfig> load(const std::string& path);
    // As load, but a missing file gives the defaults.
    static Loaded<HudConfig> loadIfPresent(const std::string& path);
    // The safe area of a screen of that size in pixels.
    PixelRect safeArea(int width, int height) const;
};

}  // namespace gw
