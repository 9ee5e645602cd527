/*
 * Keeps the Direct3D texture manager's textures and texture animations, registered with the
 * manager system at static initialization and, when a cluster exists, with the cluster's array
 * loading. Lookups and creation abort while the manager system is locked. On a cluster load,
 * SetArray replaces each array with the loaded entries. OnClusterLoad then resets each loaded
 * texture's device state and links each loaded animation to its target texture again. An
 * animation's target is an ordinary texture entry of the same name, flagged as having no device
 * object and holding the animation's index.
 */
#include "directx/render/dxtexturemanager.h"

#include "core/cluster/cluster.h"
#include "core/cluster/clusterloadhook.h"
#include "core/system/abort.h"
#include "directx/render/dxloadedarray.h"
#include "directx/render/dxrendertypes.h"
#include "engine/system/managermanager.h"

TDxTextureManager* g_pDxTextureManager = nullptr;

namespace
{
TDxTextureManager s_TextureManager;
const i32 s_nRegistered =
    TManagerManager::RegisterManager("Texture", "Dx", &g_pDxTextureManager, &s_TextureManager);

void CheckUnlocked(const char* function)
{
    if (g_ManagerManager.GetLockState() == MANAGER_LOCK_LOCKED)
        __Abort(function, "dxtexture.cpp", __LINE__, "manager system 'initialize' is locked");
}
} // namespace

TDxTextureManager::TDxTextureManager()
{
    g_pTextureManager = this;
    if (g_pCluster)
    {
        RegisterArray(&TextureDecl(), &m_aLoaded);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        // Caps a loaded texture's level array at TEXTURE_LEVEL_CAPACITY; offsetof on this class
        // type draws a warning, which is silenced around the call.
        SetClusterCountLimit(TEXTURE_TYPE_ID, offsetof(TTexture, m_aLevel), TEXTURE_LEVEL_CAPACITY, "m_aLevel");
#pragma GCC diagnostic pop
        RegisterArray(&TextureAnimationDecl(), &m_aLoadedAnimation);
    }
}

// Unknown type ids leave data and count untouched and still report success (0).
i32 TDxTextureManager::GetArray(u32 typeId, void*& data, i32& count)
{
    if (typeId == TEXTURE_TYPE_ID)
        ShowArray(m_aTexture, data, count);
    else if (typeId == TEXTURE_ANIMATION_TYPE_ID)
        ShowArray(m_aAnimation, data, count);
    return 0;
}

// The data pointer is unused: the entries this manager owned are unloaded, then the array takes
// count entries from the cluster's loaded array; only the two known type ids succeed, any other
// returns 1.
i32 TDxTextureManager::SetArray(u32 typeId, void*, i32 count)
{
    if (typeId == TEXTURE_TYPE_ID)
    {
        UnloadOwned(m_aTexture);
        TakeLoadedArray(m_aTexture, m_aForeign, m_aLoaded, count);
        return 0;
    }
    if (typeId != TEXTURE_ANIMATION_TYPE_ID)
        return 1;
    UnloadOwned(m_aAnimation);
    TakeLoadedArray(m_aAnimation, m_aForeignAnimation, m_aLoadedAnimation, count);
    return 0;
}

i32 TDxTextureManager::InitializeManager()
{
    g_pCluster->AddListener(this);
    return 0;
}

void TDxTextureManager::OnClusterLoad()
{
    // A loaded texture's device objects, their size, its pending reads and its animation were the
    // writing run's: its first load makes its own (a texture without an object keeps none).
    for (i32 i = 0; i < m_aTexture.GetForeignCount(); ++i)
    {
        TDxTexture* texture = m_aTexture[i];
        texture->m_pTexture = texture->m_pStaging = nullptr;
        texture->m_nByteSize = 0;
        texture->m_nPending = 0;
        texture->m_nAnimation = -1;
    }
    const i32 loaded = m_aAnimation.GetForeignCount();
    for (i32 i = 0; i < loaded; ++i)
        AdoptAnimation(i);
}

