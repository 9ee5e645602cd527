// The file stream's sharing rule, failed seeks, backslash paths and UTF-16 names.
#include "core/stream/filestream.h"

#include "streamfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using FileStreamShareTest = StreamFolderTest;
} // namespace

TEST_F(FileStreamShareTest, ExclusiveOpenersShareWithNobody)
{
    std::ofstream(m_Path + "/shared.txt") << "keep";
    TFileStream first;
    TFileStream second;
    // Plain readers share, so both opens succeed while first holds the file.
    ASSERT_EQ(first.Open(File("shared.txt"), STREAM_READ), 1u);
    EXPECT_EQ(second.Open(File("shared.txt"), STREAM_READ), 1u);
    second.Close();
    // A refused exclusive writer must not have emptied the file on its way.
    EXPECT_EQ(second.Open(File("shared.txt"), STREAM_WRITE | STREAM_EXCLUSIVE), 0u);
    EXPECT_EQ(Read("shared.txt"), "keep");
    first.Close();

    // An exclusive reader shuts out even plain readers until it closes.
    ASSERT_EQ(first.Open(File("shared.txt"), STREAM_READ | STREAM_EXCLUSIVE), 1u);
    EXPECT_EQ(second.Open(File("shared.txt"), STREAM_READ), 0u);
    first.Close();
    EXPECT_EQ(second.Open(File("shared.txt"), STREAM_READ), 1u);
    std::ofstream(m_Path + "/seek.txt") << "0123";
    TFileStream stream;
    // Seek returns 0 on success and 1 otherwise, and an unopened stream gives 1.
    EXPECT_EQ(stream.Seek(0, STREAM_SEEK_SET), 1u);
    ASSERT_EQ(stream.Open(File("seek.txt"), STREAM_READ), 1u);
    // The braced list runs its calls left to right, so the refused seeks (a negative target,
    // unknown origin 7 with a nonzero offset) leave the position at 2.
    EXPECT_EQ((std::vector<u32>{0, 1, 1, 0, 2}), (std::vector<u32>{stream.Seek(2, STREAM_SEEK_SET), stream.Seek(-10, STREAM_SEEK_SET),
                                                             stream.Seek(1, 7), stream.Seek(0, 7),
                                                             static_cast<u32>(stream.GetPosition())}));
}

TEST_F(FileStreamShareTest, BackslashPathsAndWideNames)
{
    std::filesystem::create_directory(m_Path + "/sub");
    TFileStream stream;
    // Backslashes count as separators, so the file lands in sub/back.txt.
    ASSERT_EQ(stream.Open(TName((m_Path + "\\sub\\back.txt").c_str(), true), STREAM_WRITE), 1u);
    stream.WriteText("back");
    stream.Close();
    EXPECT_EQ(Read("sub/back.txt"), "back");

    std::u16string wide;
    // The scratch path is ASCII, so widening each char one to one is exact.
    for (char c : m_Path) // ASCII
        wide += static_cast<char16_t>(c);
    wide += u"/new/\u00e9t\u00e9.txt";
    ASSERT_EQ(stream.OpenWide(wide.c_str(), STREAM_WRITE | STREAM_CREATE_PATH), 1u);
    // The name is kept in UTF-8: each é becomes the two bytes C3 A9.
    EXPECT_STREQ(stream.GetName().GetText(), (m_Path + "/new/\xc3\xa9t\xc3\xa9.txt").c_str());
    stream.WriteText("wide");
    stream.Close();
    EXPECT_EQ(Read("new/\xc3\xa9t\xc3\xa9.txt"), "wide");
    // The wide form's limit counts characters: a path of 255 opens, one of 256 is refused.
    for (const size_t length : {255u, 256u})
    {
        // The scratch path plus "/", one é and (length - path size - 2) w's make exactly length
        // characters. For 255 characters, é's two UTF-8 bytes make 256 bytes, yet the open still
        // succeeds.
        const std::u16string longest =
            wide.substr(0, m_Path.size() + 1) + u"\u00e9" + std::u16string(length - m_Path.size() - 2, u'w');
        EXPECT_EQ(stream.OpenWide(longest.c_str(), STREAM_WRITE), length < 256 ? 1u : 0u) << length;
        stream.Close();
    }
}
