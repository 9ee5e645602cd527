/*
 * Creates and fills Direct3D 9 textures for the engine's texture objects, and copies pixels
 * between textures and render targets. __Create sizes the texture through _LevelSkip, which drops
 * top mip levels according to a console variable and the device's largest dimension, then makes a
 * 2D, cube or volume texture. Load, while holding the device lock, locks each kept level of each
 * face and starts a read of its stored bytes. Each OnDataArrived unlocks one level and counts down
 * m_nPending until _Complete moves any staged copy into the final texture and marks the texture
 * loaded. Byte totals are added to and taken from the device statistic that _Statistic picks.
 */
#include "directx/render/dxtexture.h"

#include "core/system/abort.h"
#include "core/system/log.h"
#include "directx/render/dxdevice.h"
#include "directx/render/dxtextureformat.h"
#include "engine/render/rendertarget.h"
#include "engine/render/texturemanager.h"
#include "platform/d3d9/format.h"

#include <cmath>
#include <cstring>

namespace
{
const char* const kSource = "dxtexture.cpp";
const char* const kLoadPrefix = "TDxTexture::OnResourceLoad(): error: ";
// Read tags are face * 100 + level, so a level index must stay below 100 for / and % to split a
// tag back apart.
constexpr u32 kCubeTagFace = 100;
// Sky textures are made square at this size, with one level.
constexpr i32 kSkyTextureSize = 512;

class Tdevice_texture_mipmap_skipVariable : public TVariable
{
public:
    // The default of 0 skips no levels.
    Tdevice_texture_mipmap_skipVariable()
        : TVariable("device_texture_mipmap_skip", "Device skip texture mipmap levels.", 0)
    {
        m_Value.SetInt(0);
    }
    // Read by every texture created from now on.
    void OnChange() override {}
};

class Ttexture_mipmap_testVariable : public TVariable
{
public:
    // When this is nonzero, ComputeLevelSkip gives non-power-of-two textures a single level.
    Ttexture_mipmap_testVariable() : TVariable("texture_mipmap_test", "Test texture mipmap levels.", 0)
    {
        m_Value.SetInt(0);
    }
    void OnChange() override {}
};

Tdevice_texture_mipmap_skipVariable s_device_texture_mipmap_skip;
Ttexture_mipmap_testVariable s_texture_mipmap_test;

// Zero and negative values are false. For 8, 8 & 7 is 0, so it is true; for 12, 12 & 11 is 8, so
// it is false.
bool IsPowerOfTwo(i32 value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// This is a mip level's dimension, never below 1: a width of 100 gives 12 at level 3 and 1 at
// level 8.
i32 LevelSize(i32 size, i32 level)
{
    const i32 shifted = size >> level;
    return shifted > 0 ? shifted : 1;
}

IDirect3DDevice9* Device()
{
    return g_pDeviceManager->GetDevice();
}

// The stored name texts that are made at run time instead of loaded.
bool IsSkyTexture(const TName& name)
{
    static const TName s_SkyEnv("sky_env");
    static const TName s_SkyReflection("skyReflection_clr");
    return name == s_SkyEnv || name == s_SkyReflection;
}

// Level 0 (2D) or face 0's level 0 (cube) of a texture.
IDirect3DSurface9* TopSurface(IDirect3DBaseTexture9* texture, i32 type, UINT levelOrFace)
{
    IDirect3DSurface9* surface = nullptr;
    // For a cube, levelOrFace picks the face at level 0; for other types it picks the level. The
    // returned surface carries a reference the caller must Release, and it stays null if the call
    // fails.
    if (type == TEXTURE_CUBE)
        static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(D3DCUBEMAP_FACES(levelOrFace), 0,
                                                                          &surface);
    else
        static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(levelOrFace, &surface);
    return surface;
}
} // namespace

// These export the file-local variables by reference.
TVariable& g_device_texture_mipmap_skip = s_device_texture_mipmap_skip;
TVariable& g_texture_mipmap_test = s_texture_mipmap_test;

TTextureLevelSkip ComputeLevelSkip(i32 width, i32 height, i32 depth, i32 levels, D3DFORMAT format, i32 skip,
                                   u32 maxDimension, bool mipmapTest)
{
    // The result starts as the full size with nothing skipped.
    TTextureLevelSkip result = {0, width, height, depth, levels};
    if (skip < 0)
        skip = 0;
    // Widening to i64 keeps the comparison exact for a u32 maximum above the i32 range.
    const i64 limit = maxDimension;
    // Skip rises until every dimension shifted by it fits the device maximum, stopping at 31. For
    // example, width 8192 with limit 4096 takes skip from 0 to 1.
    while (skip < 31 && ((width >> skip) > limit || (height >> skip) > limit || (depth >> skip) > limit))
        ++skip;
    if (skip > 0)
    {
        // At least one level must remain, so with 3 levels and skip 5, skip becomes 2.
        if (levels <= skip && levels > 0)
            skip = levels - 1;
        // Levels are dropped only when the reduced top stays over 4 texels each way; otherwise the
        // full size is kept. A level count of 0 or less never skips.
        if (levels > skip && (width >> skip) > 4 && (height >> skip) > 4)
        {
            result.nSkip = skip;
            result.nLevels = levels - skip;
            result.nWidth = width >> skip;
            result.nHeight = height >> skip;
            result.nDepth = depth >> skip;
            if (IsDxtFormat(format))
            {
                // DXT sizes round up to a multiple of 4, so 1000 >> 3 = 125 becomes 128.
                result.nWidth = (result.nWidth + 3) & ~3;
                result.nHeight = (result.nHeight + 3) & ~3;
            }
        }
    }
    // Depth is tested only when it is above 1, since a 2D or cube texture has depth 1.
    if (mipmapTest && (!IsPowerOfTwo(result.nWidth) || !IsPowerOfTwo(result.nHeight) ||
                       (result.nDepth > 1 && !IsPowerOfTwo(result.nDepth))))
        result.nLevels = 1;
    return result;
}

TTextureLevelSkip TDxTexture::_LevelSkip() const
{
    D3DCAPS9 caps = {};
    Device()->GetDeviceCaps(&caps);
    // The smaller of the two maxima limits all three dimensions.
    const u32 maxDimension = caps.MaxTextureWidth < caps.MaxTextureHeight ? caps.MaxTextureWidth
                                                                           : caps.MaxTextureHeight;
    // Text pages never skip levels, whatever the variable says.
    const i32 skip = (m_nFlags & TEXTURE_TEXT_PAGE) ? 0 : g_device_texture_mipmap_skip.GetValue().ToInt();
    return ComputeLevelSkip(m_nWidth, m_nHeight, m_nDepth, m_nLevels, D3DFORMAT(m_nD3DFormat), skip, maxDimension,
                            g_texture_mipmap_test.GetValue().ToInt() != 0);
}

u32* TDxTexture::_Statistic()
{
    TDeviceStatistics* statistics = g_pDeviceManager->GetStatistics();
    // Dynamic textures count as colour targets whatever their type, so this test comes first.
    if (m_nFlags & TEXTURE_DYNAMIC)
        return &statistics->nColourTargets;
    if (m_nType == TEXTURE_CUBE)
        return &statistics->nCubeTextures;
    if (m_nType == TEXTURE_VOLUME)
        return &statistics->nVolumeTextures;
    return &statistics->nTextures;
}

IDirect3DBaseTexture9* TDxTexture::_CreateTexture(const TTextureLevelSkip& size, DWORD usage, D3DPOOL pool)
{
    const D3DFORMAT format = D3DFORMAT(m_nD3DFormat);
    IDirect3DDevice9* device = Device();
    // A failed create returns null, and callers check for it. Any type other than 2D or cube falls
    // through to a volume.
    if (m_nType == TEXTURE_2D)
    {
        IDirect3DTexture9* texture = nullptr;
        device->CreateTexture(size.nWidth, size.nHeight, size.nLevels, usage, format, pool, &texture, nullptr);
        return texture;
    }
    if (m_nType == TEXTURE_CUBE)
    {
        IDirect3DCubeTexture9* texture = nullptr;
        // A cube takes only the width as its edge.
        device->CreateCubeTexture(size.nWidth, size.nLevels, usage, format, pool, &texture, nullptr);
        return texture;
    }
    IDirect3DVolumeTexture9* texture = nullptr;
    device->CreateVolumeTexture(size.nWidth, size.nHeight, size.nDepth, size.nLevels, usage, format, pool,
                                &texture, nullptr);
    return texture;
}

void TDxTexture::__Create()
{
    // Textures without an object get no Direct3D resource at all.
    if (m_nFlags & TEXTURE_NO_OBJECT)
        return;
    // The Direct3D format is derived from m_nFormat only when none is set yet.
    if (!m_nD3DFormat)
        m_nD3DFormat = GetD3DFormat(static_cast<u32>(m_nFormat));
    if (m_nFlags & TEXTURE_DYNAMIC)
    {
        if (m_nType != TEXTURE_2D && m_nType != TEXTURE_CUBE)
            __Abort("TDxTexture::__Create", kSource, __LINE__, "invalid dynamic texture type");
        // Dynamic textures ignore level skipping and use the stored size as it is.
        const TTextureLevelSkip size = {0, m_nWidth, m_nHeight, m_nDepth, m_nLevels};
        m_pTexture = _CreateTexture(size, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT);
        if (m_pTexture)
        {
            const u32 faces = m_nType == TEXTURE_CUBE ? TEXTURE_CUBE_FACES : 1;
            m_nByteSize = 0;
            // Sizes are summed over the level count Direct3D actually made, times six faces for a
            // cube.
            for (u32 level = 0; level < m_pTexture->GetLevelCount(); ++level)
                m_nByteSize += faces * GetSurfaceSize(D3DFORMAT(m_nD3DFormat), LevelSize(m_nWidth, level),
                                                      LevelSize(m_nHeight, level),
                                                      FormatPitch(D3DFORMAT(m_nD3DFormat), LevelSize(m_nWidth, level)));
            *_Statistic() += m_nByteSize;
        }
    }
    else
    {
        if (m_nType != TEXTURE_2D && m_nType != TEXTURE_CUBE && m_nType != TEXTURE_VOLUME)
            __Abort("TDxTexture::__Create", kSource, __LINE__, "invalid texture type");
        // The pool is managed when nXP is set and default otherwise.
        m_pTexture = _CreateTexture(_LevelSkip(), 0, g_DxGlobals.nXP ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT);
    }
    if (!m_pTexture)
    {
        const TDeviceStatistics* statistics = g_pDeviceManager->GetStatistics();
        // The statistics are treated as an array of u32 starting at nBackBuffer. The total is
        // right only while that is the first field and every field is a u32.
        const u32* words = &statistics->nBackBuffer;
        f64 total = 0.0;
        for (u32 i = 0; i < sizeof(TDeviceStatistics) / sizeof(u32); ++i)
            total += words[i];
        // The sum is reported in megabytes of 1048576 bytes.
        __Abort("TDxTexture::__Create", kSource, __LINE__,
                "unable to create DirectX texture resource ('%s' %d %dx%d) video mem usage %.2f MB", GetNameText(),
                m_nType, m_nWidth, m_nHeight, total / 1048576.0);
    }
}

i32 TDxTexture::Load()
{
    // The device lock is held on every path out of this method.
    g_pDeviceManager->Lock();
    // The unread flag is cleared before a new read, and OnDataArrived sets it again if a top level
    // fails.
    m_nFlags &= ~TEXTURE_UNREAD;
    // Sky textures get a fixed description and no stored data to read.
    if (IsSkyTexture(m_Name))
    {
        m_nWidth = kSkyTextureSize;
        m_nHeight = kSkyTextureSize;
        m_nLevels = 1;
        m_nFormat = TEXTURE_FORMAT_A8R8G8B8;
        m_nD3DFormat = GetD3DFormat(TEXTURE_FORMAT_A8R8G8B8);
        __Create();
        SetLoaded(1);
        g_pDeviceManager->Unlock();
        return 0;
    }
    __Create();
    // Dynamic, object-less and data-less textures have nothing to read, so they are marked loaded
    // at once.
    if (!HasData() || (m_nFlags & (TEXTURE_DYNAMIC | TEXTURE_NO_OBJECT)))
    {
        SetLoaded(1);
        g_pDeviceManager->Unlock();
        return 0;
    }
    const TTextureLevelSkip size = _LevelSkip();
    const u32 faces = m_nType == TEXTURE_CUBE ? TEXTURE_CUBE_FACES : 1;
    // This is set before any read starts, because OnDataArrived decrements it once per level and
    // face, including failures reported at once.
    m_nPending = static_cast<i32>(m_pTexture->GetLevelCount() * faces);
    if (g_DxGlobals.nVista)
    {
        // When nVista is set, a system-memory texture of the skipped size is read into.
        m_pStaging = _CreateTexture(size, D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM);
        if (!m_pStaging)
            __Abort("TDxTexture::OnResourceLoad", kSource, __LINE__, "unable to create DirectX resource");
    }
    else if (m_nType != TEXTURE_VOLUME)
    {
        // The texture just made is read into; a second one of its description is the final one.
        m_pStaging = m_pTexture;
        m_pTexture = _CreateTexture(size, 0, D3DPOOL_MANAGED);
        if (!m_pTexture)
            __Abort("TDxTexture::OnResourceLoad", kSource, __LINE__, "unable to create DirectX resource");
    }
    // With nVista unset, a volume texture is read straight into m_pTexture.
    _ReadLevels(size);
    g_pDeviceManager->Unlock();
    return 0;
}

void TDxTexture::_ReadLevels(const TTextureLevelSkip& size)
{
    // Reads go into the staging texture when there is one.
    IDirect3DBaseTexture9* load = m_pStaging ? m_pStaging : m_pTexture;
    const D3DFORMAT format = D3DFORMAT(m_nD3DFormat);
    const i32 faces = m_nType == TEXTURE_CUBE ? TEXTURE_CUBE_FACES : 1;
    const i32 levels = static_cast<i32>(load->GetLevelCount());
    // The stored image has every level of each face: the skipped top levels are not read.
    const i32 storedLevels = m_nLevels > 0 ? m_nLevels : levels + size.nSkip;
    const u32 readFlags = RESOURCE_READ_LOCK_PAGES | RESOURCE_READ_LOADER_THREAD |
                          ((m_nFlags & TEXTURE_COMPRESSED) ? RESOURCE_READ_COMPRESSED : 0);
    for (i32 face = 0; face < faces; ++face)
        for (i32 level = 0; level < levels; ++level)
        {
            // Face 2, level 3 gives tag 203.
            const u32 tag = static_cast<u32>(face) * kCubeTagFace + static_cast<u32>(level);
            const i32 width = LevelSize(size.nWidth, level);
            const i32 height = LevelSize(size.nHeight, level);
            const i32 depth = LevelSize(size.nDepth, level);
            void* bits = nullptr;
            u32 lockedSize = 0;
            u32 pitch = 0;
            if (m_nType == TEXTURE_VOLUME)
            {
                D3DLOCKED_BOX box = {};
                static_cast<IDirect3DVolumeTexture9*>(load)->LockBox(level, &box, nullptr, 0);
                bits = box.pBits;
                pitch = static_cast<u32>(box.RowPitch);
                // A volume level's size is its slice pitch times its depth.
                lockedSize = static_cast<u32>(box.SlicePitch) * static_cast<u32>(depth);
            }
            else
            {
                D3DLOCKED_RECT rect = {};
                if (m_nType == TEXTURE_CUBE)
                    static_cast<IDirect3DCubeTexture9*>(load)->LockRect(D3DCUBEMAP_FACES(face), level, &rect, nullptr, 0);
                else
                    static_cast<IDirect3DTexture9*>(load)->LockRect(level, &rect, nullptr, 0);
                bits = rect.pBits;
                pitch = static_cast<u32>(rect.Pitch);
                lockedSize = pitch * FormatRowCount(format, static_cast<u32>(height));
            }
            if (!bits)
                __Abort("TDxTexture::OnResourceLoad", kSource, __LINE__, "unable to lock DirectX resource");
            // With 10 stored levels, skip 2, face 1 and level 0, the entry is 12.
            const i32 entry = face * storedLevels + size.nSkip + level;
            const bool stored = entry < static_cast<i32>(m_aLevel.GetCount());
            // Whatever the format, a level is read only into a lock of exactly its size.
            if (!stored || m_aLevel[entry].nSize != lockedSize)
            {
                TLog::Print(g_pSystemLog, LOG_ERROR, kLoadPrefix, "'%s': texture invalid pitch %d (%dx%d level %d)",
                            GetNameText(), pitch, width, height, entry);
                // A refused level is still reported, so m_nPending can reach 0 and the level is
                // unlocked.
                OnDataArrived(tag | RESOURCE_TAG_UNREAD);
                continue;
            }
            // The bytes are counted when the read is issued, before the data has arrived.
            m_nByteSize += m_aLevel[entry].nSize;
            // A nonzero return is taken as a failed start and reported at once as unread.
            if (ReadData(bits, m_aLevel[entry].nOffset, m_aLevel[entry].nSize, tag, readFlags))
                OnDataArrived(tag | RESOURCE_TAG_UNREAD);
        }
    *_Statistic() += m_nByteSize;
}

void TDxTexture::OnDataArrived(u32 tag)
{
    IDirect3DBaseTexture9* load = m_pStaging ? m_pStaging : m_pTexture;
    // A texture already released ignores late arrivals.
    if (!load)
        return;
    // Without its top level (of any face) a texture has nothing to draw from; a lower level
    // missing leaves the others.
    if ((tag & RESOURCE_TAG_UNREAD) && (tag & ~RESOURCE_TAG_UNREAD) % kCubeTagFace == 0)
        m_nFlags |= TEXTURE_UNREAD;
    // The unread flag is stripped before the tag is decoded.
    tag &= ~RESOURCE_TAG_UNREAD;
    // Tag 203 gives level 3 here and face 2 below.
    const u32 level = tag % kCubeTagFace;
    if (m_nType == TEXTURE_CUBE)
        static_cast<IDirect3DCubeTexture9*>(load)->UnlockRect(D3DCUBEMAP_FACES(tag / kCubeTagFace), level);
    else if (m_nType == TEXTURE_VOLUME)
        static_cast<IDirect3DVolumeTexture9*>(load)->UnlockBox(level);
    else
        static_cast<IDirect3DTexture9*>(load)->UnlockRect(level);
    // The last arrival, whether read or failed, finishes the load.
    if (--m_nPending == 0)
        _Complete();
}

void TDxTexture::_Complete()
{
    // Without its top level the texture has nothing to show: it stands as a missing one.
    if (m_nFlags & TEXTURE_UNREAD)
    {
        // Release frees both textures and takes the byte size back from the statistics; the
        // texture is still marked loaded.
        Release();
        SetLoaded(1);
        return;
    }
    if (m_pStaging)
    {
        IDirect3DDevice9* device = Device();
        // When nVista is set, a cube is copied face by face and level by level with UpdateSurface.
        if (g_DxGlobals.nVista && m_nType == TEXTURE_CUBE)
        {
            for (u32 face = 0; face < TEXTURE_CUBE_FACES; ++face)
                for (u32 level = 0; level < m_pTexture->GetLevelCount(); ++level)
                {
                    IDirect3DSurface9* from = nullptr;
                    IDirect3DSurface9* to = nullptr;
                    static_cast<IDirect3DCubeTexture9*>(m_pStaging)->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, &from);
                    static_cast<IDirect3DCubeTexture9*>(m_pTexture)->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, &to);
                    if (from && to)
                        device->UpdateSurface(from, nullptr, to, nullptr);
                    if (from)
                        from->Release();
                    if (to)
                        to->Release();
                }
        }
        else if (g_DxGlobals.nVista)
            device->UpdateTexture(m_pStaging, m_pTexture);
        else
            _CopySurface(m_pStaging, m_pTexture, m_nType, D3DFORMAT(m_nD3DFormat));
        // The staging texture is freed after every copy path.
        m_pStaging->Release();
        m_pStaging = nullptr;
    }
    SetLoaded(1);
}

