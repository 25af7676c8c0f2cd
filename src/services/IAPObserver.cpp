/*
 * Connects the purchase service to the game: the constructor registers the observer together with
 * the product catalogue, the store's answer fills the static controller, and Buy() starts
 * purchases through it. Results come back as listener calls, which end in the log and in notices
 * to the player. The controller state is shared by all observers, so current records which of them
 * may clear it.
 */
#include "services/IAPObserver.h"

#include "platform/I18n.h"
#include "platform/Log.h"
#include "platform/PlatformServices.h"

namespace gw {

bool IAPObserver::initialized = false;
StoreController* IAPObserver::controller = nullptr;
std::function<void(const std::string&)> IAPObserver::showTips;

namespace {
IAPObserver* current = nullptr;  // the observer the store reports to

void notice(const std::string& text) {
    if (IAPObserver::showTips)
        IAPObserver::showTips(text);
    else
        Log::info("notice: " + text);
}
}  // namespace

std::vector<ProductDefinition> IAPObserver::catalogue() {
    return {ProductDefinition{kSponsor, ProductType::Consumable, {{"GooglePlay", kSponsor}, {"MacAppStore", kSponsor}}}};
}

IAPObserver::IAPObserver() {
    current = this;
    PlatformServices::store().initialize(this, catalogue());
}

IAPObserver::~IAPObserver() {
    // The store was handed this pointer by the constructor, so it has to be detached before the
    // object goes.
    PlatformServices::store().detach(this);
    // A later observer takes over current, and an older one then leaves the shared state alone:
    // with A made first and B second, destroying A keeps the controller that Buy() uses for B.
    if (current == this) {
        current = nullptr;
        initialized = false;
        controller = nullptr;
    }
}

void IAPObserver::resetState() {
    initialized = false;
    controller = nullptr;
    showTips = nullptr;
}

std::string IAPObserver::thanksText() { return I18n::Instance().trOr("ui.iap.thanks", "感谢赞助!"); }
std::string IAPObserver::failedText() { return I18n::Instance().trOr("ui.iap.failed", "Purchase Failed"); }

void IAPObserver::OnInitialized(StoreController* c, ExtensionProvider* e) {
    initialized = true;
    controller = c;
    extensions = e;
    Log::info("IAPObserver IAP init success!!");
}

void IAPObserver::OnInitializeFailed(InitializationFailureReason error) {
    Log::info(std::string("IAPObserver IAP init failed!! ") + reasonName(error));
}

void IAPObserver::Buy(const std::string& itemId) {
    if (!initialized || !controller) return;
    controller->initiatePurchase(itemId);
}

PurchaseProcessingResult IAPObserver::ProcessPurchase(const PurchaseEventArgs& e) {
    OnIAPCompleted(e.purchasedProduct);
    // Complete is the answer for any product id, also one other than kSponsor, which is only
    // logged.
    return PurchaseProcessingResult::Complete;
}

void IAPObserver::OnIAPCompleted(const Product& product) {
    Log::info("IAPObserver OnIAPCompleted:" + product.definition.id);
    Log::info("IAPObserver success！！！");
    if (product.definition.id == kSponsor) notice(thanksText());
}

void IAPObserver::OnPurchaseFailed(const Product&, PurchaseFailureReason reason) {
    Log::info(std::string("IAPObserver Purchase Failed!!") + " (" + reasonName(reason) + ")");
    notice(failedText());
}

}  // namespace gw
