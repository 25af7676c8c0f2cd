// What the fuzz targets share: a scratch folder of their own (removed at exit), a copy of the
// data folder that a target may change one file of, and writing the input where a reader
// that takes a path finds it. The error lines the readers log are kept off the terminal.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace gw::fuzz {

namespace fs = std::filesystem;

inline const std::string& sourceDataDir() {
    static const std::string dir = GRIDWAR_DATA_DIR;
    return dir;
}

inline const std::string& fixturesDir() {
    static const std::string dir = GRIDWAR_FIXTURES_DIR;
    return dir;
}

// This process's scratch folder: in memory (/dev/shm) where there is one, since every input is
// written to a file and a disk would make that the slow part; else under $TMPDIR or /tmp.
inline const fs::path& scratch() {
    static const fs::path dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        if (::access("/dev/shm", W_OK | X_OK) == 0) base = "/dev/shm";
        std::string pattern = base + "/gridwar-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

inline void writeFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A copy of the data folder in the scratch folder, made the current data folder.
inline fs::path useDataCopy() {
    fs::path copy = scratch() / "data";
    fs::copy(sourceDataDir(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Resources::setDataDir(copy.string());
    return copy;
}

// GRIDWAR_FUZZ_LOG=1 shows them (when reproducing a crash).
inline void quiet() {
    const char* show = std::getenv("GRIDWAR_FUZZ_LOG");
    Log::setQuiet(!(show && *show == '1'));
}

}  // namespace gw::fuzz
