/*
 * Nests the parts as they are held, box in parent, band in box, title and X in band, and returns
 * the box while the title comes back through its reference.
 */
#include "frontend/panels/DialogBox.h"

namespace gw {

ui::Image& dialogBox(ui::Widget& parent, ui::Text*& title, ui::Button** closeBtn, const DialogStyle& style) {
    auto& box = parent.add<ui::Image>(Color{0.09f, 0.11f, 0.16f, 0.98f});
    box.raycastTarget = true;
    auto& band = box.add<ui::Image>(Color{0.11f, 0.15f, 0.22f, 1});
    band.anchorMin = {0, 0};
    band.anchorMax = {1, 0};
    band.offsetMax = {0, style.bandHeight};
    title = &band.add<ui::Text>("", style.titleSize, Color{1.0f, 0.84f, 0.35f, 1});
    title->stretch(24, 0, style.titleRight, 0);
    // A null closeBtn means no X is made; the title still keeps titleRight free.
    if (closeBtn) {
        *closeBtn = &band.add<ui::Button>(Color{0.62f, 0.2f, 0.18f, 1});
        (*closeBtn)->name = "closeBtn";
        (*closeBtn)->place({1, 0.5f}, {1, 0.5f}, {-style.closeInset, 0}, {style.closeSide, style.closeSide});
        (*closeBtn)->add<ui::Text>("X", style.closeSide * 0.62f, Color{1, 1, 1, 1}, ui::Text::Align::Center).stretch();
    }
    return box;
}

}  // namespace gw