void _CopySurface(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination, i32 type, D3DFORMAT format)
{
    // The level count comes from the destination, and the source must have at least as many
    // levels.
    const u32 faces = type == TEXTURE_CUBE ? TEXTURE_CUBE_FACES : 1;
    for (u32 face = 0; face < faces; ++face)
        for (u32 level = 0; level < destination->GetLevelCount(); ++level)
        {
            D3DLOCKED_RECT from = {};
            D3DLOCKED_RECT to = {};
            D3DSURFACE_DESC desc = {};
            HRESULT locked;
            if (type == TEXTURE_CUBE)
            {
                auto* s = static_cast<IDirect3DCubeTexture9*>(source);
                auto* d = static_cast<IDirect3DCubeTexture9*>(destination);
                s->GetLevelDesc(level, &desc);
                // If the destination lock fails, the source is unlocked again and that level is
                // logged and skipped.
                locked = s->LockRect(D3DCUBEMAP_FACES(face), level, &from, nullptr, D3DLOCK_READONLY);
                if (SUCCEEDED(locked) &&
                    FAILED(d->LockRect(D3DCUBEMAP_FACES(face), level, &to, nullptr, D3DLOCK_NOSYSLOCK)))
                {
                    s->UnlockRect(D3DCUBEMAP_FACES(face), level);
                    locked = D3DERR_INVALIDCALL;
                }
            }
            else
            {
                auto* s = static_cast<IDirect3DTexture9*>(source);
                auto* d = static_cast<IDirect3DTexture9*>(destination);
                s->GetLevelDesc(level, &desc);
                locked = s->LockRect(level, &from, nullptr, D3DLOCK_READONLY);
                if (SUCCEEDED(locked) && FAILED(d->LockRect(level, &to, nullptr, D3DLOCK_NOSYSLOCK)))
                {
                    s->UnlockRect(level);
                    locked = D3DERR_INVALIDCALL;
                }
            }
            if (FAILED(locked))
            {
                TLog::Print(g_pSystemLog, LOG_ERROR, "_CopySurface(): error: ", "unable to lock surface");
                continue;
            }
            // The byte count comes from the source description and pitch.
            std::memcpy(to.pBits, from.pBits, GetSurfaceSize(format, desc.Width, desc.Height, static_cast<u32>(from.Pitch)));
            if (type == TEXTURE_CUBE)
            {
                static_cast<IDirect3DCubeTexture9*>(source)->UnlockRect(D3DCUBEMAP_FACES(face), level);
                static_cast<IDirect3DCubeTexture9*>(destination)->UnlockRect(D3DCUBEMAP_FACES(face), level);
            }
            else
            {
                static_cast<IDirect3DTexture9*>(source)->UnlockRect(level);
                static_cast<IDirect3DTexture9*>(destination)->UnlockRect(level);
            }
        }
}

