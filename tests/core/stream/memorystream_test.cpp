// Memory streams (owned and lent buffers), mapped files and CopyTo.
#include "core/stream/filestream.h"
#include "core/stream/memorymappedstream.h"
#include "core/stream/memorystream.h"

#include "streamfolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

TEST(MemoryStream, ReadsStopAtTheEndAndPositionsStayAtOrPastTheStart)
{
    TMemoryStream stream;
    ASSERT_EQ(stream.Write("0123456789", 10), 10);
    ASSERT_EQ(stream.Seek(8, STREAM_SEEK_SET), 0u);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 5), 2);
    EXPECT_STREQ(buffer, "89");
    EXPECT_EQ(stream.Read(buffer, 5), 0);

    // A position past the end reads nothing rather than a negative count.
    ASSERT_EQ(stream.Seek(20, STREAM_SEEK_SET), 0u);
    EXPECT_EQ(stream.Read(buffer, 5), 0);
    // Negative positions are refused; the start is the last one taken.
    EXPECT_EQ((std::vector<u32>{1, 1, 1, 20}), (std::vector<u32>{stream.Seek(-1, STREAM_SEEK_SET), stream.Seek(-11, STREAM_SEEK_END),
                                                           stream.Seek(-21, STREAM_SEEK_CUR), static_cast<u32>(stream.GetPosition())}));
    EXPECT_EQ(stream.Seek(-10, STREAM_SEEK_END), 0u);
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(MemoryStream, GrowthAndGapsAreZeroFilled)
{
    TMemoryStream stream;
    EXPECT_EQ((std::vector<i32>{stream.Write("a", 1), stream.Write("bcd", 3), stream.Write("", 0), stream.GetSize()}),
              (std::vector<i32>{1, 3, 0, 4}));

    // Writing past the end leaves zeros in the gap, not stale memory; set sizes both ways: grown
    // with zeros, cut to what reads back.
    ASSERT_EQ(stream.Seek(10, STREAM_SEEK_SET), 0u);
    EXPECT_EQ(std::tuple(1, 11), (std::tuple{stream.Write("z", 1), stream.GetSize()}));
    EXPECT_EQ(stream.SetSize(13), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.GetData()), stream.GetSize()), std::string("abcd\0\0\0\0\0\0z\0\0", 13));
    EXPECT_EQ(stream.SetSize(2), 0u);
    ASSERT_EQ(stream.Seek(0, STREAM_SEEK_SET), 0u);
    char cut[4] = {};
    EXPECT_EQ(stream.Read(cut, 4), 2);
    EXPECT_STREQ(cut, "ab");
    stream.Close();
    EXPECT_EQ(std::tuple(0, 0), std::tuple(stream.GetSize(), stream.GetPosition()));

    // Opened again without a Close between, the stream starts empty, not with the last bytes.
    EXPECT_EQ(stream.Write("old", 3), 3);
    EXPECT_EQ(stream.Open(TName("again", true), STREAM_WRITE), 0u);
    EXPECT_STREQ("again", stream.GetName().GetText());
    EXPECT_EQ(stream.Write("n", 1), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.GetData()), stream.GetSize()), "n");

    // A write whose end would pass the largest position is refused whole.
    ASSERT_EQ(stream.Seek(INT_MAX - 2, STREAM_SEEK_SET), 0u);
    EXPECT_EQ(stream.Write("wxyz", 4), 0);
    EXPECT_EQ(stream.GetSize(), 1);
}

TEST(MemoryStream, LentBufferIsLeftAloneOnceOutgrown)
{
    char lent[4] = {'w', 'x', 'y', 'z'};
    TMemoryStream stream;
    stream.Write("written before", 14);
    stream.Attach(lent, 4);
    EXPECT_EQ(stream.Write("AB", 2), 2);
    EXPECT_EQ(std::string(lent, 4), "AByz");
    EXPECT_EQ((std::vector<i32>{3, 1}), (std::vector<i32>{stream.Write("CDE", 3), stream.Write("F", 1)}));
    EXPECT_EQ(std::string(lent, 4), "AByz");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.GetData()), 6), "ABCDEF");
}

// A copy runs to the source's end across its 1,024-byte steps, after a text written without its end.
TEST(MemoryStream, CopyToRunsToTheSourcesEnd)
{
    std::string bytes(2500, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    TMemoryStream from, to;
    from.Write(bytes.data(), 2500);
    from.Seek(0, STREAM_SEEK_SET);
    EXPECT_EQ(std::tuple(4, 2500), (std::tuple{to.WriteText("head"), TStream::CopyTo(&from, &to)}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(to.GetData()), to.GetSize()), "head" + bytes);
}

using MappedStreamTest = StreamFolderTest;

TEST_F(MappedStreamTest, WritesReachTheFileWhichMustExistAndCannotGrow)
{
    const TName name = Write("ten.bin", "0123456789");
    const auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto filesBefore = openFiles();
    const auto mapped = [] {
        std::ifstream maps("/proc/self/maps");
        return std::string(std::istreambuf_iterator<char>(maps), {}).find("ten.bin") != std::string::npos;
    };
    {
        TMemoryMappedStream stream;
        ASSERT_EQ(stream.Open(name, STREAM_READ | STREAM_WRITE), 0u);
        stream.Seek(-2, STREAM_SEEK_END);
        EXPECT_EQ(stream.Write("XY", 2), 2);
        EXPECT_DEATH(stream.Write("!", 1), "unable to grow memory mapped file");
        EXPECT_EQ(stream.SetSize(4), static_cast<u32>(-1));
        // The destructor unmaps and closes.
    }
    EXPECT_EQ(Read("ten.bin"), "01234567XY");
    EXPECT_EQ(std::tuple(openFiles(), mapped()), std::tuple(filesBefore, false)) << "the file stays open or mapped";
    // Named the engine's way too. Closed, it holds nothing to read, and closing it again leaves
    // alone the descriptor that a later open was given.
    TMemoryMappedStream stream;
    ASSERT_EQ(stream.Open(TName((m_Path + "\\ten.bin").c_str(), true), STREAM_READ), 0u);
    stream.Close();
    EXPECT_FALSE(mapped());
    TFileStream later;
    ASSERT_EQ(later.Open(File("later.txt"), STREAM_WRITE), 1u);
    stream.Close();
    EXPECT_EQ(later.WriteText("kept"), 4);
    later.Close();
    EXPECT_EQ(Read("later.txt"), "kept");
    char byte = 0;
    EXPECT_EQ(std::tuple(0, 0), std::tuple(stream.GetSize(), stream.Read(&byte, 1)));
    // Missing and empty files are errors, each with its line.
    EXPECT_EQ(stream.Open(TName((m_Path + "/missing").c_str(), true), STREAM_READ), 1u);
    EXPECT_EQ(stream.Open(Write("empty.bin", ""), STREAM_READ), 2u);
    EXPECT_EQ(stream.Open(TName("Global\\vestamor_no_such_section", true), STREAM_READ), 2u);
    EXPECT_EQ(stream.Open(TName((m_Path + "/" + std::string(255 - m_Path.size(), 'm')).c_str(), true), STREAM_READ), 1u);
    EXPECT_FALSE(stream.IsOpen());
    const std::string log = SystemLog();
    for (const char* line : {"error: 2: CreateFile: No such file or directory\n", "error: 36: CreateFile: File name too long\n",
                             "error: 22: CreateFileMapping(read): Invalid argument\n",
                             "error: 2: CreateFileMapping(write): No such file or directory\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
}
