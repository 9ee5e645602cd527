// The compressed pipe over memory and file streams: round trips, the empty stream, and
// sources that end early or carry damage.
#include "core/compression/compressedpipe.h"
#include "core/stream/filestream.h"
#include "core/stream/memorystream.h"

#include "../system/testdirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace
{
std::string Pattern(size_t size)
{
    std::string data(size, 0);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 31) ^ (i >> 7));
    return data;
}

// Writes data through a pipe into a memory stream, in pieces of the given size; without close,
// the pipe's end finishes the stream.
void Pack(TMemoryStream& packed, const std::string& data, size_t piece, bool close = true)
{
    {
        TCompressedPipe pipe;
        ASSERT_EQ(pipe.Open(&packed, COMPRESSED_PIPE_WRITE), 1u);
        for (size_t at = 0; at < data.size(); at += piece)
        {
            const i32 size = static_cast<i32>(std::min(piece, data.size() - at));
            ASSERT_EQ(pipe.Write(data.data() + at, size), size);
        }
        EXPECT_EQ(std::tuple(data.size(), static_cast<i32>(data.size())), std::tuple(pipe.GetWrittenCount(), pipe.GetPosition()));
        if (close)
            EXPECT_EQ(pipe.Close(), 0u);
    }
    packed.Seek(0, STREAM_SEEK_SET);
}
} // namespace

TEST(CompressedPipe, EarlyEndAndDamageGiveShortCounts)
{
    TTestDirectory directory;
    const std::string data = Pattern(200000);
    TMemoryStream packed;
    Pack(packed, data, data.size());

    TMemoryStream truncated;
    TCompressedPipe pipe;
    truncated.Write(packed.GetData(), packed.GetSize() / 2);
    truncated.Seek(0, STREAM_SEEK_SET);
    ASSERT_EQ(pipe.Open(&truncated, COMPRESSED_PIPE_READ), 1u);
    std::string out(200000, 0);
    const i32 got = pipe.Read(out.data(), 200000);
    EXPECT_TRUE(got > 0 && got < 200000) << got;
    EXPECT_EQ(out.substr(0, got), data.substr(0, got));
    EXPECT_NE(directory.ReadFile("system.log").find("TCompressedPipe::Read(): error: source stream ended"),
              std::string::npos);
    EXPECT_FALSE(pipe.IsFinished());
    pipe.Close();

    // A file cut short: the pipe's line alone says so, the file is never read past its end.
    const std::string cut = directory.Path() + "/cut.z";
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(packed.GetData()), packed.GetSize() / 2);
    TFileStream file;
    ASSERT_EQ(file.Open(TName(cut.c_str(), true), STREAM_READ), 1u);
    TCompressedPipe filePipe;
    ASSERT_EQ(filePipe.Open(&file, COMPRESSED_PIPE_READ), 1u);
    EXPECT_EQ(filePipe.Read(out.data(), 200000), got);
    filePipe.Close();
    const std::string log = directory.ReadFile("system.log");
    EXPECT_EQ(log.find("TFileStream::Read(): error"), std::string::npos) << log;

    // Every byte there but the checksum wrong: the data comes out, the stream never ends.
    packed.GetData()[packed.GetSize() - 1] ^= 1;
    TCompressedPipe checked;
    ASSERT_EQ(checked.Open(&packed, COMPRESSED_PIPE_READ), 1u);
    EXPECT_EQ(std::tuple(200000, false, 0, false), (std::tuple{checked.Read(out.data(), 200000), checked.IsFinished(),
                                                               checked.Read(out.data(), 1), checked.IsFinished()}));
    EXPECT_EQ(out, data);
}

// A read that never stopped on damage would hang: the read runs in a child process that an
// alarm ends, so the test fails instead.
TEST(CompressedPipeDeathTest, DamageStopsTheReadWithAShortCount)
{
    TTestDirectory directory;
    const std::string data = Pattern(200000);
    TMemoryStream packed;
    Pack(packed, data, data.size());
    std::memset(packed.GetData() + 100, 0xFF, 64);
    EXPECT_EXIT(
        {
            alarm(5);
            TCompressedPipe pipe;
            pipe.Open(&packed, COMPRESSED_PIPE_READ);
            std::string out(200000, 0);
            std::_Exit(pipe.Read(out.data(), 200000) < 200000 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(
        directory.ReadFile("system.log").find("TCompressedPipe::Read(): error: damaged compressed stream"),
        std::string::npos);
}

TEST(CompressedPipe, OpenChecksItsArgumentsAndRoundTripsAcrossManySteps)
{
    TTestDirectory directory;
    TMemoryStream memory;
    TFileStream closed;
    TCompressedPipe pipe; // closed before its sources
    EXPECT_EQ(pipe.Open(nullptr, COMPRESSED_PIPE_READ), 0u);
    EXPECT_EQ(pipe.Open(&closed, COMPRESSED_PIPE_READ), 0u);
    EXPECT_EQ(pipe.Open(&memory, 3), 0u);
    EXPECT_EQ(pipe.Open(TName("name", true), 1), 0u);
    EXPECT_EQ(std::tuple(false, 0u), (std::tuple{pipe.IsOpen(), pipe.Close()}));
    const auto lines = directory.ReadLines("system.log");
    ASSERT_EQ(lines.size(), 3u);
    const char* const said[] = {"TCompressedPipe::Open(): error: Null source stream set for compression pipe",
                                "Source stream not opened for compression pipe", "Invalid mode set for the compression pipe"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(lines[i].find(said[i]), std::string::npos) << lines[i];

    ASSERT_EQ(pipe.Open(&memory, COMPRESSED_PIPE_WRITE), 1u);
    EXPECT_EQ(pipe.Seek(0, STREAM_SEEK_SET), 0u);
    EXPECT_DEATH(pipe.Seek(5, STREAM_SEEK_SET), "not supported in compress stream");
    // A round trip across many steps.
    const std::string data = Pattern(300000);
    TMemoryStream packed;
    Pack(packed, data, 70000, false);
    EXPECT_LT(packed.GetSize(), 300000);

    TCompressedPipe reader;
    ASSERT_EQ(reader.Open(&packed, COMPRESSED_PIPE_READ), 1u);
    std::string out(300000, 0);
    // An empty read changes nothing, not even with no buffer.
    EXPECT_EQ((std::vector<i64>{100000, 100000, 0, 200000, 0, 1, 0, 1, 300000, 0, 0}),
              (std::vector<i64>{reader.Read(out.data(), 100000), reader.GetPosition(), reader.Seek(100000, STREAM_SEEK_SET),
                                reader.Read(out.data() + 100000, 250000), reader.Read(out.data(), 10), reader.IsFinished(),
                                reader.Read(nullptr, 0), reader.IsFinished(), reader.GetPosition(), reader.Close(),
                                reader.IsOpen()}));
    EXPECT_EQ(out, data);
    const size_t logged = directory.ReadLines("system.log").size();
    // Reads from a closed pipe or from one that writes give nothing and log nothing.
    EXPECT_EQ(reader.Read(out.data(), 10), 0);
    TMemoryStream target;
    TCompressedPipe writer;
    ASSERT_EQ(writer.Open(&target, COMPRESSED_PIPE_WRITE), 1u);
    EXPECT_EQ(writer.Read(out.data(), 10), 0);
    EXPECT_EQ(directory.ReadLines("system.log").size(), logged);
}
