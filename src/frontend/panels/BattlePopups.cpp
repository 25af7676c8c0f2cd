/*
 * Builds the round banner, the short notice and the result panel of a battle. The banner and the
 * notice close themselves through a delayed Scheduler call that captures the panel, so each keeps
 * the handle and cancels it on destruction. The result panel has no timer: init fills it from
 * GameManager and pays a win, and its back button closes it.
 */
#include "frontend/panels/BattlePopups.h"

#include "battle/GameManager.h"
#include "frontend/panels/HudConfig.h"
#include "platform/ui/Controls.h"

namespace gw {

namespace {
constexpr Color kPlate{0.06f, 0.08f, 0.12f, 0.9f};
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

PanelRound::PanelRound() {
    auto& band = add<ui::Image>(kPlate);
    band.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 120});
    // The round number is read once, here, so the banner must be created after the round has
    // advanced.
    _textRound = &band.add<ui::Text>(ui::K("ui.round", {std::to_string(GameManager::Instance()._round)}), 64,
                                     Color{1, 0.86f, 0.4f, 1}, ui::Text::Align::Center);
    _textRound->stretch();
}

// Cancelling first keeps the delayed call from reaching a freed panel. A banner freed early
// therefore drops its cb unrun, but onGone still runs.
PanelRound::~PanelRound() {
    Scheduler::Instance().cancel(handle_);
    if (onGone) onGone();
}

void PanelRound::playAni(std::function<void()> cb) {
    handle_ = Scheduler::Instance().delayCall(HudConfig::Instance().roundBannerSeconds, [this, cb = std::move(cb)] {
        // The call has fired, so the destructor must find no handle left to cancel.
        handle_ = 0;
        if (cb) {
            cb();
        } else {
            GameManager& gm = GameManager::Instance();
            // The flag is up only for this one trigger pass; left set, later passes would also
            // count as a round start.
            gm.isRoundStart = true;
            gm.updateTrigger();
            gm.isRoundStart = false;
        }
        close();
    });
}

PanelTips::PanelTips() {
    // A gold edge round an opaque band: the notice reads the same over the map or a panel.
    auto& edge = add<ui::Image>(Color{0.85f, 0.68f, 0.28f, 1});
    // Two units larger than the band on each side, which leaves the visible rim.
    edge.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {644, 94});
    auto& band = add<ui::Image>(Color{kPlate.r, kPlate.g, kPlate.b, 1});
    band.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 90});
    _textTips = &band.add<ui::Text>("", 32, kWhite, ui::Text::Align::Center);
    _textTips->stretch(12, 0, 12, 0);
}

PanelTips::~PanelTips() { Scheduler::Instance().cancel(handle_); }

void PanelTips::SetTips(const std::string& str) {
    _textTips->text = str;
    // A second notice restarts the time; otherwise the first call would close the panel early
    // under the new text.
    Scheduler::Instance().cancel(handle_);
    handle_ = Scheduler::Instance().delayCall(HudConfig::Instance().tipsSeconds, [this] {
        handle_ = 0;
        close();
    });
}

PanelWin::PanelWin() {
    auto& box = add<ui::Image>(kPlate);
    box.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 440});
    _textWin = &box.add<ui::Text>("", 80, Color{1, 0.86f, 0.4f, 1}, ui::Text::Align::Center);
    _textWin->place({0.5f, 0}, {0.5f, 0}, {0, 20}, {480, 100});
    // Adds a label and a right-aligned value at the same height and returns the value for init to
    // fill.
    auto row = [&box](const char* label, float y) {
        box.add<ui::Text>(ui::K(label), 32, kWhite).place({0, 0}, {0, 0}, {60, y}, {260, 44});
        auto& value = box.add<ui::Text>("", 32, kWhite, ui::Text::Align::Right);
        value.place({0, 0}, {0, 0}, {300, y}, {160, 44});
        return &value;
    };
    _textKillsNum = row("ui.kills", 130);
    _textDeathNum = row("ui.deaths", 180);
    _textRound = row("ui.rounds", 230);
    _textReward = &box.add<ui::Text>("", 28, Color{0.6f, 1.0f, 0.6f, 1}, ui::Text::Align::Center);
    _textReward->name = "reward";
    _textReward->place({0.5f, 0}, {0.5f, 0}, {0, 282}, {460, 44});
    _textReward->visible = false;
    _btnBack = &box.add<ui::Button>(Color{0.2f, 0.4f, 0.7f, 1});
    _btnBack->name = "backBtn";
    _btnBack->place({0.5f, 1}, {0.5f, 1}, {0, -24}, {220, 70});
    _btnBack->add<ui::Text>(ui::K("ui.back"), 32, kWhite, ui::Text::Align::Center).stretch();
    _btnBack->onClick = [this] { onBackClick(); };
}

void PanelWin::init(bool win) {
    GameManager& gm = GameManager::Instance();
    _textWin->setKey(win ? "ui.win" : "ui.fail");
    _textKillsNum->text = std::to_string(gm._killsNum);
    _textDeathNum->text = std::to_string(gm._deathNum);
    _textRound->text = std::to_string(gm._round);
    _textReward->visible = win && (_rewardTiLiNum != 0 || _rewardGoldNum != 0);
    // A loss ends here, before any payment.
    if (!win) return;
    // Each init(true) adds the rewards again, so call it once per result.
    if (_rewardGoldNum != 0) gm.setGoldNum(gm.GoldNum() + _rewardGoldNum);
    if (_rewardTiLiNum != 0) gm.setTiLiNum(gm.TiLiNum() + _rewardTiLiNum);
    _textReward->setKey("ui.rewardLine", {std::to_string(_rewardTiLiNum), std::to_string(_rewardGoldNum)});
}

void PanelWin::onBackClick() {
    // onBack is a member, so it is copied before close() and does not depend on the panel
    // afterwards.
    auto back = onBack;
    close();
    if (back) back();
}

}  // namespace gw
