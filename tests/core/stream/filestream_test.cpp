// The file stream as the log uses it: the lock, the open modes, folder creation, mode checks.
#include "core/stream/filestream.h"
#include "core/system/platform.h"

#include "streamfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using FileStreamTest = StreamFolderTest;

TEST_F(FileStreamTest, WriteCreatesFoldersAndAppendKeepsContent)
{
    TFileStream stream;
    ASSERT_EQ(stream.Open(File("a/b/out.txt"), STREAM_CREATE_PATH | STREAM_WRITE), 1u);
    EXPECT_STREQ(stream.GetName().GetText(), (m_Path + "/a/b/out.txt").c_str());
    EXPECT_EQ(stream.WriteText("one\n"), 4);
    EXPECT_EQ((std::vector<u32>{0, 1}), (std::vector<u32>{stream.Close(), stream.Close()}));

    ASSERT_EQ(stream.Open(File("a/b/out.txt"), STREAM_CREATE_PATH | STREAM_WRITE | STREAM_APPEND), 1u);
    stream.SetBuffer(0, nullptr);
    EXPECT_EQ(stream.Write("two", 3), 3);
    EXPECT_EQ(Read("a/b/out.txt"), "one\ntwo");
    // A lent buffer holds the bytes until a flush, and is wiped when the file is closed.
    char lent[256];
    std::memset(lent, 'q', sizeof lent);
    stream.SetBuffer(sizeof lent, lent);
    EXPECT_EQ(stream.Write("!", 1), 1);
    EXPECT_EQ(Read("a/b/out.txt"), "one\ntwo");
    stream.Flush();
    EXPECT_EQ(Read("a/b/out.txt"), "one\ntwo!");

    ASSERT_EQ(stream.Open(File("a/b/out.txt"), STREAM_READ), 1u);
    EXPECT_EQ(std::string(lent, sizeof lent), std::string(sizeof lent, '\0'));
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3);
    EXPECT_STREQ(buffer, "one");
    // The size is asked without moving the read on.
    EXPECT_EQ(std::tuple(8, 3, 0u, 6),
              (std::tuple{stream.GetSize(), stream.GetPosition(), stream.Seek(-2, STREAM_SEEK_END), stream.GetPosition()}));

    // Written again, the file holds the new bytes alone, not the old tail after them.
    ASSERT_EQ(stream.Open(File("a/b/out.txt"), STREAM_WRITE), 1u);
    EXPECT_EQ(std::tuple(1, 0u), (std::tuple{stream.WriteText("3"), stream.Close()}));
    EXPECT_EQ(Read("a/b/out.txt"), "3");

    // Cut to a size: done on a written file, refused on one opened for reading or none.
    ASSERT_EQ(stream.Open(File("a/b/out.txt"), STREAM_WRITE), 1u);
    EXPECT_EQ(stream.WriteText("abcdef"), 6);
    EXPECT_EQ(stream.SetSize(2), 0u);
    EXPECT_EQ(Read("a/b/out.txt"), "ab");
    ASSERT_EQ(stream.Open(File("a/b/out.txt"), STREAM_READ), 1u);
    EXPECT_EQ(stream.SetSize(1), static_cast<u32>(-1));
    EXPECT_EQ(Read("a/b/out.txt"), "ab");
    stream.Close();
    EXPECT_EQ(stream.SetSize(1), 1u);
    // Whole reads and writes leave no error line.
    EXPECT_EQ(SystemLog().find("error"), std::string::npos) << SystemLog();
}

// Modes without a run-time mode and overlong paths open nothing; a folder that cannot be made
// is result 2.
TEST_F(FileStreamTest, OpensThatCannotSucceedAreRefused)
{
    std::ofstream(m_Path + "/plain") << "file";
    const struct
    {
        std::string name;
        u32 mode, result;
    } cases[] = {
        {"none.txt", STREAM_APPEND, 0},
        {"none.txt", STREAM_APPEND | STREAM_READ, 0},
        {std::string(300, 'n'), STREAM_WRITE, 0},
        {"plain/inside.txt", STREAM_CREATE_PATH | STREAM_WRITE, 2},
    };
    for (const auto& c : cases)
    {
        TFileStream stream;
        EXPECT_EQ(std::tuple(c.result, false, 0, 0),
                  (std::tuple{stream.Open(File(c.name), c.mode), stream.IsOpen(), stream.Read(nullptr, 4), stream.Write("x", 1)}))
            << c.name;
    }
    // The longest path that fits opens; one character more is refused, not cut to fit.
    const std::string longest(255 - m_Path.size() - 1, 'p');
    TFileStream stream;
    EXPECT_EQ(stream.Open(File(longest), STREAM_WRITE), 1u);
    stream.Close();
    EXPECT_EQ(stream.Open(File(longest + "q"), STREAM_WRITE), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_Path + "/" + longest + "q"));
}

