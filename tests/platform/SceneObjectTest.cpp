// The end-of-frame sweep of the scene: whatever was marked destroyed goes, with everything under
// it, and nothing else, however objects were destroyed, moved or added between sweeps.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "platform/SceneObject.h"

namespace gw {
namespace {

// An object that knows whether it still exists.
struct Tracked : SceneObject {
    explicit Tracked(std::set<const SceneObject*>& alive) : alive_(alive) { alive_.insert(this); }
    ~Tracked() override { alive_.erase(this); }
    std::set<const SceneObject*>& alive_;
};

bool underDestroyed(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->isDestroyed()) return true;
    return false;
}

void collectAll(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    for (const auto& c : o->children()) collectAll(c.get(), out);
}

TEST(SceneObjectTest, TheSweepTakesExactlyWhatWasDestroyedWhateverHappenedBetweenSweeps) {
    std::mt19937 rng(1234);
    std::set<const SceneObject*> alive;
    SceneObject root("root");
    std::vector<SceneObject*> all;
    for (int i = 0; i < 40; ++i) root.createChild<Tracked>(alive);
    for (int step = 0; step < 3000; ++step) {
        all.clear();
        collectAll(&root, all);
        SceneObject* pick = all[rng() % all.size()];
        switch (rng() % 6) {
            case 0:
            case 1: pick->createChild<Tracked>(alive); break;
            case 2:
                if (pick != &root) pick->destroy();
                break;
            case 3: {  // moves under another object that is not below it
                SceneObject* to = all[rng() % all.size()];
                bool below = false;
                for (SceneObject* o = to; o; o = o->parent()) below = below || o == pick;
                if (pick != &root && !below) pick->setParent(to);
                break;
            }
            case 4:
                if (pick != &root && rng() % 4 == 0) SceneObject::RemoveAllChildren(*pick, false);
                break;
            default: {
                std::set<const SceneObject*> expected;
                for (SceneObject* o : all)
                    if (o != &root && !underDestroyed(o)) expected.insert(o);
                SceneObject::sweepDestroyed(root);
                ASSERT_EQ(alive, expected) << "step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace gw
