/*
 * Draws and measures text with one font face and size, held as a GDI font for pixel widths and a
 * D3DX font with a sprite for drawing through g_pDxDeviceInt. Load creates all three, Release
 * frees them, and OnDeviceLost and OnDeviceReset pass device loss and reset on to the D3DX
 * objects. Narrow text may carry inline codes: "|ddd" moves the pen to a three-digit offset from
 * the left edge, "^" plus one character changes colour or alignment, "^^" is a literal caret, and
 * in WriteRect a newline starts a lower line. GetTextWidth reads the same codes so that widths
 * match what WriteRect draws. Each public method returns early while Require() is nonzero.
 */
#include "directx/render/dxfontdata.h"

#include "core/system/log.h"
#include "directx/render/dxdeviceint.h"
#include "directx/render/dxfontmanager.h"
#include "engine/render/device.h"

#include <algorithm>
#include <cstring>

namespace
{
// Sprite batches blend by alpha and sort by texture, and do not take a reference on the texture.
constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE | D3DXSPRITE_DO_NOT_ADDREF_TEXTURE;
// Lines of a laid-out text are a fixed 15 pixels apart.
constexpr f32 kLineHeight = 15.0f;

// Channel levels on a 0 to 255 scale, turned into the 0 to 1 range that TColor holds.
constexpr f32 k64 = 64.0f / 255.0f, k128 = 128.0f / 255.0f, k160 = 160.0f / 255.0f, k192 = 192.0f / 255.0f;
// Components 0, 1, 2 of the codes "^a" to "^r".
constexpr f32 kBuiltIn[18][3] = {{0, 0, 1},       {1, 1, 0},        {1, 0, 0},     {k160, 0, 0},     {k128, 0, 1},
                                 {k128, 0, k128}, {0, 1, 1},        {0, 1, 0},     {1, 0, 1},        {1, 1, 1},
                                 {k192, k192, k192}, {k128, k128, k128}, {0, 0, 0}, {k64, k128, 1}, {0, k64, k128},
                                 {0, 0, k128},    {0, k128, k128},  {k128, k128, k64}};

// Mode 1 centres text, mode 2 aligns it right, and any other value aligns it left; the measuring
// code uses the same numbering.
DWORD Alignment(i32 mode)
{
    return mode == 1 ? DT_CENTER : mode == 2 ? DT_RIGHT : DT_LEFT;
}

// Reads exactly three characters as a decimal number, so "045" gives 0*100 + 4*10 + 5 = 45.
i32 ThreeDigits(const char* digits)
{
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

// A negative length means the text ends at its NUL terminator.
i32 Length(const char* text, i32 length)
{
    return length < 0 ? static_cast<i32>(std::strlen(text)) : length;
}

// Counts UTF-16 code units up to the terminator when no length is given.
i32 Length(const char16_t* text, i32 length)
{
    if (length >= 0)
        return length;
    i32 count = 0;
    while (text[count])
        ++count;
    return count;
}
} // namespace

u32 FontTextColor(const TColor& color)
{
    // Each channel is clamped to 0..1 and rounded, so 0.5 becomes 0.5*255 + 0.5 = 128.
    const auto byte = [](f32 c) { return static_cast<u32>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Alpha goes in the top byte, then blue, then green, with red in the lowest byte; opaque pure
    // red packs to 0xFF0000FF.
    return byte(color.a) << 24 | byte(color.b) << 16 | byte(color.g) << 8 | byte(color.r);
}

TColor FontBuiltInColor(u32 index)
{
    // Codes past the table take its last colour.
    const f32* entry = kBuiltIn[std::min(index, 17u)];
    // Built-in colours are always opaque; WriteRect puts the base alpha back afterwards.
    return {entry[0], entry[1], entry[2], 1.0f};
}

i32 TDxFontData::Load()
{
    // Both fonts get the same face and negative height, so the widths GDI measures go with the
    // glyphs D3DX draws.
    m_hGdiFont = CreateFontA(-m_nSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, m_Face.GetText());
    const HRESULT result = D3DXCreateFontA(g_pDeviceManager->GetDevice(), -m_nSize, 0, FW_NORMAL, 0, FALSE,
                                           DEFAULT_CHARSET, 7, 5, 0, m_Face.GetText(), &m_pFont);
    // If the D3DX font fails, it stays null and every draw call skips it, yet the font is still
    // marked loaded and Load returns 0.
    if (FAILED(result))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TDxFontData::OnResourceLoad(): error: ", "error creating DirectX font %d",
                    static_cast<i32>(result));
        m_pFont = nullptr;
    }
    D3DXCreateSprite(g_pDeviceManager->GetDevice(), &m_pSprite);
    if (m_pFont)
        m_pFont->PreloadGlyphs(0, 127);
    SetLoaded(1);
    return 0;
}

