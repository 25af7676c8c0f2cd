// What the test program sets up once, as every program of the game does before its first
// battle: the computer opponent as the driver of the sides nobody plays by hand. And a
// temporary folder of its own: the tests write files under fixed names in the temporary folder,
// and two runs of the suite on one machine (two checkouts, or CI beside a developer) must not
// write over or delete each other's files. The folder goes when the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "session/SideDrivers.h"

namespace {
[[maybe_unused]] const bool g_sideDrivers = (gw::installSideDrivers(), true);

const pid_t g_owner = ::getpid();
std::string g_tempDir;

void removeTempDir() {
    if (::getpid() != g_owner || g_tempDir.empty()) return;  // a forked child leaves it alone
    std::error_code ec;
    std::filesystem::remove_all(g_tempDir, ec);
}

[[maybe_unused]] const bool g_ownTemp = [] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    const std::filesystem::path dir = base / ("gridwar-tests-" + std::to_string(g_owner));
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    g_tempDir = dir.string();
    ::setenv("TMPDIR", g_tempDir.c_str(), 1);
    ::setenv("TEST_TMPDIR", g_tempDir.c_str(), 1);
    std::atexit(removeTempDir);
    return true;
}();
}  // namespace
