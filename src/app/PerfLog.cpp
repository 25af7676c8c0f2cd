/*
 * Gathers two samples per frame, CPU time and work time, and sums them up as JSON when asked.
 * frame() appends to both lists together, so they keep the same length and either one's size is
 * the frame count. write() puts the totals beside the caller's fields and leaves the per-list
 * figures to stats().
 */
#include "app/PerfLog.h"

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <fstream>

namespace gw {

// Covers only the calling thread, so both readings of a difference must come from the same thread.
double PerfLog::threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double PerfLog::nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PerfLog::frame(double cpuMs, double workMs) {
    // Empty samples mark the first call, so this must run before the push below.
    if (cpu_.empty())
        firstFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    cpu_.push_back(cpuMs);
    work_.push_back(workMs);
}

bool PerfLog::write(const std::string& path, nlohmann::json about) const {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    about["frames"] = cpu_.size();
    about["startToFirstFrameMs"] = firstFrameMs_;
    about["peakRssKiB"] = u.ru_maxrss;
    about["cpuMsPerFrame"] = stats(cpu_);
    about["workMsPerFrame"] = stats(work_);
    about["framesOver8ms"] = std::count_if(cpu_.begin(), cpu_.end(), [](double v) { return v > 8.0; });
    about["framesOver16ms"] = std::count_if(cpu_.begin(), cpu_.end(), [](double v) { return v > 16.0; });
    std::ofstream out(path);
    out << about.dump(2) << "\n";
    return static_cast<bool>(out);
}

// The copy lets the sort leave the recorded order alone. With 10 samples the median is index 5 and
// p99 is index 9 (9.9 cut down).
nlohmann::json PerfLog::stats(std::vector<double> v) {
    if (v.empty()) return nlohmann::json::object();
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    double sum = 0;
    for (double x : v) sum += x;
    return {{"median", at(0.5)}, {"p99", at(0.99)}, {"max", v.back()}, {"mean", sum / static_cast<double>(v.size())}};
}

}  // namespace gw