// As at start-up, the system log made while the file system is locked keeps its lines; unlocking
// opens its file with them, before any further print.
TEST_F(FileStreamTest, WrongModesAreFatalAndALockedFileSystemOpensOnlyWithTheLockedBit)
{
    TFileStream stream;
    ASSERT_EQ(stream.Open(File("mode.txt"), STREAM_WRITE), 1u);
    char byte;
    EXPECT_EXIT(stream.Read(&byte, 1), testing::ExitedWithCode(1), "invalid stream mode");
    ASSERT_EQ(stream.Open(File("mode.txt"), STREAM_READ), 1u);
    EXPECT_EXIT(stream.WriteText("x"), testing::ExitedWithCode(1), "invalid stream mode");
    g_pFileStreamManager->SetDirectory(TName());
    MemoryDelete(g_pSystemLog);
    g_pSystemLog = MemoryNew<TLog>("system.log", "System", "Main system log", 0x51u);
    EXPECT_EQ(stream.Open(File("allowed.txt"), STREAM_WRITE | STREAM_WHILE_LOCKED), 1u);
    EXPECT_EXIT(stream.Open(File("refused.txt"), STREAM_WRITE), testing::ExitedWithCode(1),
                "Terminal error: 'file system is locked'");
    EXPECT_EXIT(stream.OpenWide(u"refused.txt", STREAM_WRITE), testing::ExitedWithCode(1), "file system is locked");
    TLog::Printf(g_pSystemLog, "kept while locked");
    EXPECT_EQ(SystemLog().find("kept while locked"), std::string::npos);
    g_pFileStreamManager->SetDirectory(TName(".", true));
    EXPECT_NE(SystemLog().find("| kept while locked\n"), std::string::npos) << SystemLog();
}

// The nearest folder that exists decides: one without write bits is kept read-only, whatever
// of the path is still to be made below it.
TEST_F(FileStreamTest, AFolderWithoutWriteBitsIsKeptReadOnly)
{
    std::filesystem::create_directories(m_Path + "/kept");
    std::filesystem::permissions(m_Path + "/kept", std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                       std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(IsFolderKeptReadOnly((m_Path + "/kept/settings.icom").c_str()));
    EXPECT_TRUE(IsFolderKeptReadOnly((m_Path + "/kept/new/deeper/settings.icom").c_str()));
    EXPECT_FALSE(IsFolderKeptReadOnly((m_Path + "/settings.icom").c_str()));
    std::filesystem::permissions(m_Path + "/kept", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(IsFolderKeptReadOnly((m_Path + "/kept/settings.icom").c_str()));
}

// A temporary file lies in the temp folder; a new file takes the place of a link there, never
// writing through it.
TEST_F(FileStreamTest, TempAndNewFilesLandWhereTheyAreNamed)
{
    const std::string name = "vestamor_stream_" + std::to_string(getpid());
    TFileStream stream;
    ASSERT_EQ(stream.Open(TName(name.c_str(), true), STREAM_WRITE | STREAM_TEMP), 1u);
    EXPECT_EQ(stream.WriteText("temp"), 4);
    stream.Close();
    std::ifstream temp(GetTempFolder() + name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(temp), {}), "temp");
    std::filesystem::remove(GetTempFolder() + name);
    Write("target", "kept");
    std::filesystem::create_symlink(m_Path + "/target", m_Path + "/link");
    ASSERT_EQ(stream.Open(File("link"), STREAM_WRITE | STREAM_NEW), 1u);
    EXPECT_EQ(stream.WriteText("new"), 3);
    stream.Close();
    EXPECT_EQ(Read("target") + "|" + Read("link"), "kept|new");
    EXPECT_FALSE(std::filesystem::is_symlink(m_Path + "/link"));
}
