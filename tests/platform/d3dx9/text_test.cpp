/*
 * Checks text measurement, decoding, layout, glyph caching and D3DX font drawing against one
 * another. GDI extents from MeasureGdi are the reference widths. FontTest gives a 192x64 device,
 * and Draw clears it to black, draws white text and reads the pixels back. InkColumns reduces
 * those pixels to the span of lit columns. The layout and glyph-cache tests drive LayoutText and
 * TGlyphCache directly, using faces found in TFontFaceCache. Pixel and golden comparisons rely on
 * Draw clearing first, so every image starts from black.
 */
#include "d3dxfixture.h"

#include "platform/d3dx9/fontfacecache.h"
#include "platform/d3dx9/glyphcache.h"
#include "platform/d3dx9/textdecode.h"
#include "platform/d3dx9/textlayout.h"
#include "platform/d3dx9/wingdi.h"

#include <cstring>
#include <set>

namespace
{
// Shared by the layout test and the golden-image test, so editing it changes the image that
// "wordbreak" is compared against.
const char kParagraph[] =
    "The quick brown fox jumps over the lazy dog while the tower clears flight 42 to land.";

// Builds and deletes a font for each call and releases the screen DC, so calls leave nothing
// selected or open behind them.
LONG MeasureGdi(const char* face, int height, const char* text)
{
    // A negative height asks for character height rather than cell height, the same convention
    // MakeFont passes to D3DXCreateFontA, so both describe one font.
    HFONT font = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    EXPECT_NE(nullptr, font);
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    // Preset so that a failed extent call returns -1 and shows up as a width mismatch instead of
    // an uninitialised value.
    SIZE size = {-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size));
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size.cx;
}

class FontTest : public D3DXTest
{
protected:
    // The 192 here is the row width that InkColumns and the pixel loops divide indices by.
    void SetUp() override { MakeDevice(192, 64); }

    ID3DXFont* MakeFont(const char* face, int height)
    {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateFontA(device, -height, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, 7, 5, 0,
                                          face, &font));
        return Own(font);
    }

    // Clears the back buffer to black, draws white text and reads the pixels back.
    std::vector<std::uint32_t> Draw(ID3DXFont* font, const char* text, RECT rect, DWORD format)
    {
        // Clearing on every call means two Draw results differ only in what the text drew.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        // A count of -1 means the text is null-terminated; a zero result would mean nothing was
        // drawn.
        EXPECT_GT(font->DrawTextA(nullptr, text, -1, &rect, format, 0xFFFFFFFFu), 0);
        device->EndScene();
        return ReadBackBuffer();
    }

    // The columns from the first to the last that hold a lit pixel.
    static std::pair<int, int> InkColumns(const std::vector<std::uint32_t>& pixels, int width)
    {
        // Starts inverted, so an all-black image gives {width, -1}; the extended-device test
        // checks that second is not -1.
        int first = width, last = -1;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != 0)
            {
                // For a row-major buffer, i % width is the column; for example index 400 at width
                // 192 is column 16.
                first = std::min(first, int(i % width));
                last = std::max(last, int(i % width));
            }
        return {first, last};
    }
};
} // namespace

