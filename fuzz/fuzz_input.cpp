// Input scripts of the game program (--input FILE.json): timed taps, drags, pinches, button
// presses, screenshots and dumps.
#include <cstdint>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto script = gw::parseInputScript(text, "fuzz.json");
    if (script)
        (void)script->lastFrame();
    else
        (void)script.error().message();
    return 0;
}
