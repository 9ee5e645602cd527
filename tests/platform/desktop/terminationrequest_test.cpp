// The termination signals: the first is a request taken once, the second ends the process.
#include "platform/desktop/terminationrequest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// A signal sent to the process is taken by the watching thread a moment later: up to 10 s.
constexpr int kWaitSteps = 1000;

bool AwaitRequest()
{
    for (int i = 0; i < kWaitSteps; ++i, usleep(10000))
        if (TakeTerminationRequest())
            return true;
    return false;
}

void SignalTwice(int signal)
{
    InstallTerminationRequest();
    kill(getpid(), signal);
    if (!AwaitRequest())
        std::exit(1);
    kill(getpid(), signal);
    usleep(kWaitSteps * 10000);
    // Only reached when the second signal was taken for a request too.
    std::exit(0);
}
} // namespace

// Once taken, the request is still known: the close it made asks nobody. One thread, named for
// a look at the process, takes the signals, however often the request is installed.
TEST(TerminationRequest, TheFirstSignalIsARequestTakenOnce)
{
    InstallTerminationRequest();
    InstallTerminationRequest();
    int watching = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        watching += name == "SignalWatch";
    }
    EXPECT_EQ(watching, 1);
    // Blocked in every thread: these three, no other.
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    for (int signal = 1; signal < 65; ++signal)
        EXPECT_EQ(sigismember(&blocked, signal), signal == SIGTERM || signal == SIGINT || signal == SIGHUP) << signal;
    EXPECT_FALSE(TakeTerminationRequest());
    EXPECT_FALSE(TerminationRequested());
    kill(getpid(), SIGHUP);
    EXPECT_TRUE(AwaitRequest());
    EXPECT_FALSE(TakeTerminationRequest());
    EXPECT_TRUE(TerminationRequested());
}

TEST(TerminationRequestDeathTest, TheSecondSignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EXIT(SignalTwice(signal), ::testing::KilledBySignal(signal), "") << signal;
}