TEST(TextTest, GdiMeasuresAdvancesWithoutKerningInEitherCharacterSet)
{
    const LONG ab = MeasureGdi("Arial", 16, "AV");
    // With kerning, "AV" would measure narrower than its letters apart; equality shows plain
    // advances are summed.
    EXPECT_EQ(ab, MeasureGdi("Arial", 16, "A") + MeasureGdi("Arial", 16, "V"));
    EXPECT_GT(MeasureGdi("Arial", 24, "AV"), ab);

    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(nullptr, SelectObject(dc, font));
    SIZE narrow, wide;
    // The narrow and wide calls measure the same seven characters, with the last one encoded as
    // 0x80 in Windows-1252 and as U+20AC in UTF-16.
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Gate 7\x80", 7, &narrow));
    const char16_t text[] = u"Gate 7\u20AC";
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text, 7, &wide));
    EXPECT_EQ(narrow.cx, wide.cx);
    EXPECT_EQ(narrow.cy, wide.cy);
    // A count shorter than the text measures only that much; an empty text measures 0.
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Gate 7", 4, &narrow));
    EXPECT_EQ(narrow.cx, MeasureGdi("Arial", 16, "Gate"));
    SelectObject(dc, font);
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "", 0, &narrow));
    EXPECT_EQ(0, narrow.cx);
    // So does no text of no characters; no text of one is refused.
    narrow.cx = -1;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, nullptr, 0, &narrow));
    EXPECT_EQ(0, narrow.cx);
    EXPECT_FALSE(GetTextExtentPoint32W(dc, nullptr, 1, &narrow));

    // Stale handles fail instead of being followed.
    EXPECT_TRUE(DeleteObject(font));
    // The second delete fails because the first already retired the handle.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "Gate", 4, &narrow));
    EXPECT_EQ(nullptr, SelectObject(dc, font));
    ReleaseDC(nullptr, dc);
}

TEST(TextTest, TextsDecodeFromWindows1252AndUtf16)
{
    // The literal is split because a hex escape runs on through hex digits, so "\xE9a" would read
    // as one escape.
    EXPECT_EQ(U"\u20AC\u00E9a", DecodeAnsiText("\x80\xE9"
                                               "a",
                                               -1));
    EXPECT_EQ(U"ab", DecodeAnsiText("abc", 2));
    // 0xD83D, 0xDE80 is a valid pair that decodes to U+1F680; the lone low surrogate 0xDC00
    // becomes U+FFFD.
    const char16_t pair[] = {u'x', 0xD83D, 0xDE80, 0xDC00, 0};
    EXPECT_EQ(std::u32string(U"x\U0001F680\uFFFD"), DecodeWideText(pair, -1));
    // A high surrogate cut off by the count is not paired with what lies beyond.
    EXPECT_EQ(std::u32string(U"x\uFFFD"), DecodeWideText(pair, 2));
}

TEST(TextTest, LayoutBreaksWordsAlignsAndStartsLinesAtLineFeeds)
{
    std::shared_ptr<TFontFace> face = TFontFaceCache::Find("Arial", -16, FW_NORMAL);
    const std::u32string text = DecodeAnsiText(kParagraph, -1);
    const RECT rect = {10, 20, 130, 200};
    const TTextLayout layout = LayoutText(*face, text, rect, DT_WORDBREAK);
    // Where the lines break and stand is the golden paragraph's; here their widths without the
    // spaces they break at, which alignment takes.
    ASSERT_GT(layout.lines.size(), 3u);
    for (const TTextLine& line : layout.lines)
    {
        const std::u32string part = text.substr(line.first, line.count);
        // Streaming line.first tells a failure which line broke the rule.
        EXPECT_TRUE(line.width <= 120 && part.front() != U' ' && part.back() != U' ') << line.first;
    }
    // Layout height is exactly lines times LineHeight, with no extra leading.
    EXPECT_EQ(int(layout.lines.size()) * face->LineHeight(), layout.height);

    // A word wider than the rectangle keeps a line of its own.
    const TTextLayout narrow = LayoutText(*face, U"a extraordinarily b", {0, 0, 30, 100}, DT_WORDBREAK);
    ASSERT_EQ(3u, narrow.lines.size());
    EXPECT_GT(narrow.lines[1].width, 30);

    const std::u32string two = U"left\nright side";
    const TTextLayout right = LayoutText(*face, two, {0, 0, 200, 100}, DT_RIGHT);
    ASSERT_EQ(2u, right.lines.size());
    // Right alignment puts x at the rectangle width minus the line width; a 60-wide line would
    // start at 140.
    EXPECT_EQ(200 - right.lines[1].width, right.lines[1].x);
    const TTextLayout centred = LayoutText(*face, two, {0, 0, 200, 100}, DT_CENTER);
    // Integer division: a 61-wide line centres at (200 - 61) / 2 = 69.
    EXPECT_EQ((200 - centred.lines[0].width) / 2, centred.lines[0].x);
    const TTextLayout single = LayoutText(*face, two, {0, 0, 200, 100}, DT_SINGLELINE);
    ASSERT_EQ(1u, single.lines.size());
    // DT_SINGLELINE ignores the line feed, which adds no width of its own.
    EXPECT_EQ(right.lines[0].width + right.lines[1].width, single.lines[0].width);
}

