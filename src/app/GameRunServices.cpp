// The game's outside services in the program: the ad service's application key kept in the
// stored settings (--ads-key stores it), the local services drawn on the screen in use (house
// cards, the store's sheet), their start with the loading screen (analytics, the ads with their
// first requests, the purchase listener of the main scene), and the sponsor panel of the level
// select with the notices of the purchases.
#include "app/GameRun.h"

#include "frontend/ServiceScreens.h"
#include "frontend/panels/BattlePopups.h"
#include "frontend/panels/PanelSelectLv.h"
#include "platform/AdService.h"
#include "platform/PlatformServices.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "services/AnalyticsManager.h"
#include "services/ISAdsManager.h"

namespace gw {

std::optional<int> GameRun::openServices() {
    if (!o_.adsKey.empty()) {
        if (!LocalAdService::validAppKey(o_.adsKey))
            return failRun("--ads-key: expected the 8 hexadecimal characters the ad service issued, not \"" +
                           o_.adsKey + "\"");
        Settings::Instance().setString(ISAdsManager::kAppKeySetting, o_.adsKey);
    }
    if (auto err = installServiceScreens(Resources::dataDir() + "/ui/houseads.json", [this] { return popupsInUse(); }))
        return failRun(err->message());
    IAPObserver::showTips = [this](const std::string& text) { showTipsInUse(text); };
    return std::nullopt;
}

void GameRun::startServices() {
    AnalyticsManager::instance();
    ISAdsManager::instance();
}

ui::Popups* GameRun::popupsInUse() {
    if (scene_ == Scene::Battle && ui_) return &ui_->popups();
    if (scene_ == Scene::World && world_) return &world_->popups();
    return nullptr;
}

void GameRun::showTipsInUse(const std::string& text) {
    if (scene_ == Scene::Battle && ui_) {
        ui_->showTips(text);
        return;
    }
    ui::Popups* popups = popupsInUse();
    if (!popups) return;
    // Over the world map's panels the notice stands on a darkened screen, so it reads at once.
    popups->open("Popups/PanelTips", [&text](ui::Popup& p) { static_cast<PanelTips&>(p).SetTips(text); }, true);
}

void GameRun::showSponsor() {
    if (world_ && world_->popups().currentPath() != "Popups/PanelSponsor")
        world_->popups().open("Popups/PanelSponsor", {}, true);
}

}  // namespace gw

namespace gw {

bool GameRun::houseCardShowing() {
    LocalAdService* ads = PlatformServices::localAds();
    return ads && ads->showing();
}

}  // namespace gw
