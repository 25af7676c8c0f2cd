// Level files (TMX): the map, its tilesets, layers, objects and properties, built into the
// battle map and started as a battle on a map without level scripting.
#include <cstdint>

#include "FuzzSupport.h"
#include "session/BattleSession.h"

using namespace gw;

namespace {
fuzz::fs::path g_map;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    Resources::setDataDir(fuzz::sourceDataDir());
    if (auto err = BattleSession::loadConfiguration()) {
        std::fprintf(stderr, "%s\n", err->message().c_str());
        std::abort();
    }
    // The tilesets the level files and the test maps name sit beside the input.
    const fuzz::fs::path maps = fuzz::scratch() / "maps";
    fuzz::fs::create_directories(maps);
    for (const fuzz::fs::path& tsx : {fuzz::fs::path(fuzz::sourceDataDir()) / "maps" / "terrain.tsx",
                                      fuzz::fs::path(fuzz::fixturesDir()) / "maps" / "small.tsx"})
        fuzz::fs::copy_file(tsx, maps / tsx.filename(), fuzz::fs::copy_options::overwrite_existing);
    g_map = maps / "fuzz.tmx";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(g_map, data, size);
    BattleSession session;
    if (auto err = session.open(g_map.string(), BattleSession::Options{})) (void)err->message();
    return 0;
}
