/*
 * Runs a make-believe store whose every answer to the listener goes through later(), which delays
 * it by answerSeconds on the scheduler. A purchase passes the availability and busy checks, then
 * the confirm hook, then a delayed step that hands the listener a receipt or a failure.
 * Initialization must come first, since it fills the product list that purchases are looked up in.
 */
#include "platform/PurchaseService.h"

#include <algorithm>

namespace gw {

const char* reasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

const char* reasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

// Clearing the flag covers answer callbacks that a confirm sheet may still hold; cancelling covers
// the calls already scheduled.
LocalStore::~LocalStore() {
    *alive_ = false;
    for (Scheduler::Handle h : calls_) Scheduler::Instance().cancel(h);
}

void LocalStore::later(std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    // Handles that are no longer pending are dropped first, so the list does not grow with each
    // answer.
    std::erase_if(calls_, [](Scheduler::Handle h) { return !Scheduler::Instance().pending(h); });
    calls_.push_back(Scheduler::Instance().delayCall(answerSeconds, [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    }));
}

void LocalStore::initialize(StoreListener* listener, const std::vector<ProductDefinition>& catalogue) {
    listener_ = listener;
    products_.clear();
    for (const ProductDefinition& d : catalogue) products_.push_back(Product{d, true, ""});
    later([this, listener] {
        // A listener detached or replaced during the delay gets no answer.
        if (listener_ != listener || !listener_) return;
        if (products_.empty())
            listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        else
            listener_->OnInitialized(this, this);
    });
}

void LocalStore::detach(StoreListener* listener) {
    if (listener_ == listener) listener_ = nullptr;
}

Product* LocalStore::find(const std::string& productId) {
    auto it = std::find_if(products_.begin(), products_.end(),
                           [&](const Product& p) { return p.definition.id == productId; });
    return it == products_.end() ? nullptr : &*it;
}

// The product is captured by value, because the catalogue may be rebuilt before the delayed call
// runs.
void LocalStore::fail(const Product& product, PurchaseFailureReason reason) {
    later([this, product, reason] {
        if (listener_) listener_->OnPurchaseFailed(product, reason);
    });
}

void LocalStore::initiatePurchase(const std::string& productId) {
    Product* product = find(productId);
    if (!product || !product->availableToPurchase) {
        // An id missing from the catalogue is reported through a blank product carrying just that
        // id.
        Product unknown;
        unknown.definition.id = productId;
        fail(product ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // One purchase runs at a time, whatever the product; a product left pending blocks only
    // itself.
    if (busy_ || std::count(pending_.begin(), pending_.end(), productId) > 0) {
        fail(*product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    busy_ = true;
    std::weak_ptr<bool> alive = alive_;
    // The answered flag is shared by all copies of this callback, so only the first answer counts:
    // true followed by false still buys.
    auto answer = [this, alive, productId, answered = std::make_shared<bool>(false)](bool approved) {
        if (alive.expired() || !*alive.lock() || *answered) return;
        *answered = true;
        later([this, productId, approved] {
            // The store stays busy until this delayed step, not just until the player answers. The
            // product is looked up again since the list may have changed meanwhile.
            busy_ = false;
            Product* p = find(productId);
            if (!p || !listener_) return;
            if (!approved) {
                listener_->OnPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
                return;
            }
            Product bought = *p;
            // Numbers rise by one per approved purchase, pending ones included: "local-1", then
            // "local-2".
            bought.receipt = "local-" + std::to_string(++receipts_);
            if (listener_->ProcessPurchase(PurchaseEventArgs{bought}) == PurchaseProcessingResult::Complete)
                ++completed_;
            else
                pending_.push_back(productId);
        });
    };
    if (!confirm) {
        answer(true);
        return;
    }
    if (!confirm(*product, answer)) {
        busy_ = false;
        fail(*product, PurchaseFailureReason::PurchasingUnavailable);
    }
}

// An id that is not pending is ignored, so confirming twice counts once. An id becomes pending
// only after ProcessPurchase returns, so confirming from inside it has no effect.
void LocalStore::confirmPendingPurchase(const std::string& productId) {
    auto it = std::find(pending_.begin(), pending_.end(), productId);
    if (it == pending_.end()) return;
    pending_.erase(it);
    ++completed_;
}

}  // namespace gw
