// The dialogue file (data/task/dialogue.json): the lines the triggers' dialogues show, read
// with the data files' JSON reader, checked against the level's task file as check-data does,
// and walked as a dialogue panel walks them. The task file is read once; each input takes
// the place of the dialogue the scripting manager holds.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/JsonFile.h"
#include "scripting/TaskManager.h"

using namespace gw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    Resources::setDataDir(fuzz::sourceDataDir());
    if (const auto& err = TaskManager::Instance().loadStatus()) {
        std::fprintf(stderr, "%s\n", err->message().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& tm = TaskManager::Instance();
    auto parsed = parseJsonText(std::string(reinterpret_cast<const char*>(data), size), "dialogue.json");
    if (!parsed || !parsed->doc.is_object()) return 0;
    tm._dialogueJsonNode = std::move(parsed->doc);
    for (const LoadError& e : tm.checkAll()) (void)e.message();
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
    return 0;
}