TEST_F(FontTest, MeasuredWidthIsTheDrawnWidthForSeveralFacesAndHeights)
{
    const char* const faces[] = {"Arial", "Myriad Pro", "Trebuchet MS"};
    const char text[] = "Gate 4: refuel";
    for (const char* faceName : faces)
        for (int height : {11, 16, 23})
        {
            SCOPED_TRACE(std::string(faceName) + " " + std::to_string(height));
            ID3DXFont* font = MakeFont(faceName, height);
            ASSERT_NE(nullptr, font);
            const LONG measured = MeasureGdi(faceName, height, text);
            // A zero-size rectangle that DT_CALCRECT grows, so right minus left is the text width
            // whatever the origin.
            RECT calc = {7, 3, 7, 3};
            EXPECT_GT(font->DrawTextA(nullptr, text, -1, &calc, DT_CALCRECT | DT_NOCLIP, 0xFFFFFFFFu), 0);
            EXPECT_EQ(measured, calc.right - calc.left);

            // Right-aligned in a box exactly the measured width, the text lands where
            // left-aligned text starting at the box's left edge lands.
            const RECT box = {20, 8, 20 + measured, 60};
            // In a box exactly the measured width, left and right alignment give identical pixels
            // only when the drawn advance equals GDI's measure.
            const std::vector<std::uint32_t> left = Draw(font, text, box, DT_LEFT | DT_NOCLIP);
            const std::vector<std::uint32_t> right = Draw(font, text, box, DT_RIGHT | DT_NOCLIP);
            EXPECT_EQ(left, right);
            const auto [first, last] = InkColumns(left, 192);
            EXPECT_GE(first, 20);
            // The +1 allows a glyph's ink to overhang its advance by one pixel.
            EXPECT_LE(last, 20 + measured + 1);
            // The ink must span over three quarters of the measure; a measure of 100 needs a span
            // above 75.
            EXPECT_GT(last - first, measured * 3 / 4);
        }
}

TEST_F(FontTest, ClippingKeepsGlyphsInsideTheRectangle)
{
    ID3DXFont* font = MakeFont("Arial", 20);
    ASSERT_NE(nullptr, font);
    // The box is 40 by 10, shorter than the 20-pixel font, so clipping cuts the glyphs vertically
    // as well as on the right.
    const RECT box = {10, 10, 50, 20};
    const std::vector<std::uint32_t> clipped = Draw(font, "Clipped text", box, DT_LEFT | DT_SINGLELINE);
    bool inside = false;
    for (std::size_t i = 0; i < clipped.size(); ++i)
    {
        const int x = int(i % 192), y = int(i / 192);
        if (clipped[i] == 0)
            continue;
        EXPECT_TRUE(x >= 10 && x < 50 && y >= 10 && y < 20) << x << ", " << y;
        inside = true;
    }
    EXPECT_TRUE(inside);
    const std::vector<std::uint32_t> unclipped = Draw(font, "Clipped text", box, DT_LEFT | DT_NOCLIP);
    // Without clipping, the same text reaches past x = 50.
    EXPECT_GT(InkColumns(unclipped, 192).second, 50);

    // The wide call draws the same glyphs.
    RECT wideBox = box;
    // Repeats Draw's steps by hand because Draw only calls DrawTextA.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    EXPECT_GT(font->DrawTextW(nullptr, u"Clipped text", -1, &wideBox, DT_LEFT | DT_NOCLIP, 0xFFFFFFFFu), 0);
    device->EndScene();
    EXPECT_EQ(unclipped, ReadBackBuffer());
}

