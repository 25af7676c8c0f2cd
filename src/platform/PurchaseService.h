// The in-app purchase service the game reaches through a small interface, shaped like a store
// SDK: the game configures it with its product catalogue and a store listener, the service
// answers with OnInitialized (handing over its store controller and extensions) or
// OnInitializeFailed; a purchase started through the controller ends in ProcessPurchase (the
// listener says whether it is complete, so a consumable can be bought again) or in
// OnPurchaseFailed with the reason. Every answer comes later, on the game clock, never inside
// the call that asked.
//
// LocalStore is the store the game ships with: it keeps the catalogue on the device, charges
// nothing and sends nothing anywhere. A purchase asks the player to confirm through the
// confirm hook (the screens draw the sheet); without one, it goes through at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Scheduler.h"

namespace gw {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    // The product's id in each store ("GooglePlay", "MacAppStore").
    std::map<std::string, std::string> storeIds;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = true;
    std::string receipt;  // set once bought
};

struct PurchaseEventArgs {
    Product purchasedProduct;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* reasonName(InitializationFailureReason reason);
const char* reasonName(PurchaseFailureReason reason);

// What the game holds once the store is up: the products, and the way to buy one.
class StoreController {
public:
    virtual ~StoreController() = default;
    virtual const std::vector<Product>& products() const = 0;
    virtual void initiatePurchase(const std::string& productId) = 0;
    // Finishes a purchase the listener left pending.
    virtual void confirmPendingPurchase(const std::string& productId) = 0;
};

// The store's extras (restoring purchases on some stores); the local store has none.
class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(StoreController* controller, ExtensionProvider* extensions) = 0;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Starts the store with the catalogue; the listener hears how it went. The listener must
    // stay until the service goes or detach() is called.
    virtual void initialize(StoreListener* listener, const std::vector<ProductDefinition>& catalogue) = 0;
    // The listener is going: nothing more is reported to it.
    virtual void detach(StoreListener* listener) = 0;
};

class LocalStore : public PurchaseService, public StoreController, public ExtensionProvider {
public:
    LocalStore() = default;
    ~LocalStore() override;

    // Game seconds before the store answers (initialising, finishing a purchase).
    float answerSeconds = 0.5f;
    // Asks the player to confirm buying the product; the sheet calls answer(true) to buy,
    // answer(false) to cancel. Returns false when there is no screen to ask on (the purchase
    // fails as unavailable). None: every purchase goes through without asking.
    std::function<bool(const Product& product, std::function<void(bool approved)> answer)> confirm;

    void initialize(StoreListener* listener, const std::vector<ProductDefinition>& catalogue) override;
    void detach(StoreListener* listener) override;
    const std::vector<Product>& products() const override { return products_; }
    void initiatePurchase(const std::string& productId) override;
    void confirmPendingPurchase(const std::string& productId) override;

    // A purchase waits for the player's answer or the store's.
    bool busy() const { return busy_; }
    // Purchases that the listener left pending.
    const std::vector<std::string>& pending() const { return pending_; }
    // Purchases completed since the store was made.
    int completedCount() const { return completed_; }

private:
    Product* find(const std::string& productId);
    void later(std::function<void()> fn);
    void fail(const Product& product, PurchaseFailureReason reason);

    StoreListener* listener_ = nullptr;
    std::vector<Product> products_;
    std::vector<std::string> pending_;
    bool busy_ = false;
    int completed_ = 0;
    int receipts_ = 0;
    std::vector<Scheduler::Handle> calls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gw
