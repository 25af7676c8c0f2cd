/*
 * Builds the two widgets of online play and turns a room id into translated text; the wait panel
 * also reports its Quit tap through onQuit, after closing itself.
 */
#include "frontend/panels/NetPanels.h"

namespace gw {

namespace {
constexpr Color kPlate{0.06f, 0.08f, 0.12f, 0.92f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPale{0.78f, 0.82f, 0.9f, 1};
}  // namespace

PanelNetWait::PanelNetWait() {
    name = "PanelNetWait";
    auto& box = add<ui::Image>(kPlate);
    box.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 300});
    _textWait = &box.add<ui::Text>(ui::K("ui.waitingOpponent"), 36, Color{1, 0.86f, 0.4f, 1}, ui::Text::Align::Center);
    _textWait->place({0.5f, 0}, {0.5f, 0}, {0, 36}, {520, 50});
    _textRoom = &box.add<ui::Text>("", 26, kPale, ui::Text::Align::Center);
    _textRoom->place({0.5f, 0}, {0.5f, 0}, {0, 100}, {520, 40});
    quitBtn = &box.add<ui::Button>(Color{0.45f, 0.2f, 0.2f, 1});
    quitBtn->name = "quitBtn";
    quitBtn->place({0.5f, 1}, {0.5f, 1}, {0, -28}, {240, 76});
    quitBtn->add<ui::Text>(ui::K("ui.quit"), 32, kWhite, ui::Text::Align::Center).stretch();
    quitBtn->onClick = [this] { quitNet(); };
    // Comes after _textRoom is made, which it writes to; the empty id puts up the "looking" text
    // from the start.
    setRoom("");
}

void PanelNetWait::setRoom(const std::string& roomId) {
    if (roomId.empty())
        _textRoom->setKey("ui.lookingForRoom");
    else
        _textRoom->setKey("ui.room", {roomId});
}

void PanelNetWait::quitNet() {
    // Copied first, so that nothing of the panel is read once close() has run. Without a callback,
    // Quit just closes.
    auto quit = onQuit;
    close();
    if (quit) quit();
}

PanelNetInfo::PanelNetInfo() : ui::Image(kPlate) {
    name = "PanelNetInfo";
    textNetInfo = &add<ui::Text>("", 24, kWhite, ui::Text::Align::Center);
    textNetInfo->stretch();
}

// Until the first call the label is empty and only the plate shows.
void PanelNetInfo::setInfo(const std::string& str) { textNetInfo->setKey("ui.room", {str}); }

}  // namespace gw