void TDxTextureManager::AdoptAnimation(i32 index)
{
    TDxTextureAnimation* animation = m_aAnimation[index];
    // The predicate tells the animation whether a resource it uses is one of this manager's
    // textures, by a linear search over every texture.
    animation->AdoptLoaded([this](const TResource* used) {
        for (i32 i = 0; i < m_aTexture.GetCount(); ++i)
            if (m_aTexture[i] == used)
                return true;
        return false;
    });
    // The loaded target gets the same flags and index as one made by CreateTextureAnimation.
    if (TTexture* target = animation->GetTargetTexture())
    {
        target->m_nFlags |= TEXTURE_NO_OBJECT | TEXTURE_ANIMATION_TARGET;
        target->m_nAnimation = index;
    }
}

void TDxTextureManager::UpdateManager(f32 step)
{
    for (i32 i = 0; i < m_aAnimation.GetCount(); ++i)
        m_aAnimation[i]->Update(step);
}

TTexture* TDxTextureManager::FindTexture(const TName& name)
{
    // With duplicate names the earliest entry wins; an animation of the name is tried only when no
    // texture entry has it.
    CheckUnlocked("TDxTextureManager::FindTexture");
    for (i32 i = 0; i < m_aTexture.GetCount(); ++i)
        if (m_aTexture[i]->m_Name == name)
            return m_aTexture[i];
    if (TTextureAnimation* animation = FindTextureAnimation(name))
        return animation->GetTargetTexture();
    return nullptr;
}

TTexture* TDxTextureManager::CreateTextureEntry(const TName& name)
{
    CheckUnlocked("TDxTextureManager::CreateTextureEntry");
    // No check for an existing name: a second entry of a name is hidden from FindTexture by the
    // first.
    TDxTexture* texture = m_aTexture.Add();
    texture->m_Name = name;
    return texture;
}

TTexture* TDxTextureManager::CreateTexture(const TName& name, i32 width, i32 height, i32 depth, i32 levels,
                                           i32 type, i32 format, u32 flags)
{
    CheckUnlocked("TDxTextureManager::CreateTexture");
    TTexture* texture = CreateTextureEntry(name);
    texture->m_nWidth = width;
    texture->m_nHeight = height;
    texture->m_nDepth = depth;
    texture->m_nLevels = levels;
    texture->m_nType = type;
    texture->m_nFormat = format;
    // Flags are added to those the entry already has, not replaced.
    texture->m_nFlags |= flags;
    return texture;
}

TTextureAnimation* TDxTextureManager::FindTextureAnimation(const TName& name)
{
    CheckUnlocked("TDxTextureManager::FindTextureAnimation");
    for (i32 i = 0; i < m_aAnimation.GetCount(); ++i)
        if (m_aAnimation[i]->m_Name == name)
            return m_aAnimation[i];
    return nullptr;
}

TTextureAnimation* TDxTextureManager::CreateTextureAnimation(const TName& name)
{
    CheckUnlocked("TDxTextureManager::CreateTextureAnimation");
    TDxTextureAnimation* animation = m_aAnimation.Add();
    animation->m_Name = name;
    TTexture* target = CreateTextureEntry(name);
    target->m_nFlags |= TEXTURE_NO_OBJECT | TEXTURE_ANIMATION_TARGET;
    // The animation was just added at the end, so its index is the count less one.
    target->m_nAnimation = m_aAnimation.GetCount() - 1;
    animation->m_pTexture = target;
    return animation;
}

void TDxTextureManager::Clear()
{
    // Every texture is unloaded before the arrays are emptied, and the animations go first, since
    // each refers to its target in the texture array.
    for (i32 i = 0; i < m_aTexture.GetCount(); ++i)
        m_aTexture[i]->Unload();
    m_aAnimation.DeleteAll();
    m_aTexture.DeleteAll();
}
