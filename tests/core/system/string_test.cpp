// The formatting helpers: Windows-style conversions, cutting, the ring of buffers.
#include "core/system/platform.h"
#include "core/system/string.h"
#include "core/system/unistring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

TEST(Format, CutsAtTheRoomTerminatesAndRefusesPercentN)
{
    char out[32];
    memset(out, 'q', sizeof out);
    i32 n = FormatString32(out, "%s", std::string(100, 'a').c_str());
    EXPECT_EQ(n, 31);
    EXPECT_EQ(std::string(out), std::string(31, 'a'));

    char small[8];
    FormatStringN(small, sizeof small, "%S%S", u"abcde", u"fghij");
    EXPECT_STREQ(small, "abcdefg");
    FormatStringN(small, sizeof small, "%I64d", static_cast<i64>(123456789012LL));
    EXPECT_STREQ(small, "1234567");
    // %C takes the other width: a UTF-16 unit here, written as UTF-8.
    FormatStringN(small, sizeof small, "%C%C", u'\u00e9', u'x');
    EXPECT_STREQ(small, "\xc3\xa9x");
    // The UTF-16 form: "%s" and "%c" take its own width, "%hs" and "%S" the narrow one.
    char16_t wide[2048];
    FormatStringW(wide, u"%s|%hs|%S|%c", u"w\u00e9", "n", "N", u'\u20ac');
    EXPECT_EQ(std::u16string(wide), u"w\u00e9|n|N|\u20ac");
    // A field's width stops growing at 8,192: the digits past it are read and left unused.
    std::string room(90000, 'q');
    FormatStringN(room.data(), 90000, "%81920d|", 7);
    EXPECT_EQ(std::strlen(room.c_str()), 8193u);
    // Both long-long and char lengths take their whole argument and cut it to their size.
    FormatString32(out, "%lld|%hhd", -(1LL << 40), 300);
    EXPECT_STREQ(out, "-1099511627776|44");
    // Each other directive takes its own argument's size; an unknown one is printed as it stands.
    char line[256];
    FormatString256(line, "%%|%*d|%.*f|%llu|%hd|%.1Lf|%c|%p|%s|%y|%dx4", 4, 7, 2, 3.14159, 18446744073709551615ull, 65537,
                    2.5L, 'z', reinterpret_cast<void*>(0x10), static_cast<const char*>(nullptr), 5);
    EXPECT_STREQ(line, "%|   7|3.14|18446744073709551615|1|2.5|z|0x10|(null)|%y|5x4");
    // %n writes nothing through its argument.
    int target = 5;
    FormatString32(out, "ab%ncd", &target);
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(target, 5);
}

TEST(EscapeUnprintable, ControlAndStrayBytesBecomeEscapesUtf8StaysAndCutsFit)
{
    char out[64];
    EXPECT_EQ(EscapeUnprintable(out, sizeof out, "plain text \\ 'quoted'"), 21);
    EXPECT_STREQ(out, "plain text \\ 'quoted'");
    EscapeUnprintable(out, sizeof out, "a\x01\tb\n\x7f");
    EXPECT_STREQ(out, "a\\x01\\x09b\\x0a\\x7f");
    // Well-formed UTF-8 stays; stray, overlong, surrogate and C1-control forms do not.
    EscapeUnprintable(out, sizeof out, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    EXPECT_STREQ(out, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    EscapeUnprintable(out, sizeof out, "\xe9t\xc0\xaf\xed\xa0\x80\xc2\x85\xc3");
    EXPECT_STREQ(out, "\\xe9t\\xc0\\xaf\\xed\\xa0\\x80\\xc2\\x85\\xc3");
    // The text is cut before an escape or a sequence that does not fit.
    char tight[6];
    EXPECT_EQ(EscapeUnprintable(tight, sizeof tight, "ab\x01" "cd"), 2);
    EXPECT_STREQ(tight, "ab");
    EXPECT_EQ(EscapeUnprintable(tight, sizeof tight, "abcd\xc3\xa9"), 4);
    EXPECT_STREQ(tight, "abcd");
    EXPECT_EQ(EscapeUnprintable(tight, sizeof tight, nullptr), 0);
    EXPECT_STREQ(tight, "");
    // No room is no byte written, not even the terminator.
    tight[0] = 'q';
    EXPECT_EQ(std::tuple(0, 'q'), (std::tuple{EscapeUnprintable(tight, 0, "ab"), tight[0]}));
}

// Letters of either case are equal, the ends of the alphabet too; the characters next to it not.
TEST(EqualsIgnoringCase, FoldsTheWholeAlphabetAndNothingBeside)
{
    for (const auto& [a, b, equal] : {std::tuple{"AZ", "az", true}, {"Invalid", "INVALID", true},
                                      {"@", "`", false}, {"[", "{", false}, {"ab", "abc", false}})
        EXPECT_EQ(EqualsIgnoringCase(a, b), equal) << a << " " << b;
}

// UTF-16 to UTF-8 across each encoding length's edges (a pair from U+10000, a lone surrogate as
// U+FFFD), and the checked form refusing a buffer one byte short.
TEST(Utf16ToUtf8, EachRangeEdgeTakesItsLengthAndTheCheckedFormRefusesAShortBuffer)
{
    const char16_t text[] = u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010ffff\xd800";
    char out[64];
    EXPECT_EQ(Utf16ToUtf8(out, sizeof out, text, -1), 22);
    EXPECT_EQ(std::string(out), "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"
                                "\xef\xbf\xbd");
    char exact[5];
    EXPECT_EQ(WideToUtf8(exact, sizeof exact, u"\U0001F600", -1), 0u);
    EXPECT_EQ(std::string(exact), "\xf0\x9f\x98\x80");
    EXPECT_EQ(WideToUtf8(exact, 4, u"\U0001F600", -1), 1u);
    // Neither form takes a null buffer or text.
    for (auto convert : {WideToUtf8, WideToMultiByte})
    {
        EXPECT_EQ(convert(nullptr, 5, u"a", -1), 1u);
        EXPECT_EQ(convert(exact, sizeof exact, nullptr, -1), 1u);
    }
    // Back the other way, a lead byte whose next byte does not go on the sequence is U+FFFD and
    // the next byte is read on its own.
    char16_t back[8] = {};
    Utf8ToUtf16(back, 8, "\xc3(\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(std::u16string(back), u"\ufffd(\u00e9\U0001F600");
}
