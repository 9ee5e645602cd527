// Account messages: the header, padding to whole blocks, texts cut at 255 bytes where a
// character ends, and server address blobs whose counts must fit.
#include "accountpeer.h"
#include "network/account/accountcipher.h"
#include "network/account/accountmessage.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(AccountMessage, TextsAreCutWhereACharacterEnds)
{
    TAccountMessage message;
    message.Begin(52, 1, 2);
    // 127 two-byte characters and one more: 255 bytes would split the last one.
    std::string text;
    for (int i = 0; i < 128; ++i)
        text += "\xc3\xa9";
    message.AddText(text.c_str());
    ASSERT_EQ(message.GetLength(), 1u + 254);
    EXPECT_EQ(message.GetBody()[0], 254);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.GetBody() + 1), 254), text.substr(0, 254));
    // Both sides of the limit: a field that would fill the body to 4,096 bytes is left out whole,
    // one a byte shorter fits.
    TAccountMessage full;
    full.Begin(52, 1, 2);
    full.AddBytes(std::string(3840, 'f').data(), 3840);
    full.AddText(std::string(255, 'x').c_str());
    EXPECT_EQ(full.GetLength(), 3840u);
    full.AddText(std::string(254, 'y').c_str());
    EXPECT_EQ(full.GetLength(), 4095u);
}

TEST(AccountMessage, AddressBlobsAreBounded)
{
    u8 blob[ACCOUNT_BLOB_SIZE];
    ASSERT_TRUE(MakeAddressBlob(blob, "accounts.example.test"));
    EXPECT_EQ(std::pair(blob[0], blob[1]), (std::pair<u8, u8>(2, 21)));
    char host[ACCOUNT_HOST_SIZE];
    ASSERT_TRUE(ReadAddressBlob(host, blob, sizeof blob));
    EXPECT_STREQ(host, "accounts.example.test");
    EXPECT_FALSE(MakeAddressBlob(blob, std::string(128, 'h').c_str()));
    EXPECT_TRUE(MakeAddressBlob(blob, std::string(127, 'h').c_str()));
    // Counts beyond the blob or the host's room are refused.
    u8 damaged[ACCOUNT_BLOB_SIZE + 16] = {9, 10};
    EXPECT_FALSE(ReadAddressBlob(host, damaged, sizeof damaged));
    damaged[0] = 1;
    damaged[1] = 17;
    EXPECT_FALSE(ReadAddressBlob(host, damaged, sizeof damaged));
    damaged[1] = 16;
    EXPECT_FALSE(ReadAddressBlob(host, damaged, 10));
    EXPECT_TRUE(ReadAddressBlob(host, damaged, 18));
}

// A deciphered body handed over whole (the reply readers' fuzz feeds them so) is read from its
// start each time, to its last byte, and cut at 4,096.
TEST(AccountMessage, AGivenReplyIsReadFromItsStartToItsLastByte)
{
    TAccountMessage reply;
    const u8 word[4] = {1, 2, 3, 4};
    reply.SetReply(word, 4);
    u32 value = 0;
    ASSERT_TRUE(reply.ReadU32(value));
    EXPECT_EQ(value, 0x04030201u);
    std::string body(ACCOUNT_BODY_SIZE + 1, 'b');
    body[ACCOUNT_BODY_SIZE - 1] = 'e';
    reply.SetReply(reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()));
    EXPECT_EQ(reply.GetLength(), ACCOUNT_BODY_SIZE);
    std::string read(ACCOUNT_BODY_SIZE, '\0');
    ASSERT_TRUE(reply.ReadBytes(read.data(), ACCOUNT_BODY_SIZE));
    EXPECT_EQ(read, body.substr(0, ACCOUNT_BODY_SIZE));
    u8 past = 0;
    EXPECT_FALSE(reply.ReadU8(past));
}
