// The two small panels of online play: the wait panel while the relay finds an opponent (its
// Quit leaves online play for the world map) and the room label over the battle
// ("Room:{id}").
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw {

class PanelNetWait : public ui::Popup {
public:
    PanelNetWait();
    // The room the relay put this device in ("" while it is still looking).
    void setRoom(const std::string& roomId);
    // The Quit button (control "quitBtn"): hides the panel, then runs onQuit.
    void quitNet();
    std::function<void()> onQuit;
    ui::Text* _textWait;
    ui::Text* _textRoom;
    ui::Button* quitBtn;
};

class PanelNetInfo : public ui::Image {
public:
    PanelNetInfo();
    // "Room:{0}".
    void setInfo(const std::string& str);
    ui::Text* textNetInfo;
};

}  // namespace gw