i32 TDxTexture::Release()
{
    // An object-less texture only drops its pointer, with nothing released and no statistic
    // changed.
    if (m_nFlags & TEXTURE_NO_OBJECT)
    {
        m_pTexture = nullptr;
        return 0;
    }
    *_Statistic() -= m_nByteSize;
    // The statistic was already reduced above, so a repeated Release subtracts 0.
    m_nByteSize = 0;
    if (m_pStaging)
        m_pStaging->Release();
    if (m_pTexture)
        m_pTexture->Release();
    m_pStaging = nullptr;
    m_pTexture = nullptr;
    return 0;
}

i32 TDxTexture::OnDeviceLost()
{
    // Default-pool contents are gone: made again when next required.
    if (m_nFlags & TEXTURE_DYNAMIC)
        Unload();
    return 0;
}

void* TDxTexture::Lock(i32 mode, i32 level, u32& pitch, u32& size)
{
    // The outputs are zeroed first, so every failure returns null with pitch and size 0.
    pitch = 0;
    size = 0;
    // Only 2D textures can be locked, and a nonzero Require result returns null.
    if (Require() || m_nType != TEXTURE_2D || !m_pTexture)
        return nullptr;
    // Write-discard applies only to dynamic textures; any other mode locks with no flags.
    DWORD flags = 0;
    if (mode == TEXTURE_LOCK_READ)
        flags = D3DLOCK_READONLY;
    else if (mode == TEXTURE_LOCK_WRITE_DISCARD && (m_nFlags & TEXTURE_DYNAMIC))
        flags = D3DLOCK_DISCARD;
    auto* texture = static_cast<IDirect3DTexture9*>(m_pTexture);
    D3DLOCKED_RECT rect = {};
    if (FAILED(texture->LockRect(static_cast<UINT>(level), &rect, nullptr, flags)))
        return nullptr;
    D3DSURFACE_DESC top = {};
    texture->GetLevelDesc(0, &top);
    pitch = static_cast<u32>(rect.Pitch);
    // Size is pitch times the top level's height, whichever level was locked.
    size = pitch * top.Height;
    return rect.pBits;
}

