#pragma once
// Text as a frame shows it, held glyph by glyph against the same glyph drawn by FreeType at the
// drawn size: a row of the glyph the frame lost, or strokes too faint to read, fail. The layouts
// are the ones the UI text blocks and the UX labels draw.
#include "engine/render/texturefontmanager.h"
#include "ui/uilabel.h"
#include "ui/uitext.h"
#include "ux/controls/ux.control.label.h"
#include "uirepository.h"
#include "uxrecords.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Window sizes the options offer, down to the smallest.
constexpr std::pair<i32, i32> OFFERED_SIZES[] = {{1280, 800}, {1024, 768}, {800, 600}};

// The smallest em, in pixels, a player reads a line of text at: the popups' texts at 9 (their
// letters 5 pixels high) at 1280 x 800 could not be read.
constexpr f32 READABLE_EM = 11.0f;

// A laid-out text as the screen draws it: the font and its scale current, the lines in aperture
// units, the aperture's pixels per unit across and down, and the colour it is drawn in.
struct TDrawnText
{
    std::u16string text;
    std::vector<TTextLine> lines;
    TTextureFont* font = nullptr;
    f32 fScale = 0.0f;
    f32 fLetterSpacing = 0.0f;
    f32 fPixelsX = 1.0f;
    f32 fPixelsY = 1.0f;
    TColor colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// The lines of a UI text block drawn in the box, as the block draws them.
inline TDrawnText LayOutUIText(const TUIText& block, const TUIRect& box, std::pair<f32, f32> pixels)
{
    TDrawnText drawn;
    drawn.text = block.Resolve();
    f32 x, y;
    TTextBox size;
    block.ArrangeText(box, drawn.text.c_str(), x, y, size);
    drawn.font = g_pTextureFontManager->GetFont();
    drawn.fScale = g_pTextureFontManager->GetScale();
    drawn.fLetterSpacing = block.m_fSpacing;
    drawn.fPixelsX = pixels.first;
    drawn.fPixelsY = pixels.second;
    drawn.colour = block.m_Color;
    if (block.m_nFlags & UI_TEXT_WRAP)
    {
        const f32 left = box.fLeft + block.HorizontalMargin();
        const f32 rect[4] = {left, box.fTop + y, left + box.Width() - 2.0f * block.HorizontalMargin(),
                             box.fTop + y + size.fHeight};
        g_pTextureFontManager->LayoutRect(rect, static_cast<u32>(std::max(block.m_nAlignH, 0)), 0,
                                          drawn.text.c_str(), 0.0f, 0.0f,
                                          [&](const TTextLine& line) { drawn.lines.push_back(line); });
    }
    else
        drawn.lines.push_back({0, static_cast<i32>(drawn.text.size()), box.fLeft + x, box.fTop + y, 0.0f});
    return drawn;
}

// A UI item's root units to the pixels of a frame of the size, across and down.
inline std::pair<f32, f32> UIPixelsPerUnit(const TUIItem* item, i32 width, i32 height)
{
    const TUIItem* root = item;
    while (root->GetParent())
        root = root->GetParent();
    if (!(root->m_nFlags & UI_DESIGN_SIZE) || root->m_VirtualSize.x <= 0.0f || root->m_VirtualSize.y <= 0.0f)
        return {1.0f, 1.0f};
    return {static_cast<f32>(width) / root->m_VirtualSize.x, static_cast<f32>(height) / root->m_VirtualSize.y};
}

// A label's or a button's caption as it is drawn in its box in a frame of the size.
inline TDrawnText UICaption(const TUIItem* item, i32 width, i32 height)
{
    return LayOutUIText(item->m_Caption, item->GetAbsoluteRect(), UIPixelsPerUnit(item, width, height));
}

// A UX label's text in its content rectangle, as the label draws it (in pixels).
inline TDrawnText LayOutUXLabel(const UX::TLabel& label)
{
    TDrawnText drawn;
    if (const char16_t* text = label.Text.GetText())
        drawn.text = text;
    const UX::TStateBlock& block = label.Computed;
    g_pTextureFontManager->SetFont(block.Font, block.TextScale * block.ScaleY, 0.0f);
    drawn.font = g_pTextureFontManager->GetFont();
    drawn.fScale = g_pTextureFontManager->GetScale();
    drawn.colour = block.TextColor;
    const UX::TRect& r = label.ContentRect;
    const f32 rect[4] = {r.x, r.y, r.x + r.width, r.y + r.height};
    g_pTextureFontManager->LayoutRect(rect, block.TextSetting, 0, drawn.text.c_str(), 0.0f, 0.0f,
                                      [&](const TTextLine& line) { drawn.lines.push_back(line); });
    return drawn;
}

// A frame's pixels as light: the mean of the three channels, 0..1.
struct TTextImage
{
    i32 nWidth = 0, nHeight = 0;
    std::vector<f32> aLight;
    TTextImage(const std::vector<u32>& pixels, i32 width, i32 height) : nWidth(width), nHeight(height)
    {
        for (const u32 p : pixels)
            aLight.push_back(static_cast<f32>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / (3.0f * 255.0f));
    }
    f32 At(i32 x, i32 y) const
    {
        if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
            return 0.0f;
        return aLight[static_cast<size_t>(y * nWidth + x)];
    }
};

class TTextStrokes
{
public:
    // Strokes lighter than this share of the text's own colour over its background are too faint
    // to read: magnified from the level below the drawn size, the welcome's kept 36 % at 800 x 600,
    // drawn from the level above it 65 %.
    static constexpr f32 FAINT = 0.45f;

