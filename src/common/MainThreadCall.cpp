/*
 * Other threads append calls to a locked list and runPending takes them off; an atomic count
 * mirrors the list's size, so a frame with nothing waiting returns without locking.
 */
#include "common/MainThreadCall.h"

#include <utility>

namespace gw {

MainThreadCall& MainThreadCall::Instance() {
    static MainThreadCall instance;
    return instance;
}

void MainThreadCall::post(std::function<void()> call) {
    std::lock_guard<std::mutex> guard(_lock);
    _pending.push_back(std::move(call));
    _count.store(static_cast<int>(_pending.size()));
}

int MainThreadCall::runPending() {
    if (_count.load() == 0) return 0;
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Swapped out so the lock is free while calls run; one that posts again would otherwise
        // deadlock.
        calls.swap(_pending);
        _count.store(0);
    }
    for (auto& call : calls) call();
    return static_cast<int>(calls.size());
}

void MainThreadCall::clear() {
    std::lock_guard<std::mutex> guard(_lock);
    _pending.clear();
    _count.store(0);
}

}  // namespace gw
