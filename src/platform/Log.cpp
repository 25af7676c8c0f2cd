/*
 * Sends the lines of all three levels through write, which stores a line if a capture is running
 * and only then decides on printing. Verbose and quiet therefore change what reaches stderr, not
 * what a capture holds.
 */
#include "platform/Log.h"

#include <cstdio>

namespace gw {
namespace {
bool g_verbose = false;
bool g_quiet = false;
bool g_capturing = false;
std::vector<Log::Line> g_lines;
}  // namespace

void Log::info(const std::string& text) { write(Level::Plain, text); }
void Log::warning(const std::string& text) { write(Level::Warning, text); }
void Log::error(const std::string& text) { write(Level::Error, text); }
void Log::setVerbose(bool on) { g_verbose = on; }
void Log::setQuiet(bool on) { g_quiet = on; }

void Log::startCapture() {
    g_lines.clear();
    g_capturing = true;
}

std::vector<Log::Line> Log::stopCapture() {
    g_capturing = false;
    // The kept lines move to the caller, so captured() and capturedContains() are of use before
    // this call, not after it.
    return std::move(g_lines);
}

const std::vector<Log::Line>& Log::captured() { return g_lines; }

bool Log::capturedContains(const std::string& text) {
    for (const auto& l : g_lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::write(Level level, const std::string& text) {
    if (g_capturing) g_lines.push_back({level, text});
    if (level == Level::Plain) {
        if (g_verbose) std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    if (g_quiet) return;
    std::fprintf(stderr, "%s%s\n", level == Level::Error ? "error: " : "warning: ", text.c_str());
}

}  // namespace gw