void TDxTexture::Unlock(i32 level)
{
    // This mirrors Lock's test, so only a 2D texture with an object is unlocked.
    if (m_nType == TEXTURE_2D && m_pTexture)
        static_cast<IDirect3DTexture9*>(m_pTexture)->UnlockRect(static_cast<UINT>(level));
}

TTextureAnimation* TDxTexture::GetAnimation()
{
    // A negative index means no animation.
    if (m_nAnimation < 0 || !g_pTextureManager || m_nAnimation >= g_pTextureManager->GetTextureAnimationCount())
        return nullptr;
    return g_pTextureManager->GetTextureAnimation(m_nAnimation);
}

i32 TDxTexture::_Upload(i32 levelOrFace, IDirect3DSurface9* source)
{
    // For a cube, levelOrFace picks the face at level 0.
    IDirect3DSurface9* destination = TopSurface(m_pTexture, m_nType, static_cast<UINT>(levelOrFace));
    if (!destination)
        return 1;
    // UpdateSurface needs a system-memory source and a default-pool destination. Any failure falls
    // back to the locked copy below.
    HRESULT result = Device()->UpdateSurface(source, nullptr, destination, nullptr);
    if (FAILED(result))
    {
        // A managed destination: copied through locks.
        D3DLOCKED_RECT from = {};
        D3DLOCKED_RECT to = {};
        D3DSURFACE_DESC desc = {};
        source->GetDesc(&desc);
        if (SUCCEEDED(source->LockRect(&from, nullptr, D3DLOCK_READONLY)))
        {
            if (SUCCEEDED(destination->LockRect(&to, nullptr, 0)))
            {
                std::memcpy(to.pBits, from.pBits, GetSurfaceSize(desc.Format, desc.Width, desc.Height, from.Pitch));
                destination->UnlockRect();
                result = D3D_OK;
            }
            source->UnlockRect();
        }
    }
    // The reference from TopSurface is dropped on both paths.
    destination->Release();
    return FAILED(result) ? 1 : 0;
}

