// Runs the headless runner as a program from tests: its exit status and everything it printed.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gw::test {

struct SimResult {
    int status = -1;
    std::string out;  // stdout and stderr together
};

inline SimResult runSim(const std::string& args) {
    std::string cmd = std::string(GRIDWAR_SIM_BIN) + " " + args + " 2>&1";
    SimResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A path in a temporary folder of this test process alone (suites running side by side on one
// machine share the temporary folder); the folder goes when the process ends.
inline std::string simTempPath(const std::string& name) {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::path(testing::TempDir()) / ("gridwar_sim_" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return (folder.path / name).string();
}

}  // namespace gw::test
