// The game's side of the purchase service: the product catalogue (one consumable, "sponsor",
// which only thanks the player), the store listener, and what the player is told. The main
// scene makes one when it starts; it configures the service and initialises it with itself as
// listener. Its state is static, so Buy can be called from any panel; buying before the store
// has answered does nothing.
//
// The notices ("感谢赞助!", "Purchase Failed") go through showTips, which the scene installs
// (none: a log line only).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/PurchaseService.h"

namespace gw {

class IAPObserver : public StoreListener {
public:
    static constexpr const char* kSponsor = "sponsor";

    IAPObserver();
    ~IAPObserver() override;
    IAPObserver(const IAPObserver&) = delete;
    IAPObserver& operator=(const IAPObserver&) = delete;

    // The products the store is configured with.
    static std::vector<ProductDefinition> catalogue();

    void OnInitializeFailed(InitializationFailureReason error) override;
    PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;
    void OnInitialized(StoreController* controller, ExtensionProvider* extensions) override;

    // Starts buying itemId once the store is up; before that, nothing.
    static void Buy(const std::string& itemId);
    // What a completed purchase grants: for "sponsor", the thank-you notice only.
    static void OnIAPCompleted(const Product& product);

    static bool initialized;
    static StoreController* controller;
    ExtensionProvider* extensions = nullptr;
    // Shows a notice on the screen in use (installed by the scene).
    static std::function<void(const std::string&)> showTips;
    // Forgets the static state and the notice hook (tests; the observer going away).
    static void resetState();

    // The notices as the player reads them.
    static std::string thanksText();
    static std::string failedText();
};

}  // namespace gw
