#include "platform/crashreport/crashreport.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// The unwinder's own lookup of the table covering an address (libgcc).
extern "C" const void* _Unwind_Find_FDE(const void* pc, void* bases);

namespace
{
void PrintInfo(TExceptionHandlerInfo* info)
{
    std::fprintf(stderr, "first[%s] signal[%u] second[%s] module[%s] address[0x%08x] at the instruction[%d]\n",
                 info->aException, info->nSignal, info->aOperation, info->aModule, info->nAddress,
                 info->nAddress == info->nInstruction);
}

void PrintSecond(TExceptionHandlerInfo*)
{
    std::fprintf(stderr, "second callback\n");
}

// Out of line, so that the fault happens in this program's own code.
__attribute__((noinline)) void WriteThrough(volatile int* pointer)
{
    *pointer = 1;
}

void Crash(void (*fault)())
{
    InstallExceptionHandler();
    AddExceptionHandlerCallback(PrintInfo);
    AddExceptionHandlerCallback(PrintSecond);
    fault();
}
} // namespace

TEST(CrashReportDeathTest, AFatalSignalCallsEveryCallbackThenEndsByTheSignal)
{
    const struct
    {
        void (*fault)();
        int signal;
        const char* printed;
    } cases[] = {{[] { WriteThrough(reinterpret_cast<volatile int*>(16)); }, SIGSEGV,
                  "first\\[SIGSEGV\\] signal\\[11\\] second\\[access at 0x00000010.*module\\[platform_crashreport_tests\\] "
                  "address\\[0x00000010\\] at the instruction\\[0\\]\nsecond callback"},
                 // Not a data fault: the address is the instruction's.
                 {[] { std::abort(); }, SIGABRT,
                  "first\\[SIGABRT\\] signal\\[6\\] second\\[at 0x.*at the instruction\\[1\\]\nsecond callback"},
                 // A jump to where no module lies.
                 {[] { reinterpret_cast<void (*)()>(16)(); }, SIGSEGV,
                  "module\\[unknown\\] address\\[0x00000010\\] at the instruction\\[1\\]"},
                 // Sent, not a fault: nothing would raise it again once the handler returned.
                 {[] { raise(SIGFPE); }, SIGFPE, "first\\[SIGFPE\\] signal\\[8\\].*\nsecond callback"}};
    for (const auto& c : cases)
        EXPECT_EXIT(Crash(c.fault), ::testing::KilledBySignal(c.signal), c.printed);
}

// The handler also leaves no core image behind (it would hold what the player typed).
TEST(CrashReport, CallbackTableIsBoundedAndNoCoreImageIsLeft)
{
    EXPECT_EQ(InstallExceptionHandler(), 0);
    EXPECT_EQ(InstallExceptionHandler(), 0);
    rlimit core = {1, 1};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u);
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    int added = 0;
    while (AddExceptionHandlerCallback(PrintSecond) == 0)
        ++added;
    EXPECT_EQ(added, EXCEPTION_HANDLER_CALLBACK_CAPACITY);
}

// The call-stack dump walks from the handler through the signal frame into the faulting code:
// the handler returns through the kernel's rt_sigreturn bytes that no unwind table covers, so
// the unwinder reads that frame by the kernel's layout, not by tables an emulator may get wrong.
TEST(CrashReport, EveryHandlerReturnsThroughCodeTheUnwinderKnowsByItsBytes)
{
    ASSERT_EQ(InstallExceptionHandler(), 0);
    const unsigned char rtSigreturn[] = {0xb8, 0xad, 0x00, 0x00, 0x00, 0xcd, 0x80};
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
    {
        struct
        {
            void* handler;
            unsigned long flags;
            const unsigned char* restorer;
            uint32_t mask[2];
        } action = {};
        ASSERT_EQ(syscall(SYS_rt_sigaction, signal, nullptr, &action, sizeof action.mask), 0);
        ASSERT_NE(action.flags & 0x04000000, 0u) << signal;
        ASSERT_NE(action.restorer, nullptr);
        EXPECT_EQ(std::memcmp(action.restorer, rtSigreturn, sizeof rtSigreturn), 0) << signal;
        void* bases[3] = {};
        EXPECT_EQ(_Unwind_Find_FDE(action.restorer, bases), nullptr) << signal;
        EXPECT_EQ(_Unwind_Find_FDE(action.restorer - 1, bases), nullptr) << signal;
    }
}
