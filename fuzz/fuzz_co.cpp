// The CO table (data/config/co.json) that fills the heroes' gauges.
#include <cstdint>

#include "FuzzSupport.h"
#include "units/GameConfigManager.h"

using namespace gw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::scratch() / "co.json";
    fuzz::writeFile(path, data, size);
    // The table is local to the call, so entries read from one input cannot show up in the next.
    CoTable table;
    if (auto err = table.loadFile(path.string())) {
        (void)err->message();
        return 0;
    }
    // Numbers cast to the enums give 5 x 7 = 35 pairs, asked for whether or not the file had them.
    for (int co = 0; co <= 4; ++co)
        for (int action = 0; action <= 6; ++action)
            (void)table.getCo(static_cast<WarActorModel::COType>(co), static_cast<ActionType>(action));
    return 0;
}
