/*
 * Connects the local ad service and the local store to popups on the current screen. Installing
 * loads the house cards into the shared HouseAds instance first, then copies ids and timings to
 * the services and sets their callbacks. Those callbacks ask popupsInUse on every request, so they
 * follow a change of screen, and return false when nothing can be shown. A service that is absent
 * is skipped.
 */
#include "frontend/ServiceScreens.h"

#include "frontend/HouseAds.h"
#include "frontend/panels/ServicePanels.h"
#include "platform/I18n.h"
#include "platform/PlatformServices.h"

namespace gw {

namespace {
// The banner along the bottom of the canvas the popups open on; an empty card takes it away.
bool showBanner(ui::Popups* popups, const std::string& cardId) {
    if (!popups) return false;
    ui::Widget& root = popups->canvas().safeRoot();
    // The old banner goes before the new card is looked up, so two never stack. An unknown id
    // therefore also removes it, but returns false, whereas an empty id counts as success.
    if (ui::Widget* old = root.find(HouseBanner::kName)) (void)old->parent()->release(old);
    const HouseCard* card = HouseAds::Instance().find(cardId);
    if (!card) return cardId.empty();
    root.add<HouseBanner>().setData(*card);
    return true;
}
}  // namespace

LoadStatus installServiceScreens(const std::string& path, std::function<ui::Popups*()> popupsInUse) {
    auto loaded = HouseAds::load(path);
    if (!loaded) return loaded.error();
    // The shared cards are replaced only after a successful load; a failure returns earlier,
    // leaving cards and callbacks as they were.
    HouseAds::Instance() = loaded.value();
    if (LocalAdService* ads = PlatformServices::localAds()) {
        ads->inventory = HouseAds::Instance().ids();
        ads->loadSeconds = HouseAds::Instance().loadSeconds;
        ads->present = [popupsInUse](const LocalAdService::Showing& s) {
            ui::Popups* popups = popupsInUse ? popupsInUse() : nullptr;
            if (s.format == LocalAdService::Format::Banner) return showBanner(popups, s.cardId);
            const HouseCard* card = HouseAds::Instance().find(s.cardId);
            if (!popups || !card || !popups->known("Popups/PanelHouseAd")) return false;
            const bool rewarded = s.format == LocalAdService::Format::RewardedVideo;
            ui::Popup* opened = popups->open(
                "Popups/PanelHouseAd",
                [&](ui::Popup& p) {
                    static_cast<PanelHouseAd&>(p).setData(*card, rewarded, HouseAds::Instance().rewardSeconds, s.closed);
                },
                true);
            // Like an ad of the platform, the card covers whatever the game opens after it.
            if (opened) popups->keepOnTop(opened);
            return opened != nullptr;
        };
    }
    if (LocalStore* store = PlatformServices::localStore()) {
        store->answerSeconds = HouseAds::Instance().storeSeconds;
        store->confirm = [popupsInUse](const Product& product, std::function<void(bool)> answer) {
            ui::Popups* popups = popupsInUse ? popupsInUse() : nullptr;
            if (!popups || !popups->known("Popups/PanelStoreConfirm")) return false;
            const std::string id = product.definition.id;
            ui::Popup* opened = popups->open(
                "Popups/PanelStoreConfirm",
                [&](ui::Popup& p) {
                    // A product without a translated name shows its id.
                    static_cast<PanelStoreConfirm&>(p).setData(I18n::Instance().trOr("ui.product." + id, id), answer);
                },
                true);
            return opened != nullptr;
        };
    }
    return std::nullopt;
}

void removeServiceScreens() {
    // Only the display callbacks are cleared; the inventory and timings stay in the services.
    if (LocalAdService* ads = PlatformServices::localAds()) ads->present = nullptr;
    if (LocalStore* store = PlatformServices::localStore()) store->confirm = nullptr;
}

}  // namespace gw
