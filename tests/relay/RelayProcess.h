// The relay program as a test starts it: on a free port of 127.0.0.1 (or the one given), with the given options,
// its log kept in a temporary file; stopped (SIGTERM, SIGKILL after five seconds) when the
// object goes. Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gw::test {

class RelayProcess {
public:
    explicit RelayProcess(std::vector<std::string> options = {}, uint16_t port = 0) {
        static int count = 0;
        logPath_ = std::filesystem::temp_directory_path() /
                   ("gridwar-relay-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".log");
        std::vector<std::string> args = {GRIDWAR_RELAY_BIN, "--bind", "127.0.0.1", "--port", std::to_string(port)};
        args.insert(args.end(), options.begin(), options.end());
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            const int log = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) ::dup2(log, 2);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // Reads until "listening on PORT", for at most ten seconds.
        std::string seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char chunk[128];
            const ssize_t n = ::read(out[0], chunk, sizeof chunk);
            if (n <= 0) break;
            seen.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        if (seen.rfind("listening on ", 0) == 0) port_ = static_cast<uint16_t>(std::stoi(seen.substr(13)));
    }
    ~RelayProcess() {
        stop();
        std::error_code ignored;
        std::filesystem::remove(logPath_, ignored);
    }

    uint16_t port() const { return port_; }

    // Stops it with SIGTERM (SIGKILL after five seconds); its exit status, or -1 when killed.
    int stop() {
        if (pid_ <= 0) return status_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return status_ = -1;
    }

    // Ends it as a crash would (SIGKILL): no goodbye to anyone.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        status_ = -1;
    }

    // Whether the log gets the text within the given time (its lines come as events happen).
    bool waitForLog(const std::string& text, std::chrono::milliseconds within) const {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string log() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    int status_ = -1;
    std::filesystem::path logPath_;
};

}  // namespace gw::test
