// Task files (data/task/task.json): every level's triggers, their conditions and actions, read
// by the scripting manager, checked as check-data does and turned into each level's triggers.
#include <cstdint>

#include "FuzzSupport.h"
#include "scripting/TaskManager.h"

using namespace gw;

namespace {
fuzz::fs::path g_task;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    g_task = fuzz::useDataCopy() / "task" / "task.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(g_task, data, size);
    TaskManager::resetInstance();
    auto& tm = TaskManager::Instance();
    for (const LoadError& e : tm.checkAll()) (void)e.message();
    if (!tm.loadStatus()) {
        for (int level = 0; level <= 15; ++level) (void)tm.levelTrigger(level);
        (void)tm.GetMaxID("Trigger", true);
    }
    TaskManager::resetInstance();
    return 0;
}
