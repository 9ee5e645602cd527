// Events, waits, critical sections and threads.
#include "core/system/criticalsection.h"
#include "core/system/event.h"
#include "core/system/thread.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <vector>

TEST(Event, WaitsForAllAndResetsAutomaticOnes)
{
    TEvent automatic;
    TEvent manual(false, true);
    const TEventHandle both[2] = {automatic.GetHandle(), manual.GetHandle()};
    // A wait on several events needs all of them set; setting only the automatic one is not
    // enough.
    EXPECT_EQ(WaitForEvents(2, both, 0.01f), WAIT_TIMED_OUT);
    automatic.Set();
    EXPECT_EQ(WaitForEvents(2, both, 0.01f), WAIT_TIMED_OUT);
    manual.Set();
    // Once both are set, the wait succeeds and clears the automatic event.
    EXPECT_EQ(WaitForEvents(2, both, 0.01f), WAIT_SIGNALLED);
    // The automatic event was consumed by the wait, the manual one stays set.
    EXPECT_EQ(WaitForEvents(1, &both[0], 0.01f), WAIT_TIMED_OUT);
    EXPECT_EQ(WaitForEvents(1, &both[1], 0.01f), WAIT_SIGNALLED);
    manual.Reset();
    EXPECT_EQ(WaitForEvents(1, &both[1], 0.01f), WAIT_TIMED_OUT);

    // This one starts set, so a wait with a zero timeout succeeds at once.
    TEvent initially(true, false);
    const TEventHandle one = initially.GetHandle();
    EXPECT_EQ(WaitForEvents(1, &one, 0.0f), WAIT_SIGNALLED);
    // After Release the handle is null.
    initially.Release();
    EXPECT_EQ(initially.GetHandle(), nullptr);
}

TEST(CriticalSection, IsReentrantAndExcludesOthers)
{
    TCriticalSection section;
    u32 counter = 0;
    struct TAdder : public TThread
    {
        TCriticalSection* section;
        u32* counter;
        // Entering twice before leaving twice checks that the section can be re-entered; four
        // threads of 20000 increments each give 80000 only if no increment is lost.
        void Run() override
        {
            for (int i = 0; i < 20000; ++i)
            {
                section->Enter();
                section->Enter();
                ++*counter;
                section->Leave();
                section->Leave();
            }
        }
    } adders[4];
    for (TAdder& adder : adders)
    {
        adder.section = &section;
        adder.counter = &counter;
        ASSERT_TRUE(adder.Start());
    }
    // Polls until every thread has finished, before the counter is read.
    for (TAdder& adder : adders)
        while (adder.IsRunning())
            SleepSeconds(0.001f);
    EXPECT_EQ(counter, 80000u);
}

TEST(Thread, WorkerProcessorsComeFromTheAllowedSetAndSpareOne)
{
    // Eight processors, the caller on 3: the seven others.
    bool all[8] = {true, true, true, true, true, true, true, true};
    u32 chosen[8] = {};
    // Processor 3 is the caller's, so it is skipped and the other seven are returned in order.
    ASSERT_EQ(ChooseProcessors(all, 8, 3, chosen, 8), 7u);
    EXPECT_EQ((std::vector<u32>(chosen, chosen + 7)), (std::vector<u32>{0, 1, 2, 4, 5, 6, 7}));
    // Fewer asked for than there are.
    EXPECT_EQ(std::tuple(2u, 1u, 2u), (std::tuple{ChooseProcessors(all, 8, 0, chosen, 2), chosen[0], chosen[1]}));

    // The machine's own answer (a restricted set under taskset) keeps to the same rules.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    u32 machine[CPU_SETSIZE];
    // One processor of the allowed set is spared, so the count is the set's size minus one.
    const u32 count = ChooseWorkerProcessors(machine, CPU_SETSIZE);
    EXPECT_EQ(count, static_cast<u32>(CPU_COUNT(&allowed)) - 1);
    for (u32 i = 0; i < count; ++i)
        EXPECT_TRUE(CPU_ISSET(machine[i], &allowed));
}
