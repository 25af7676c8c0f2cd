// Runs the headless runner as a program from tests: its exit status and everything it printed.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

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

// A path in the test's temporary folder.
inline std::string simTempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("gridwar_sim_" + name)).string();
}

}  // namespace gw::test