// Glyphs pack along a shelf one texel apart; a new shelf, lower in the same texture, starts only
// for a glyph the last one left no room for; a glyph asked again is the one placed.
TEST_F(FontTest, GlyphsPackAlongShelvesOfOneTexture)
{
    TGlyphCache cache(device, TFontFaceCache::Find("Arial", -16, FW_NORMAL));
    const TCachedGlyph* previous = nullptr;
    int shelves = 1;
    for (char32_t c = U'A'; c <= U'z'; ++c)
    {
        const TCachedGlyph* glyph = cache.Glyph(c);
        ASSERT_TRUE(glyph && glyph->texture);
        if (previous)
        {
            EXPECT_EQ(previous->texture, glyph->texture);
            if (glyph->source.top == previous->source.top)
                EXPECT_EQ(previous->source.right + 1, glyph->source.left);
            else
            {
                EXPECT_GT(glyph->source.top, previous->source.top);
                EXPECT_EQ(0, glyph->source.left);
                // On a new shelf the glyph starts at column 0, so right + 1 is its width; the sum
                // above 256 shows it could not have followed the previous glyph.
                EXPECT_GT(previous->source.right + 1 + glyph->source.right + 1, 256) << char(c);
                ++shelves;
            }
        }
        previous = glyph;
    }
    EXPECT_GT(shelves, 1);
    // Asking for 'z' again returns the very entry placed in the loop, not a new one.
    EXPECT_EQ(previous, cache.Glyph(U'z'));
    // A page filled to its bottom: the next glyph starts a new page at its top.
    TGlyphCache large(device, TFontFaceCache::Find("Arial", -72, FW_NORMAL));
    std::set<IDirect3DTexture9*> pages;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
    {
        const TCachedGlyph* glyph = large.Glyph(c);
        ASSERT_TRUE(glyph && glyph->texture) << char(c);
        EXPECT_LE(glyph->source.bottom, 256) << char(c);
        // insert().second is true only for a texture not seen before; every page after the first
        // must begin at its origin.
        if (pages.insert(glyph->texture).second && pages.size() > 1)
            EXPECT_EQ(std::pair(0, 0), std::pair(glyph->source.left, glyph->source.top)) << char(c);
    }
    EXPECT_GT(pages.size(), 1u);
}

TEST_F(FontTest, WordBrokenParagraphMatchesTheGoldenImage)
{
    ID3DXFont* font = MakeFont("Arial", 14);
    ASSERT_NE(nullptr, font);
    // Preloads the codes from 0 to 127, so the paragraph draws from cached glyphs.
    EXPECT_EQ(D3D_OK, font->PreloadGlyphs(0, 127));
    Draw(font, kParagraph, {6, 2, 186, 62}, DT_LEFT | DT_WORDBREAK);
    ExpectGolden("wordbreak", 0);
}

TEST_F(FontTest, AnExtendedDeviceWithoutManagedPoolDrawsTheSameText)
{
    ID3DXFont* font = MakeFont("Arial", 16);
    ASSERT_NE(nullptr, font);
    const std::vector<std::uint32_t> plain = Draw(font, "Stand 12", {4, 4, 180, 60}, DT_LEFT | DT_NOCLIP);
    // Tears down the first device before making the second; pixels drawn on the new device must
    // equal the first device's exactly.
    DeviceTest::TearDown();
    MakeDevice(192, 64, D3DFMT_UNKNOWN, true);
    font = MakeFont("Arial", 16);
    ASSERT_NE(nullptr, font);
    const std::vector<std::uint32_t> drawn = Draw(font, "Stand 12", {4, 4, 180, 60}, DT_LEFT | DT_NOCLIP);
    EXPECT_NE(InkColumns(drawn, 192).second, -1);
    EXPECT_EQ(plain, drawn);
}
