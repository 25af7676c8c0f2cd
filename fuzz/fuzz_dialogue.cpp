// The dialogue file (data/task/dialogue.json): the lines the triggers' dialogues show, checked
// against the task file and then walked as a dialogue panel walks them.
#include <cstdint>

#include "FuzzSupport.h"
#include "scripting/TaskManager.h"

using namespace gw;

namespace {
fuzz::fs::path g_dialogue;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    g_dialogue = fuzz::useDataCopy() / "task" / "dialogue.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(g_dialogue, data, size);
    TaskManager::resetInstance();
    auto& tm = TaskManager::Instance();
    for (const LoadError& e : tm.checkAll()) (void)e.message();
    if (!tm.loadStatus()) {
        // Each line as a panel shows it, then the lines that follow it (a loop ends the walk).
        for (int first = 1; first <= 64; ++first) {
            int id = first;
            for (int step = 0; id != 0 && step < 64; ++step) {
                (void)tm.getTaskText(id);
                (void)tm.getTextImgName(id);
                (void)tm.getPosType(id);
                id = tm.getNextTextId(id);
            }
        }
    }
    TaskManager::resetInstance();
    return 0;
}
