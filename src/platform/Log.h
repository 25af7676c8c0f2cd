// The engine's log: plain, warning and error lines. Lines go to stderr (errors and
// warnings) or nowhere (plain lines, unless verbose), and tests can capture every line.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gw {

class Log {
public:
    enum class Level { Plain, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void info(const std::string& text);
    static void warning(const std::string& text);
    static void error(const std::string& text);

    // Plain lines are printed too (off by default: the rules log a lot).
    static void setVerbose(bool on);
    // Errors and warnings are not printed to stderr (tests that expect them).
    static void setQuiet(bool on);

    // Starts keeping every line in memory until stopCapture(); returns what was kept.
    static void startCapture();
    static std::vector<Line> stopCapture();
    static const std::vector<Line>& captured();
    // True when a captured line contains the given text.
    static bool capturedContains(const std::string& text);

private:
    static void write(Level level, const std::string& text);
};

}  // namespace gw
