// UTF-8 and UTF-16 conversions of titles and typed text.
#include "platform/window/textconversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// Every plane round trips, the surrogates' first and last pairs included; malformed input
// becomes replacement characters.
TEST(TextConversionTest, RoundTripsEveryPlaneAndReplacesMalformedInput)
{
    for (const auto& [utf16, utf8] :
         {std::pair<std::u16string, std::string>{u"A\u00e9\u20ac\U0001F600z", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
          {u"\xD800\xDC00\xDBFF\xDFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"}, {u"", ""}})
    {
        EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
        EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    }
    // A lone surrogate, and a high surrogate cut off at the end.
    EXPECT_EQ(Utf16ToUtf8(u"a\xDC00" u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, 0xD83D)), "\xEF\xBF\xBD");
    // A stray continuation byte, an over-long form, an encoded surrogate, a truncated sequence,
    // beyond U+10FFFF.
    for (const auto& [utf8, utf16] : {std::pair<std::string, std::u16string>{"\x80", u"\uFFFD"}, {"\xC0\xAF", u"\uFFFD"},
                                      {"\xED\xA0\x80", u"\uFFFD"}, {"x\xE2\x82", u"x\uFFFD"}, {"\xF4\x90\x80\x80", u"\uFFFD"}})
        EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
}
} // namespace
