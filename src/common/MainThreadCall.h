// The main-thread call queue: other threads (the network's) hand work to the game here, and the
// main loop runs it once a frame, in arrival order, so game state is only ever touched on the
// main thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace gw {

class MainThreadCall {
public:
    static MainThreadCall& Instance();

    // Queues a call for the main thread (any thread).
    void post(std::function<void()> call);
    // Runs every pending call in arrival order (the main thread, once a frame). Calls posted
    // while these run wait for the next frame. Returns how many ran.
    int runPending();
    // Calls waiting to run.
    int count() const { return _count.load(); }
    // Forgets every pending call (tests; the end of the process).
    void clear();

private:
    std::mutex _lock;
    std::vector<std::function<void()>> _pending;
    std::atomic<int> _count{0};
};

}  // namespace gw