i32 TDxFontData::Release()
{
    if (m_pSprite)
        m_pSprite->Release();
    if (m_pFont)
        m_pFont->Release();
    if (m_hGdiFont)
        DeleteObject(m_hGdiFont);
    // Nulling the handles makes a second Release harmless and makes the null checks in other
    // methods skip the freed objects.
    m_pSprite = nullptr;
    m_pFont = nullptr;
    m_hGdiFont = nullptr;
    return 0;
}

i32 TDxFontData::OnDeviceLost()
{
    // D3DX objects must give up device resources before the device resets and rebuild them
    // afterwards, so OnDeviceLost has to come before OnDeviceReset.
    if (m_pSprite)
        m_pSprite->OnLostDevice();
    if (m_pFont)
        m_pFont->OnLostDevice();
    return 0;
}

i32 TDxFontData::OnDeviceReset()
{
    if (m_pSprite)
        m_pSprite->OnResetDevice();
    if (m_pFont)
        m_pFont->OnResetDevice();
    return 0;
}

i32 TDxFontData::GetTextWidthW(const char16_t* text, i32 length)
{
    // The result is -1 when the font is not ready and 0 for null text; codes in wide text are
    // measured as plain characters.
    if (Require() || !m_hGdiFont)
        return -1;
    if (!text)
        return 0;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, m_hGdiFont);
    SIZE size = {};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text), Length(text, length), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

i32 TDxFontData::_MeasureSegment(const char* text, i32 count, i32 mode)
{
    // Right-aligned text ends at the pen and so does not move it; centred text moves the pen by
    // half its width.
    if (mode == 2)
        return 0;
    if (Require() || !m_hGdiFont)
        return -1;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, m_hGdiFont);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, count, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return mode == 1 ? size.cx / 2 : size.cx;
}

i32 TDxFontData::GetTextWidth(const char* text, i32 length)
{
    if (Require() || !m_hGdiFont)
        return -1;
    length = Length(text, length);
    i32 start = 0, x = 0, mode = 0;
    for (i32 i = 0; i < length; ++i)
    {
        // A "|" without three characters after it counts as plain text.
        if (text[i] == '|' && i + 3 < length)
        {
            // The offset replaces the running width rather than adding to it.
            x = ThreeDigits(text + i + 1);
            start = i + 4;
            i += 3;
        }
        else if (text[i] == '^' && i + 1 < length)
        {
            const char code = text[i + 1];
            // For "^^" the first caret is measured with the text before it, and the second is
            // skipped. Example: in "ab^|cd", "ab" counts fully, and "cd", now centred, counts at
            // half width.
            x += _MeasureSegment(text + start, i - start + (code == '^' ? 1 : 0), mode);
            // Colour codes leave the alignment mode as it is.
            mode = code == '<' ? 0 : code == '|' ? 1 : code == '>' ? 2 : mode;
            start = i + 2;
            ++i;
        }
    }
    if (start < length)
        x += _MeasureSegment(text + start, length - start, mode);
    return x;
}

void TDxFontData::_Draw(const char* text, i32 count, RECT& rect, DWORD format, u32 color)
{
    if (!m_pFont || !m_pSprite)
        return;
    // Always draws when the font and sprite exist; _Draw itself does not check Require().
    g_pDxDeviceInt->DrawTextA(m_pFont, m_pSprite, kSpriteFlags, text, count, &rect, format, color);
}

i32 TDxFontData::_WriteSegment(const char* text, i32 count, const f32 rect[4], i32 mode, u32 color)
{
    if (count > 0)
    {
        // The float rectangle is truncated to whole pixels.
        RECT area = {static_cast<LONG>(rect[0]), static_cast<LONG>(rect[1]), static_cast<LONG>(rect[2]),
                     static_cast<LONG>(rect[3])};
        _Draw(text, count, area, Alignment(mode), color);
    }
    // Returns how far the pen moves, so empty segments move it 0.
    return count > 0 ? _MeasureSegment(text, count, mode) : 0;
}