i32 TDxTexture::Copy(i32 levelOrFace, TTexture* source)
{
    if (m_nType != TEXTURE_2D && m_nType != TEXTURE_CUBE)
        __Abort("TDxTexture::Copy", kSource, __LINE__, "invalid destination texture type");
    if (source->m_nType != TEXTURE_2D && source->m_nType != TEXTURE_CUBE)
        __Abort("TDxTexture::Copy", kSource, __LINE__, "invalid source texture type");
    if (Require() || source->Require() || !source->m_pTexture || !m_pTexture)
        return 1;
    // The source's top surface is used: face 0 of a cube, or level 0 of a 2D texture.
    IDirect3DSurface9* from = TopSurface(source->m_pTexture, source->m_nType, 0);
    if (!from)
        return 1;
    D3DSURFACE_DESC desc = {};
    from->GetDesc(&desc);
    IDirect3DSurface9* staging = nullptr;
    // The staging surface matches the source's size and format in system memory.
    Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &staging, nullptr);
    i32 result = 1;
    if (staging)
    {
        HRESULT fetched;
        // Render-target contents can only be fetched with GetRenderTargetData; other surfaces are
        // copied through locks.
        if (desc.Usage & D3DUSAGE_RENDERTARGET)
            fetched = Device()->GetRenderTargetData(from, staging);
        else
        {
            D3DLOCKED_RECT in = {};
            D3DLOCKED_RECT out = {};
            fetched = from->LockRect(&in, nullptr, D3DLOCK_READONLY);
            if (SUCCEEDED(fetched))
            {
                fetched = staging->LockRect(&out, nullptr, 0);
                if (SUCCEEDED(fetched))
                {
                    std::memcpy(out.pBits, in.pBits, GetSurfaceSize(desc.Format, desc.Width, desc.Height, in.Pitch));
                    staging->UnlockRect();
                }
                from->UnlockRect();
            }
        }
        if (SUCCEEDED(fetched))
            result = _Upload(levelOrFace, staging);
        staging->Release();
    }
    from->Release();
    return result;
}

