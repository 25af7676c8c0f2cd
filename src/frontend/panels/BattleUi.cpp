#include "frontend/panels/BattleUi.h"

#include "battle/GameManager.h"
#include "frontend/MainScene.h"
#include "frontend/panels/HudConfig.h"
#include "frontend/panels/NetPanels.h"
#include "frontend/panels/LevelPopups.h"
#include "frontend/panels/PanelHero.h"
#include "frontend/panels/PanelSettings.h"
#include "frontend/panels/PanelShop.h"
#include "frontend/panels/ServicePanels.h"
#include "map/LevelMap.h"
#include "scripting/TaskManager.h"
#include "frontend/panels/PanelMsg.h"
#include "frontend/panels/PanelOperator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "units/UnitSounds.h"
#include "units/WarBuilding.h"

#include <vector>

namespace gw {

BattleUi::BattleUi(Renderer* renderer, int width, int height)
    : canvas_(renderer, width, height, HudConfig::Instance().reference), popups_(canvas_) {
    canvas_.setSafeArea(HudConfig::Instance().safeArea(width, height));
    panelMain_ = &canvas_.safeRoot().add<PanelMain>();
    popups_.registerPopup("Popups/PanelRound", [] { return std::make_unique<PanelRound>(); });
    registerSettingsPopup(popups_);
    popups_.registerPopup("Popups/PanelTips", [] { return std::make_unique<PanelTips>(); });
    popups_.registerPopup("Popups/PanelWin", [] { return std::make_unique<PanelWin>(); });
    popups_.registerPopup("Popups/PanelNetWait", [] { return std::make_unique<PanelNetWait>(); });
    popups_.registerPopup("Popups/PanelShop", [] { return std::make_unique<PanelShop>(); });
    popups_.registerPopup("Popups/PanelHero", [] { return std::make_unique<PanelHero>(); });
    registerLevelPopups(popups_);
    registerServicePopups(popups_);
    scriptPanels_.registerPopups(popups_);
    // The map's action menu and attack forecast.
    popups_.registerPopup("Popups/PanelOprator", [] { return std::make_unique<PanelOperator>(); });
    popups_.registerPopup("Popups/PanelMsg", [] { return std::make_unique<PanelMsg>(); });
}

BattleUi::~BattleUi() {
    if (banner_) banner_->onGone = nullptr;
    MainScene& scene = MainScene::instance();
    if (scene.canvas == &canvas_) {
        scene.canvas = nullptr;
        scene.popups = nullptr;
    }
    // The map (when it is still the battle's) asks nothing more of this interface.
    if (map_ && GameManager::Instance()._levelMap == map_ && map_->viewHooks.owner == this) map_->viewHooks = {};
    if (!installed_) return;
    // The default banner: the same time on the scheduler, nothing shown. (The battle manager
    // is looked up again: a test may have replaced the instance since install.)
    GameManager& gm = GameManager::Instance();
    gm.showRoundBanner = [](std::function<void()> done) {
        Scheduler::Instance().delayCall(HudConfig::Instance().roundBannerSeconds, std::move(done));
    };
    gm.onGameOver = nullptr;
}

void BattleUi::install(GameManager& gm) {
    installed_ = true;
    gm.showRoundBanner = [this](std::function<void()> done) { nextRoundAni(std::move(done)); };
    // A battle the computer plays on both sides has no local side: it is shown from Friendly's.
    gm.onGameOver = [this, &gm](bool win) {
        if (!gm.getMyPlayer() && gm._winner) win = *gm._winner == Ownner::Friendly;
        gameOver(win);
    };
    MainScene& scene = MainScene::instance();
    scene.canvas = &canvas_;
    scene.popups = &popups_;
    scene.camera = &Camera::main();
    if (gm._levelMap) attachMap(*gm._levelMap);
    panelMain_->refresh();
    canvas_.update();
}

bool BattleUi::handleInput(const Input& input) { return canvas_.handleInput(input); }

void BattleUi::update() {
    GameManager& gm = GameManager::Instance();
    // A battle that is over takes no more rounds.
    if (gm.IsOver() && panelMain_->_buttonEnd) panelMain_->_buttonEnd->visible = false;
    scriptPanels_.sync(popups_);
    // While a dialogue shows: no end-round button, and the round banner waits (or hides).
    const bool talking = dialogueShowing();
    if (ui::Button* end = panelMain_->_buttonEnd) {
        if (talking && end->visible) {
            end->visible = false;
            endHidden_ = true;
        } else if (!talking && endHidden_) {
            end->visible = gm.isMyTurn() && !gm.IsOver();
            endHidden_ = false;
        }
    }
    if (!talking && bannerWaiting_) {
        bannerWaiting_ = false;
        nextRoundAni(std::move(bannerDone_));
    }
    if (banner_ && talking && banner_->visible) {
        banner_->visible = false;
        bannerHidden_ = true;
    } else if (banner_ && !talking && bannerHidden_) {
        banner_->visible = true;
        bannerHidden_ = false;
    }
    popups_.update();
    canvas_.update();
}

void BattleUi::draw() { canvas_.draw(); }

ui::Button* BattleUi::findButton(const std::string& fieldName) {
    auto& layer = canvas_.popupLayer().children();
    std::vector<ui::Widget*> places;
    for (auto it = layer.rbegin(); it != layer.rend(); ++it) places.push_back(it->get());
    places.push_back(panelMain_);
    places.push_back(&canvas_.safeRoot());  // controls the scene adds beside the panels
    for (ui::Widget* place : places)
        if (auto* button = dynamic_cast<ui::Button*>(place->find(fieldName)))
            return button->activeInHierarchy() && button->interactable ? button : nullptr;
    return nullptr;
}

bool BattleUi::buttonReady(const std::string& fieldName) { return findButton(fieldName) != nullptr; }

bool BattleUi::pressButton(const std::string& fieldName) {
    ui::Button* button = findButton(fieldName);
    if (!button) return false;
    Audio::Instance().playEffect(sounds::kButton);
    if (button->onClick) button->onClick();
    return true;
}

bool BattleUi::dialogueShowing() const {
    return !TaskManager::Instance().dialogues().empty() ||
           (scriptPanels_.dialogue() && scriptPanels_.dialogue()->activeInHierarchy());
}

void BattleUi::nextRoundAni(std::function<void()> cb) {
    // The banner is never drawn over a dialogue: it starts once the dialogue has gone, and the
    // steps after it (the new turn's start) wait with it, in the same order.
    if (bannerWaitsForDialogue && dialogueShowing()) {
        bannerWaiting_ = true;
        bannerDone_ = std::move(cb);
        return;
    }
    // The side panel names the side and round the banner announces, with its hero's gauges (its
    // gold and income follow when the turn starts); the end-round button is back once the turn
    // has started.
    panelMain_->updateUI();
    panelMain_->updateCO();
    panelMain_->_buttonEnd->visible = false;
    panelMain_->_endConfirm->visible = false;
    ui::Popup* opened = popups_.open("Popups/PanelRound", [cb = std::move(cb)](ui::Popup& p) mutable {
        static_cast<PanelRound&>(p).playAni(std::move(cb));
    });
    Audio::Instance().playEffect(sounds::kRoundBanner);
    if (auto* banner = dynamic_cast<PanelRound*>(opened)) {
        banner_ = banner;
        banner->onGone = [this, banner] {
            if (banner_ == banner) banner_ = nullptr;
        };
    }
}

void BattleUi::showTips(const std::string& str) {
    popups_.open("Popups/PanelTips", [&str](ui::Popup& p) { static_cast<PanelTips&>(p).SetTips(str); });
}

void BattleUi::gameOver(bool win) {
    // The sting over the battle's music, which gives way to the result's cue.
    Audio::Instance().playEffect(win ? sounds::kVictory : sounds::kDefeat);
    Audio::Instance().playMusic(win ? "victory" : "defeat", 1200, false);
    popups_.open("Popups/PanelWin", [this, win](ui::Popup& p) {
        auto& panel = static_cast<PanelWin&>(p);
        panel._rewardTiLiNum = resultRewards.tiLi;
        panel._rewardGoldNum = resultRewards.gold;
        panel.onBack = onResultBack;
        panel.init(win);
    });
}

void BattleUi::showShop(WarBuilding* warBuilding, LevelMap* levelMap) {
    if (!warBuilding || !levelMap || levelMap->_panelShop) return;
    Audio::Instance().playEffect(sounds::kPanel);
    popups_.open(
        "Popups/PanelShop",
        [&](ui::Popup& p) {
            auto& shop = static_cast<PanelShop&>(p);
            shop._levelMap = levelMap;
            levelMap->_panelShop = &shop;
            shop.setShopType(warBuilding);
        },
        true);
}

}  // namespace gw
