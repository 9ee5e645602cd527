/*
 * Checks that TNxStream writes and reads values through an engine memory stream, that
 * getAvailableBytes counts the bytes still unread, and that a read past the end yields all-ones
 * values and logs a single line in the scratch folder's system log.
 */
#include "ageia/nxstream.h"
#include "core/stream/memorystream.h"
#include "support/scratchworkingfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

TEST(NxStream, ValuesGoThroughTheEngineStreamAndAShortReadIsLoggedOnceAsOnes)
{
    TScratchWorkingFolder folder("nxstream");
    TMemoryStream memory;
    TNxStream stream(memory);
    stream.storeByte(7).storeWord(0x1234).storeDword(0xDEADBEEF).storeFloat(1.5f).storeDouble(-2.25);
    const u8 bytes[3] = {1, 2, 3};
    stream.storeBuffer(bytes, 3);
    EXPECT_EQ(1 + 2 + 4 + 4 + 8 + 3, memory.GetSize());

    // Rewinding the memory stream is enough for the reads: 1+2+4+4+8+3 bytes make 22 available,
    // and 21 remain after the first byte.
    memory.Seek(0, 0);
    EXPECT_EQ(22u, stream.getAvailableBytes());
    const u8 byte = stream.readByte();
    EXPECT_EQ(std::make_tuple(7, 21u, 0x1234, 0xDEADBEEFu, 1.5f, -2.25),
              (std::tuple{byte, stream.getAvailableBytes(), stream.readWord(), stream.readDword(), stream.readFloat(),
                          stream.readDouble()}));
    u8 back[5] = {9, 9, 9, 9, 9};
    // Only 3 of the 5 requested bytes remain, so bytes 3 and 4 come back as 0xFF and the following
    // dword and word are all ones.
    stream.readBuffer(back, 5);
    // Past the end: all ones, and no further lines.
    EXPECT_EQ(std::vector<u32>({1, 2, 3, 0xFF, 0xFF, 0xFFFFFFFFu, 0xFFFF, 0}),
              std::vector<u32>({back[0], back[1], back[2], back[3], back[4], stream.readDword(), stream.readWord(),
                                stream.getAvailableBytes()}));
    const std::string log = folder.SystemLog();
    const std::string line = "TNxStream::readBuffer(): error: read 3, expected 5";
    EXPECT_NE(log.find(line), std::string::npos);
    // find equal to rfind means "TNxStream::" occurs exactly once, so the reads after the short
    // one added no log lines.
    EXPECT_EQ(log.find("TNxStream::"), log.rfind("TNxStream::"));
}
