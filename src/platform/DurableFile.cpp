/*
 * Builds the new content under a temporary name and renames it over the target only once it is
 * written, synced and closed. The first step that fails decides the error text, and the steps that
 * depend on it are skipped. A successful replacement ends by running the installed hook.
 */
#include "platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace gw {

namespace {
void (*g_durableHook)() = nullptr;
}  // namespace

void durablyWritten() {
    if (g_durableHook) g_durableHook();
}

void setDurableWriteHook(void (*hook)()) { g_durableHook = hook; }

bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal can interrupt a write before any byte went out, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> replaceFileDurably(const std::string& path, std::string_view text) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // Taken before close and unlink can overwrite errno.
    std::string why = ok ? "" : std::strerror(errno);
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return why;
    }
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare name such as "a.json" has an empty parent, meaning the current folder.
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    durablyWritten();
    return std::nullopt;
}

}  // namespace gw