i32 TDxTexture::CopyFromRenderTarget(i32 level, TRenderTarget* target)
{
    if (Require() || target->Require() || !m_pTexture)
        return 1;
    u32 bytes = 0;
    // bytes receives how much the target exposes.
    const void* pixels = target->Lock(bytes, RENDER_TARGET_LOCK_READ);
    if (!pixels)
        return 1;
    D3DSURFACE_DESC desc = {};
    // Only the description is needed, so the reference is dropped at once.
    IDirect3DSurface9* destination = TopSurface(m_pTexture, m_nType, static_cast<UINT>(level));
    if (destination)
    {
        destination->GetDesc(&desc);
        destination->Release();
    }
    IDirect3DSurface9* staging = nullptr;
    if (destination)
        Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &staging,
                                              nullptr);
    i32 result = 1;
    D3DLOCKED_RECT out = {};
    if (staging && SUCCEEDED(staging->LockRect(&out, nullptr, 0)))
    {
        const u32 size = GetSurfaceSize(desc.Format, desc.Width, desc.Height, out.Pitch);
        // The copy takes the smaller of the surface size and the target's bytes, with no pitch
        // conversion.
        std::memcpy(out.pBits, pixels, size < bytes ? size : bytes);
        staging->UnlockRect();
        result = _Upload(level, staging);
    }
    if (staging)
        staging->Release();
    // Once its Lock succeeded, the target is unlocked on every path.
    target->Unlock();
    return result;
}
