// The word the update workers and the main thread hand work over with.
#include "core/system/thread.h"
#include "core/system/waitword.h"

#include <gtest/gtest.h>

namespace
{
// Answers each move of the ball word by moving the reply word, until told to stop.
class TPartner : public TThread
{
public:
    TPartner(TWaitWord& ball, TWaitWord& reply) : m_Ball(ball), m_Reply(reply) {}
    void Run() override
    {
        for (u32 seen = 0;;)
        {
            m_Ball.WaitWhile(seen);
            seen = m_Ball.Load();
            if (IsStopRequested())
                return;
            m_Reply.Add(1);
            m_Reply.Wake();
        }
    }

private:
    TWaitWord& m_Ball;
    TWaitWord& m_Reply;
};

TEST(WaitWord, NoHandOverIsLost)
{
    // Many round trips, each side sleeping or spinning as it happens: a lost wake-up hangs.
    TWaitWord ball, reply;
    TPartner partner(ball, reply);
    ASSERT_TRUE(partner.Start());
    for (u32 trip = 1; trip <= 2000; ++trip)
    {
        ball.Add(1);
        ball.Wake();
        for (u32 now = reply.Load(); now != trip; now = reply.Load())
            reply.WaitWhile(now);
    }
    partner.RequestStop();
    ball.Add(1);
    ball.Wake();
    partner.Stop();
    EXPECT_EQ(reply.Load(), 2000u);
}

// The spin asks /proc/loadavg how many threads are runnable: its fourth field, before the '/'.
TEST(WaitWord, TheRunnableCountIsTheLoadLinesFourthField)
{
    for (const auto& [line, runnable] : {std::pair{"0.50 0.40 0.30 3/812 12345\n", 3u},
                                         {"1.00 2.00 3.00 12/9 1", 12u},
                                         {"0.50 0.40 0.30 3", 0u},
                                         {"0.50 0.40", 0u},
                                         {"", 0u}})
        EXPECT_EQ(ParseRunnableThreads(line), runnable) << line;
}

} // namespace
