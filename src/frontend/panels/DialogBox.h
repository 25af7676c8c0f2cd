// The look the dialogs of the world map share: a dark box with a title band along its top, the
// title at the band's left and, when asked for, a red X at its right (the control "closeBtn").
#pragma once

#include "platform/ui/Controls.h"

namespace gw {

struct DialogStyle {
    float bandHeight = 72;
    float titleSize = 38;
    float titleRight = 200;  // room the title leaves at the band's right
    float closeSide = 52;
    float closeInset = 10;
};

// The box, added to parent; closeBtn (when given) receives the X.
ui::Image& dialogBox(ui::Widget& parent, ui::Text*& title, ui::Button** closeBtn, const DialogStyle& style = {});

}  // namespace gw
