// Animation controller files (data/animations/*.json): clips, frame moments, events, states.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/AnimationController.h"

using namespace gw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader takes a path, so each input overwrites the same file in the scratch folder.
    const auto path = fuzz::scratch() / "Race1_Fuzz.json";
    fuzz::writeFile(path, data, size);
    auto loaded = loadAnimationController(path.string());
    if (!loaded) {
        (void)loaded.error().message();
        return 0;
    }
    const AnimationController& c = **loaded;
    for (const auto& [state, position] : c.states) (void)c.clip(c.stateClip(state));
    for (int attack = 4; attack <= 7; ++attack) (void)c.clip(c.attackClip(attack));
    // The range runs from -1 to clipCount() inclusive, so the lookup is also tried just outside 0
    // to clipCount() - 1.
    for (int i = -1; i <= c.clipCount(); ++i) (void)c.clipNamed(i, "loop");
    return 0;
}