// mode is only the alignment at the start and goes back to left at each newline. previous keeps
// one step of colour history for "^." and "^:".
void TDxFontData::WriteRect(const f32 rect[4], const TColor& base, const char* text, i32 mode)
{
    if (Require())
        return;
    f32 area[4] = {rect[0], rect[1], rect[2], rect[3]};
    TColor current = base, previous = base;
    // Newlines and "|ddd" positions are measured from this first left edge.
    const i32 left = static_cast<i32>(rect[0]);
    const i32 length = Length(text, -1);
    i32 start = 0;
    for (i32 i = 0; i < length; ++i)
    {
        if (text[i] == '\n')
        {
            _WriteSegment(text + start, i - start, area, mode, FontTextColor(current));
            area[0] = static_cast<f32>(left);
            area[1] += kLineHeight;
            current = previous = base;
            mode = 0;
            start = i + 1;
        }
        else if (text[i] == '|' && i + 3 < length)
        {
            _WriteSegment(text + start, i - start, area, mode, FontTextColor(current));
            // With a left edge of 10, "|120" puts the pen at 130.
            area[0] = static_cast<f32>(left + ThreeDigits(text + i + 1));
            start = i + 4;
            i += 3;
        }
        else if (text[i] == '^' && i + 1 < length)
        {
            const char code = text[i + 1];
            const i32 advance =
                _WriteSegment(text + start, i - start + (code == '^' ? 1 : 0), area, mode, FontTextColor(current));
            // The pen moves before the code acts, so that "^>" aligns against where it stands.
            area[0] += static_cast<f32>(advance);
            if (code == '.')
            {
                previous = current;
                current = base;
            }
            else if (code == ':')
                std::swap(current, previous);
            else if (code == '<')
                mode = 0;
            else if (code == '|')
                mode = 1;
            else if (code == '>')
            {
                // Text after "^>" is drawn right-aligned so that it ends at the current pen.
                area[2] = area[0];
                area[0] = static_cast<f32>(left);
                mode = 2;
            }
            else if (code != '^')
            {
                previous = current;
                // Codes below 'a' pick user colour code minus 'A', so "^C" picks 2; lower-case
                // codes pick from the built-in table.
                current = code < 'a' ? g_pDxFontManager->GetUserColor(code - 'A')
                                     : FontBuiltInColor(static_cast<u32>(code - 'a'));
                // Colour codes take the base alpha, so fading the base colour also fades coloured
                // text.
                current.a = base.a;
            }
            start = i + 2;
            ++i;
        }
    }
    if (start < length)
        _WriteSegment(text + start, length - start, area, mode, FontTextColor(current));
}

void TDxFontData::WriteRectW(const f32 rect[4], const TColor& color, const char16_t* text, i32 mode)
{
    // Wide text has no inline codes; it wraps at word breaks inside the rectangle.
    if (Require() || !m_pFont || !m_pSprite)
        return;
    RECT area = {static_cast<LONG>(rect[0]), static_cast<LONG>(rect[1]), static_cast<LONG>(rect[2]),
                 static_cast<LONG>(rect[3])};
    g_pDxDeviceInt->DrawTextW(m_pFont, m_pSprite, kSpriteFlags, reinterpret_cast<LPCWSTR>(text), -1, &area,
                              Alignment(mode) | DT_WORDBREAK, FontTextColor(color));
}

i32 TDxFontData::Write(f32 x, f32 y, const TColor& color, const char* text, i32 mode)
{
    if (Require())
        return 0;
    i32 offset = 0;
    if (mode != 0)
    {
        // The offset uses the coded width, while the text itself is drawn exactly as written.
        // Centred text 80 pixels wide starts at x - 40 and returns 40.
        offset = -GetTextWidth(text, -1);
        if (mode == 1)
            offset /= 2;
    }
    // A zero-size rectangle with DT_NOCLIP places the text's top-left corner at the point.
    RECT area = {static_cast<LONG>(x + static_cast<f32>(offset)), static_cast<LONG>(y), 0, 0};
    area.right = area.left;
    area.bottom = area.top;
    _Draw(text, -1, area, DT_NOCLIP, FontTextColor(color));
    return _MeasureSegment(text, Length(text, -1), mode);
}

void TDxFontData::WriteW(f32 x, f32 y, const TColor& color, const char16_t* text, i32 mode)
{
    if (Require() || !m_pFont || !m_pSprite)
        return;
    i32 offset = 0;
    if (mode != 0)
    {
        offset = -GetTextWidthW(text, -1);
        if (mode == 1)
            offset /= 2;
    }
    const LONG left = static_cast<LONG>(x + static_cast<f32>(offset));
    const LONG top = static_cast<LONG>(y);
    // Alignment already comes from the offset, so a large fixed box drawn with DT_LEFT is enough.
    RECT area = {left, top, left + 1000, top + 1000};
    g_pDxDeviceInt->DrawTextW(m_pFont, m_pSprite, kSpriteFlags, reinterpret_cast<LPCWSTR>(text), -1, &area, DT_LEFT,
                              FontTextColor(color));
}
