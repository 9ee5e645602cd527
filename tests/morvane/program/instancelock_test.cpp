// The instance lock as the game takes it (the game's second copy: the program tests).
#include "gamecopy.h"
#include "platform/instance/namedmutex.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

// The lock as the game takes it: one holder per folder and name, taken again once given back. A
// folder still to be made is made with its parents; one that cannot hold the file sends the lock
// to $TMPDIR (else /tmp) under a name of the user's own.
TEST(InstanceLock, OneHolderPerFolderAndNameInTheFolderOrElseTheTempFolder)
{
    const TScratchFolder scratch("instance");
    const std::string root = scratch.Path();
    const std::string own = "." + std::to_string(getuid()) + ".lock";
    const std::string name = "Global\\vestamor/lock" + std::to_string(getpid());
    const std::string file = "Global_vestamor_lock" + std::to_string(getpid());
    scratch.WriteFile("temp/kept", "");
    scratch.WriteFile("plain", "");
    const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    const auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const struct
    {
        std::string folder, temp, lock;
    } cases[] = {
        {root + "/home/My Games/Brevicorn", root + "/temp", root + "/home/My Games/Brevicorn/" + file + ".lock"},
        {root + "/plain/Brevicorn", root + "/temp", root + "/temp/" + file + own},
        {root + "/plain/Brevicorn", "", "/tmp/" + file + own},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lock);
        setenv("TMPDIR", c.temp.c_str(), 1);
        for (int use = 0; use < 2; ++use)
        {
            // A copy started with its standard input closed: the lock's file gets descriptor 0.
            const int input = use ? dup(0) : -1;
            if (use)
                close(0);
            bool held = true;
            const int handle = CreateNamedMutex(c.folder.c_str(), name.c_str(), &held);
            ASSERT_GE(handle, 0) << use;
            EXPECT_FALSE(held);
            EXPECT_TRUE(std::filesystem::exists(c.lock));
            const auto files = openFiles();
            EXPECT_EQ(CreateNamedMutex(c.folder.c_str(), name.c_str(), &held), -1);
            EXPECT_TRUE(held) << "another holder";
            EXPECT_EQ(openFiles(), files) << "the refused one's file is closed";
            CloseNamedMutex(handle);
            EXPECT_EQ(openFiles(), files - 1) << "given back";
            if (use)
            {
                dup2(input, 0);
                close(input);
            }
        }
        std::filesystem::remove(c.lock);
    }
    // Neither can hold it: no handle, and nobody else holds it either.
    setenv("TMPDIR", (root + "/plain").c_str(), 1);
    bool held = true;
    EXPECT_EQ(CreateNamedMutex((root + "/plain/Brevicorn").c_str(), name.c_str(), &held), -1);
    EXPECT_FALSE(held);
    setenv("TMPDIR", previous.c_str(), 1);
    if (previous.empty())
        unsetenv("TMPDIR");
}
