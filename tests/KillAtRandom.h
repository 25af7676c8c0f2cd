// Killing a writer process at a random moment, for the tests that show a file survives the game
// being killed (kill -9) while it writes: the writer runs in a forked child, says it is ready by
// one byte on a pipe, and is killed with SIGKILL after the given delay.
#pragma once

#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace gw::test {

// Runs writer(readyFd) in a child process (it must never return: it writes until killed),
// waits for its ready byte, lets it run for delayMicros and kills it; a failed assertion when
// the child did not start or ended by itself.
inline void forkWriterAndKill(const std::function<void(int readyFd)>& writer, useconds_t delayMicros) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        writer(pipeFds[1]);
        ::_exit(5);  // a writer that returned
    }
    ::close(pipeFds[1]);
    char ready = 0;
    const bool started = ::read(pipeFds[0], &ready, 1) == 1;
    ::close(pipeFds[0]);
    if (started) ::usleep(delayMicros);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started) << "the writer did not start (status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;
}

// Tells the parent the writer is about to write.
inline void writerReady(int readyFd) {
    const char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) ::_exit(4);
}

// kills times over: runs the writer, kills it after a random delay of 0 to maxDelayMicros
// (drawn from seed), then check(kill, gotOn) looks at what it left and sets gotOn when the
// writer got on since the kill before; stops at the first fatal failure. On a busy machine, where the delay is
// too short for the writer to finish a write, the longest delay doubles (up to a quarter of a
// second) after two kills in a row that found nothing new, so the kills keep landing among the
// writes rather than all before the first.
inline void killRepeatedly(int kills, unsigned seed, int maxDelayMicros, const std::function<void(int readyFd)>& writer,
                           const std::function<void(int kill, bool& gotOn)>& check) {
    std::mt19937 rng(seed);
    int unchangedInARow = 0;
    for (int kill = 0; kill < kills; ++kill) {
        std::uniform_int_distribution<int> delayMicros(0, maxDelayMicros);
        forkWriterAndKill(writer, static_cast<useconds_t>(delayMicros(rng)));
        if (::testing::Test::HasFatalFailure()) return;
        bool gotOn = false;
        check(kill, gotOn);
        if (::testing::Test::HasFatalFailure()) return;
        unchangedInARow = gotOn ? 0 : unchangedInARow + 1;
        if (unchangedInARow >= 2 && maxDelayMicros < 250000) {
            maxDelayMicros *= 2;
            unchangedInARow = 0;
        }
    }
}

}  // namespace gw::test
