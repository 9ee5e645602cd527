// The core bootstrap: the singletons exist before any test runs; the tear-down; a failed start.
#include "core/cluster/cluster.h"
#include "core/stream/filestreammanager.h"
#include "core/system/core.h"
#include "core/system/namemanager.h"
#include "core/system/plugin.h"
#include "core/system/timer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(CoreDeathTest, TheFileSystemLockFollowsTheDirectoryAndAFailedAllocationEndsTheStart)
{
    EXPECT_EXIT(CoreStartFailed("name table"), testing::ExitedWithCode(1),
                "Vestamor engine\nUnable to start: out of memory creating the name table.");
    TFileStreamManager lock;
    EXPECT_TRUE(lock.IsLocked());
    lock.SetDirectory(TName(".", true));
    EXPECT_FALSE(lock.IsLocked());
    lock.SetDirectory(TName());
    EXPECT_TRUE(lock.IsLocked());
}

// The program's end tears the singletons down, none left behind; a second start makes them again.
TEST(CoreDeathTest, TheEndLeavesNoSingletonAndASecondStartMakesThemAgain)
{
    const auto held = [] {
        return std::string(g_pTimer ? " timer" : "") + (g_pCluster ? " cluster" : "") +
               (g_pNameManager ? " names" : "") + (g_pPluginManager ? " plug-ins" : "") +
               (g_pFileStreamManager ? " lock" : "");
    };
    EXPECT_EXIT(
        {
            CoreFinalize();
            const std::string ended = held();
            const bool stopped = !CoreIsInitialized();
            CoreInitialize();
            std::fprintf(stderr, "ended:%s; started:%s", ended.c_str(), held().c_str());
            std::_Exit(stopped && CoreIsInitialized() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "ended:; started: timer cluster names plug-ins lock");
}
