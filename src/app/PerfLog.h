// Frame times of a run of the game, for --perf: the CPU time of the main thread per frame
// (input, battle, drawing and showing the frame), the wall time of the frame's work without
// showing it, the time from the start of the program to the first frame, and the peak memory.
// Measured only; nothing in the game reads them.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gw {

class PerfLog {
public:
    PerfLog() : start_(std::chrono::steady_clock::now()) {}
    // CPU time the calling thread has used, in milliseconds.
    static double threadCpuMs();
    // A steady clock in milliseconds.
    static double nowMs();
    // One frame: its CPU time and the wall time of its work.
    void frame(double cpuMs, double workMs);
    // Writes the figures (median, 99th percentile, largest and mean per frame, frames over 16 ms,
    // first-frame time, peak memory) with the fields of `about` as JSON; false when the file
    // cannot be written.
    bool write(const std::string& path, nlohmann::json about) const;

private:
    static nlohmann::json stats(std::vector<double> v);
    std::chrono::steady_clock::time_point start_;
    double firstFrameMs_ = 0;
    std::vector<double> cpu_, work_;
};

}  // namespace gw
