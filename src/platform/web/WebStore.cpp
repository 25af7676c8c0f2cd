#include "platform/web/WebStore.h"

#include <emscripten/emscripten.h>

#include "platform/DurableFile.h"

// One copy at a time: writes that come while one runs are taken by one more copy after it.
EM_JS(void, gw_store_flush, (), {
    const s = Module.gwStore || (Module.gwStore = { running: false, again: false, done: 0 });
    if (s.running) { s.again = true; return; }
    s.running = true;
    FS.syncfs(false, function(err) {
        s.running = false;
        if (err) console.warn("gridwar: the save folder could not be stored: " + err);
        else s.done++;
        if (s.again) { s.again = false; _gw_store_flush_again(); }
    });
});

namespace gw {

void installWebStore() { setDurableWriteHook([] { gw_store_flush(); }); }

}  // namespace gw

extern "C" __attribute__((used, visibility("default"))) void gw_store_flush_again() { gw_store_flush(); }
