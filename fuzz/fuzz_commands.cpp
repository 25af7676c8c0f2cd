// Command files: a JSON array of unit commands in the online message format.
#include <cstdint>
#include <string>

#include "online/CommandMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = gw::parseCommandFile(text, "fuzz.json");
    if (!parsed) (void)parsed.error().message();
    return 0;
}
