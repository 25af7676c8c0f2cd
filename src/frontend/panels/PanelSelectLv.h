// The level-select panel over the world map: the current level, the stamina with the time to
// its next point, the gold, the start button (it chooses the current level), a collapsible
// list of the levels 1 to 100, the online switch, the test button that shows every marker and
// the sponsor button.
// While it is shown it runs the stamina refill: it stamps the last-seen clock every 2 seconds,
// pays the away-time reward when it is shown, and the point timer every frame.
//
// It keeps to the screen's edges (a top bar with the numbers, the buttons at the bottom, the
// list down the left side of a wide screen or as a sheet over the bottom bar of a tall one) so
// the middle of the map stays free. What it asks of the scene goes through its callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace gw {

// One entry of the level list: "Lv{n}".
class LevelItem : public ui::ListButton {
public:
    explicit LevelItem(ui::ScrollView* scroll);
    void init(int n);
    ui::Text* _textTitle;
    int _idx = 0;
};

class PanelSelectLv : public ui::Widget {
public:
    PanelSelectLv();

    // The first showing: the test label, the refill time, the away-time reward, the timer and
    // the texts; the last-seen clock starts.
    void start();
    // Every frame while shown: the point timer, and the last-seen clock every 2 seconds.
    void update(float dt);
    // Shows or hides the panel; shown again, it pays the away-time reward.
    void setActive(bool isActive);
    // Writes the current level, the stamina and the gold.
    void updateUI();

    // The controls' actions.
    void onBtnStartLv();
    void toggleValueChanged(bool isOn);
    void onBtnCeShi();
    void onBtnSponsor();
    void OnRateTo();
    // Opens or closes the level list.
    void setListOpen(bool open);
    bool listOpen() const;

    // --- what the panel asks of the scene ---
    // A level was chosen to be started (the start button: the current level); the scene opens
    // the start panel, or the "again" panel when that level's battle is loaded.
    std::function<void(int level)> onChooseLevel;
    // An entry of the list was tapped (start that level at once, or the "again" panel).
    std::function<void(int level)> onLevelItemClicked;
    // The markers to show changed (the test button).
    std::function<void()> onRefreshMap;
    // The settings button: the scene opens the settings panel.
    std::function<void()> onSettings;
    // The online switch changed; viaNetwork holds its state.
    std::function<void(bool on)> onNetworkToggled;
    // The sponsor button: the scene opens the sponsor panel.
    std::function<void()> onSponsor;
    std::function<void()> onRate;
    // Which levels have a battle; the list greys out and refuses the others.
    std::function<bool(int level)> levelExists = [](int) { return true; };
    bool viaNetwork = false;

    static constexpr int kLastSeenSeconds = 2;
    int _totalLevel = 100;
    int tiliTempTime = 0;  // seconds until the next stamina point, as last read
    int tiliMax = 20;      // refills stop here
    ui::Widget* _scrolContent;
    ui::ScrollView* _scrollView;
    std::vector<LevelItem*> _items;
    ui::Text* _startLvText;
    ui::Text* _tiLiText;
    ui::Text* _goldText;
    ui::Text* _tiLiTimeText;
    ui::Text* _ceShiText;
    ui::Button* startLvBtn;
    ui::Text* _startLvBtnText;
    ui::Toggle* _toggle;
    ui::Button* _ceShiBtn;
    ui::Button* _sponsorBtn;
    ui::Button* _rateBtn;
    ui::Button* _settingsBtn;
    ui::Button* _listBtn;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    // The away-time reward, then a fresh last-seen stamp (the time away is paid once).
    void payAwayTime();
    void refreshTiLiTimer();
    // Places the list's entries in rows of as many columns as its width takes.
    void arrangeList(float width);
    void scrollToCurrent();

    ui::Image* topBar_;
    ui::Widget* tools_;
    ui::Image* listBox_;
    float lastSeen_ = 0;  // seconds since the last-seen stamp
    int arranged_ = -1;   // 1: tall arrangement, 0: wide
    int columns_ = 0;
    bool scrollPending_ = true;
};

}  // namespace gw
