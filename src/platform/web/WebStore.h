// The save folder in a browser: the page mounts it on IndexedDB (Emscripten's IDBFS) and reads
// it back before the game starts (web/pre.js); this copies it into IndexedDB after every file
// the game makes durable, so the progression and the battle log outlive a reload or a closed tab.
#pragma once

namespace gw {

// Installs the copy after each durable write.
void installWebStore();

}  // namespace gw