    TTextStrokes() { FT_Init_FreeType(&m_Library); }
    ~TTextStrokes() { FT_Done_FreeType(m_Library); }
    TTextStrokes(const TTextStrokes&) = delete;
    TTextStrokes& operator=(const TTextStrokes&) = delete;

    // The drawn size of the text's font in pixels (its em, the size FreeType draws it at), down;
    // 0 where the font's file or size is not found.
    f32 EmPixels(const TDrawnText& drawn)
    {
        FT_Face face = nullptr;
        i32 ascender = 0;
        const i32 pageSize = drawn.font ? OpenFace(*drawn.font, face, ascender) : 0;
        if (face)
            FT_Done_Face(face);
        return static_cast<f32>(pageSize) * drawn.fScale * drawn.fPixelsY;
    }

    // Every glyph of the text against FreeType's at the drawn size: each pixel FreeType inks at
    // least half must show ink in the frame at its place or a pixel beside it (the glyph placed
    // where it matches best, within two pixels of where the layout puts it), and all those pixels
    // together must stand out from the background by at least FAINT of the text's colour. Answers
    // the glyphs that lost strokes, with the rows lost, and how faint a faint text is.
    std::string Lost(const TTextImage& image, const TDrawnText& drawn)
    {
        if (!drawn.font)
            return "no font";
        const TTextureFont& font = *drawn.font;
        FT_Face face = nullptr;
        i32 ascender = 0;
        const i32 pageSize = OpenFace(font, face, ascender);
        if (!pageSize)
        {
            if (face)
                FT_Done_Face(face);
            return "the font's file or the size its page was drawn at is not found";
        }
        auto size26 = [&](f32 pixels) {
            return static_cast<FT_F26Dot6>(std::lround(static_cast<f32>(pageSize) * drawn.fScale * pixels * 64.0f));
        };
        FT_Set_Char_Size(face, size26(drawn.fPixelsX), size26(drawn.fPixelsY), 72, 72);

        struct TGlyph
        {
            char16_t code;
            i32 x, y, width, height;
            std::vector<f32> coverage;
        };
        std::vector<TGlyph> glyphs;
        const f32 scale = drawn.fScale;
        for (const TTextLine& line : drawn.lines)
        {
            f32 pen = line.fX - static_cast<f32>(font.m_nInset);
            f32 top = line.fY - static_cast<f32>(font.m_nInset);
            if (font.m_fBaseline == -1.0f)
                top += (static_cast<f32>(font.m_nLineHeight) - font.m_fCellHeight) * 0.5f * scale;
            else
                top -= font.m_fBaseline * scale;
            for (i32 i = 0; i < line.nCount; ++i)
            {
                const char16_t code = drawn.text[static_cast<size_t>(line.nFirst + i)];
                const TTextureFontGlyph& glyph = font.FindGlyph(code);
                const f32 x0 = pen + (i == 0 ? 0.0f : glyph.fLeading * scale);
                pen = x0 + (glyph.fAdvance + drawn.fLetterSpacing) * scale +
                      (i + 1 < line.nCount ? glyph.fTrailing * scale : 0.0f) +
                      (code == TEXT_SPACE ? line.fSpaceExtra : 0.0f);
                if (code <= TEXT_SPACE || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
                    continue;
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                TGlyph g{code,
                         static_cast<i32>(std::lround(x0 * drawn.fPixelsX)) + face->glyph->bitmap_left,
                         static_cast<i32>(std::lround((top + static_cast<f32>(ascender) * scale) * drawn.fPixelsY)) -
                             face->glyph->bitmap_top,
                         static_cast<i32>(bitmap.width),
                         static_cast<i32>(bitmap.rows),
                         {}};
                for (i32 y = 0; y < g.height; ++y)
                    for (i32 x = 0; x < g.width; ++x)
                        g.coverage.push_back(static_cast<f32>(bitmap.buffer[y * bitmap.pitch + x]) / 255.0f);
                glyphs.push_back(std::move(g));
            }
        }
        FT_Done_Face(face);
        if (glyphs.empty())
            return "no glyphs";

        // Ink: light above the glyph's surroundings, over the text's brightest light.
        constexpr i32 SEARCH = 2;
        f32 brightest = 0.0f;
        for (const TGlyph& g : glyphs)
            for (i32 y = -SEARCH; y < g.height + SEARCH; ++y)
                for (i32 x = -SEARCH; x < g.width + SEARCH; ++x)
                    brightest = std::max(brightest, image.At(g.x + x, g.y + y));
        const f32 colourLight = (drawn.colour.r + drawn.colour.g + drawn.colour.b) / 3.0f;
        std::ostringstream lost;
        // The strokes' light over their backgrounds and the light the text's colour would give there.
        f32 strokes = 0.0f, full = 0.0f;
        for (const TGlyph& g : glyphs)
        {
            std::vector<f32> around;
            for (i32 y = -SEARCH - 1; y <= g.height + SEARCH; ++y)
                for (i32 x = -SEARCH - 1; x <= g.width + SEARCH; ++x)
                    around.push_back(image.At(g.x + x, g.y + y));
            std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2), around.end());
            const f32 background = around[around.size() / 2];
            auto ink = [&](i32 x, i32 y) {
                return std::clamp((image.At(x, y) - background) / std::max(brightest - background, 1e-3f), 0.0f,
                                  1.0f);
            };
            i32 bestX = 0, bestY = 0;
            f32 best = -1.0f;
            for (i32 dy = -SEARCH; dy <= SEARCH; ++dy)
                for (i32 dx = -SEARCH; dx <= SEARCH; ++dx)
                {
                    f32 match = 0.0f;
                    for (i32 y = 0; y < g.height; ++y)
                        for (i32 x = 0; x < g.width; ++x)
                            match += g.coverage[static_cast<size_t>(y * g.width + x)] * ink(g.x + dx + x, g.y + dy + y);
                    if (match > best)
                    {
                        best = match;
                        bestX = dx;
                        bestY = dy;
                    }
                }
            std::vector<i32> rows;
            for (i32 y = 0; y < g.height; ++y)
                for (i32 x = 0; x < g.width; ++x)
                {
                    if (g.coverage[static_cast<size_t>(y * g.width + x)] < 0.5f)
                        continue;
                    const i32 px = g.x + bestX + x, py = g.y + bestY + y;
                    f32 near = 0.0f;
                    for (i32 dy = -1; dy <= 1; ++dy)
                        for (i32 dx = -1; dx <= 1; ++dx)
                            near = std::max(near, ink(px + dx, py + dy));
                    if (near < 0.2f && (rows.empty() || rows.back() != y))
                        rows.push_back(y);
                    strokes += image.At(px, py) - background;
                    full += drawn.colour.a * (colourLight - background);
                }
            const char letter = static_cast<char>(g.code < 128 ? g.code : '?');
            if (!rows.empty())
            {
                lost << "'" << letter << "' at (" << g.x + bestX << ", " << g.y + bestY << ") rows";
                for (i32 row : rows)
                    lost << " " << row;
                lost << "; ";
            }
        }
        if (full > 0.0f && strokes < FAINT * full)
            lost << "faint: the strokes keep " << std::lround(100.0f * strokes / full) << " % of the text's light";
        return lost.str();
    }

private:
    // The font's file and the size its page was rasterised at (found by the font's line height
    // and the advance of 'M'), with the ascender at that size; 0 where either is not found.
    i32 OpenFace(const TTextureFont& font, FT_Face& face, i32& ascender)
    {
        const std::string file = FontFile(font);
        if (file.empty() || FT_New_Face(m_Library, file.c_str(), 0, &face) != 0)
            return 0;
        const f32 advanceM = font.FindGlyph(u'M').fAdvance;
        for (i32 size = 4; size <= 128; ++size)
        {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
            const i32 up = static_cast<i32>(face->size->metrics.ascender >> 6);
            const i32 down = static_cast<i32>(-(face->size->metrics.descender >> 6));
            if (up + down == font.m_nLineHeight && FT_Load_Char(face, 'M', FT_LOAD_RENDER) == 0 &&
                static_cast<f32>(face->glyph->advance.x) / 64.0f == advanceM)
            {
                ascender = up;
                return size;
            }
        }
        return 0;
    }

    // The font files the data writers rasterise each font from.
    static std::string FontFile(const TTextureFont& font)
    {
        static const std::map<std::string, std::string> files = {{"ui_sans", UI_FONT_FILE},
                                                                 {"ui_sans_bold", UI_BOLD_FONT_FILE},
                                                                 {"ui_menu", UI_MENU_FONT_FILE},
                                                                 {UX_FONT_NAME, UX_FONT_FILE}};
        for (const auto& [name, file] : files)
            if (font.m_Name == TName(name.c_str(), true))
                return file;
        return {};
    }

    FT_Library m_Library = nullptr;
};
