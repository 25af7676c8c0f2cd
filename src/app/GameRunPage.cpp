// The page's questions to the game in a browser: the state dump, the scene, the frame figures,
// and where things show on the screen, so that a test driving the page with touches knows
// where to tap.
#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

#include "app/GameRun.h"
#include "battle/GameManager.h"

namespace gw {

namespace {

// Turns a y-up screen point into the page's y-down one: on a screen 720 high, y 700 becomes 20.
// The renderer's size goes along so that the page can scale the point to the size it shows the
// picture at.
nlohmann::json point(Vector2 screen, const Renderer& r) {
    // Game screen points are y up; the page counts from the upper left.
    return {{"x", screen.x},
            {"y", static_cast<float>(r.height()) - screen.y},
            {"width", r.width()},
            {"height", r.height()}};
}

// Gives the centre of a control in screen pixels. The canvas already counts y downwards, so its
// units are only multiplied by the scale and not flipped as in point(). A hidden control still
// gets an answer, so the caller must look at "active" before tapping.
nlohmann::json controlPoint(ui::Widget* w, ui::Canvas& canvas, const Renderer& r) {
    if (!w) return {{"error", "no such control"}};
    const Vector2 c = w->rect().center();
    const float s = canvas.scale();
    return {{"x", c.x * s},
            {"y", c.y * s},
            {"width", r.width()},
            {"height", r.height()},
            {"active", w->activeInHierarchy()}};
}

}  // namespace

// The first word picks the answer and each branch reads its own arguments from the rest; a number
// that is missing or malformed reads as 0. Failures come back as an "error" field, an empty
// question included.
std::string GameRun::pageQuery(const std::string& question) {
    std::istringstream in(question);
    std::string what;
    in >> what;
    const Renderer& r = display_->renderer();
    nlohmann::json out;
    // dumpText() is finished JSON text already; passing it through out would quote it as one
    // string.
    if (what == "dump") return dumpText();
    if (what == "scene") {
        out = {{"scene", scene_ == Scene::Battle  ? "battle"
                         : scene_ == Scene::World ? "world"
                                                  : "loading"},
               {"fading", switchBlack_ && switchBlack_->active()},
               {"popup", scene_ == Scene::Battle && ui_ ? ui_->popups().currentPath()
                         : world_                       ? world_->popups().currentPath()
                                                        : std::string()}};
        if (camera_)
            out["camera"] = {{"position", {camera_->position.x, camera_->position.y, camera_->position.z}},
                             {"fieldOfView", camera_->fieldOfView},
                             {"orthographicSize", camera_->orthographicSize}};
    } else if (what == "frames") {
        out = {{"shown", framesShown_}, {"workMs", frameWorkMs_}, {"width", r.width()}, {"height", r.height()}};
    } else if (what == "picture") {
        // The screen drawn once more (no time passes) and read back: how varied it is.
        drawScene();
        const std::vector<std::uint8_t> px = display_->renderer().readPixels();
        std::set<std::uint32_t> colours;
        size_t lit = 0, sampled = 0;
        // Four bytes a pixel and a step of 28 bytes: every seventh pixel is sampled.
        for (size_t i = 0; i + 3 < px.size(); i += 4 * 7) {
            ++sampled;
            if (px[i] > 16 || px[i + 1] > 16 || px[i + 2] > 16) ++lit;
            // The set stops growing at 4096, so that count means "at least this many".
            if (colours.size() < 4096) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
        }
        out = {{"colours", colours.size()},
               {"lit", sampled ? static_cast<double>(lit) / static_cast<double>(sampled) : 0.0},
               {"width", r.width()},
               {"height", r.height()}};
    } else if (what == "marker") {
        int level = 0;
        in >> level;
        // The world map stays loaded during a battle, so the scene is checked as well as the
        // pointer.
        auto p = world_ && scene_ == Scene::World ? world_->markerPoint(level) : std::nullopt;
        out = p ? point(*p, r) : nlohmann::json{{"error", "no marker of that level on the screen"}};
    } else if (what == "button") {
        std::string name;
        in >> name;
        if (scene_ == Scene::Battle && ui_) {
            // An open popup is searched first, so its button wins over one of the same name on the
            // battle screen beneath.
            ui::Widget* w = ui_->popups().openCount() ? ui_->canvas().popupLayer().find(name) : nullptr;
            if (!w) w = ui_->canvas().root().find(name);
            out = controlPoint(w, ui_->canvas(), r);
        } else if (world_) {
            out = controlPoint(world_->findControl(name), world_->canvas(), r);
        } else {
            out = {{"error", "no screen with controls"}};
        }
    } else if (what == "tile") {
        int x = 0, y = 0;
        in >> x >> y;
        // The driver goes away with the battle screen, so both are checked before a tile is
        // projected.
        out = scene_ == Scene::Battle && driver_ ? point(driver_->tileToScreen({x, y, 0}), r)
                                                 : nlohmann::json{{"error", "no battle on the screen"}};
    } else {
        out = {{"error", "unknown question"}};
    }
    return out.dump();
}

}  // namespace gw
