// An art folder in a temporary place for the picture tests: atlases of empty files named by a
// manifest. The test starts from a fresh process state and ends with one (the art folder the
// program finds, no atlas of the temporary folder kept).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/ProcessState.h"

namespace gw::test {

struct TempArt {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gridwar-art-" + std::to_string(::getpid()));
    TempArt() {
        resetProcessState();
        std::filesystem::remove_all(dir);
    }
    ~TempArt() {
        std::filesystem::remove_all(dir);
        resetProcessState();
    }
    TempArt(const TempArt&) = delete;
    TempArt& operator=(const TempArt&) = delete;
    void atlas(const std::string& name, const std::string& manifest, std::initializer_list<const char*> files) {
        std::filesystem::create_directories(dir / name);
        std::ofstream(dir / name / "manifest.txt") << manifest;
        for (const char* f : files) std::ofstream(dir / name / f) << "";
    }
};

}  // namespace gw::test
