/*
 * Keeps a tree of UI items. Each item owns its children, deletes them in its destructor, and
 * points back at its parent. UpdateLayout places an item against its parent's inner size, its
 * virtual design size or the screen, following one placement rule per edge, and then recurses into
 * the children. Show and ChangeActivity pass a closed state down the tree and tell the UI manager
 * about default and modal items. Render walks the tree, adding positions into absolute coordinates
 * and multiplying opacity. Styles are held as pointers and are kept as names while cluster data is
 * released.
 */
#include "ui/uiitem.h"

#include "core/system/log.h"
#include "engine/input/inputmanager.h"
#include "engine/render/texture.h"
#include "ui/uimanager.h"
#include "ui/uistyle.h"

#include <algorithm>

// Looks up a plugin by class name under the TUIItem base; the result is null when there is no
// plugin manager or no match.
TUIItem* CreateUIItem(const char* className)
{
    if (!g_pPluginManager)
        return nullptr;
    TPlugin* plugin = nullptr;
    g_pPluginManager->TryFindPlugin(plugin, TName(className), TName("TUIItem", true));
    return static_cast<TUIItem*>(plugin);
}

TUIItem::TUIItem()
    : m_nFlags(0), m_pParent(nullptr), m_Position(0.0f, 0.0f, 0.0f, 1.0f), m_Absolute(0.0f, 0.0f, 0.0f, 1.0f),
      m_Size(0.0f, 0.0f, 0.0f, 1.0f), m_fOpacity(1.0f), m_fEffectiveOpacity(1.0f), m_DesignSize(0, 0, 1, 1),
      m_VirtualSize(0, 0, 1, 1), m_nHotKeyCount(0), m_apHotKey{}, m_pStyle(nullptr), m_Placement{}, m_nTag(0)
{
}

TUIItem::~TUIItem()
{
    // Children first; nothing may point at a deleted item.
    for (TUIItem* child : m_aChildren)
    {
        child->m_pParent = nullptr;
        delete child;
    }
    m_aChildren.clear();
    // The manager is told last, after the whole subtree is gone.
    if (g_pUIManager)
        g_pUIManager->ForgetItem(this);
}

bool TUIItem::IsVisible()
{
    // A hidden ancestor hides the item even when its own hidden bit is clear.
    return !(m_nFlags & UI_HIDDEN) && (!m_pParent || m_pParent->IsVisible());
}

TUIItem* TUIItem::CreateChild(const char* className, const char* name)
{
    TUIItem* item = CreateUIItem(className);
    if (!item)
        return nullptr;
    item->SetName(name);
    AddChild(item);
    return item;
}

void TUIItem::AddChild(TUIItem* child)
{
    // An item with no parent is taken off the manager's root list before it is attached here.
    if (child->m_pParent)
        child->m_pParent->RemoveChild(child);
    else if (g_pUIManager)
        g_pUIManager->DetachRoot(child);
    child->m_pParent = this;
    m_aChildren.push_back(child);
    // The child takes this item's open state, without fade.
    child->ChangeActivity(IsInactive(), false);
}

void TUIItem::RemoveChild(TUIItem* child)
{
    auto it = std::find(m_aChildren.begin(), m_aChildren.end(), child);
    // A child that is not found is left untouched, and its parent pointer is kept.
    if (it == m_aChildren.end())
        return;
    m_aChildren.erase(it);
    child->m_pParent = nullptr;
}

TUIItem* TUIItem::FindItem(const TName& name) const
{
    // Every direct child is checked before any deeper search, so a match one level down wins over
    // a deeper one; the item itself is never checked.
    for (TUIItem* child : m_aChildren)
        if (child->m_Name == name)
            return child;
    for (TUIItem* child : m_aChildren)
        if (TUIItem* found = child->FindItem(name))
            return found;
    return nullptr;
}

bool TUIItem::IsInSubtreeOf(const TUIItem* ancestor) const
{
    // Counts the item itself as its own ancestor.
    for (const TUIItem* item = this; item; item = item->m_pParent)
        if (item == ancestor)
            return true;
    return false;
}

// Geometry.

void TUIItem::SetPosition(f32 x, f32 y, f32 z, f32 w)
{
    // Exact float comparison: an unchanged position skips OnMove.
    if (m_Position.x == x && m_Position.y == y && m_Position.z == z && m_Position.w == w)
        return;
    m_Position = TVector(x, y, z, w);
    OnMove();
}

void TUIItem::SetSize(f32 width, f32 height, f32 depth, f32 w)
{
    if (m_Size.x == width && m_Size.y == height && m_Size.z == depth && m_Size.w == w)
        return;
    // UpdateLayout may call SetSize again from inside this call, until the size settles.
    m_Size = TVector(width, height, depth, w);
    OnResize();
    UpdateLayout();
}

void TUIItem::SetDesignSize(f32 width, f32 height, f32 factor, u32 flag)
{
    // Stores width, height and factor, and switches UI_DESIGN_FLAG on or off by flag; a refit
    // happens only when a manager exists.
    m_DesignSize = TVector(width, height, factor, 1.0f);
    m_nFlags |= UI_DESIGN_SIZE;
    m_nFlags = flag ? (m_nFlags | UI_DESIGN_FLAG) : (m_nFlags & ~UI_DESIGN_FLAG);
    f32 screenWidth, screenHeight;
    if (g_pUIManager)
    {
        g_pUIManager->GetScreenSize(screenWidth, screenHeight);
        FitToScreen(screenWidth, screenHeight);
    }
}

void TUIItem::FitToScreen(f32 screenWidth, f32 screenHeight)
{
    if (!(m_nFlags & UI_DESIGN_SIZE) || screenWidth <= 0.0f || screenHeight <= 0.0f)
        return;
    // With a 1280×720 design and factor 1, a 1920×800 screen (aspect 2.4) gives 1728×720. An
    // 800×1000 screen (aspect 0.8) gives 1280×1600.
    const f32 aspect = screenWidth / screenHeight;
    // A factor of zero or less counts as 1.
    const f32 factor = m_DesignSize.z > 0.0f ? m_DesignSize.z : 1.0f;
    TVector size = aspect > factor ? TVector(m_DesignSize.y * aspect / factor, m_DesignSize.y, factor, 1.0f)
                                   : TVector(m_DesignSize.x, m_DesignSize.x / aspect * factor, factor, 1.0f);
    if (size.x == m_VirtualSize.x && size.y == m_VirtualSize.y && size.z == m_VirtualSize.z)
        return;
    m_VirtualSize = size;
    UpdateLayout();
}

void TUIItem::SetRule(u32 rule, u32 mode, f32 value)
{
    // The rule indexes both arrays directly, with no range check.
    m_Placement.aMode[rule] = mode;
    m_Placement.aValue[rule] = value;
}

void TUIItem::SetInsets(f32 value)
{
    // Insets all four edges by the same value, measured from the near side or the far side.
    SetRule(UI_RULE_LEFT, UI_PLACE_NEAR, value);
    SetRule(UI_RULE_TOP, UI_PLACE_NEAR, value);
    SetRule(UI_RULE_RIGHT, UI_PLACE_FAR, value);
    SetRule(UI_RULE_BOTTOM, UI_PLACE_FAR, value);
}

void TUIItem::GetInnerSize(f32& width, f32& height) const
{
    width = m_Size.x;
    height = m_Size.y;
    // The first and third margins come off the width; the second and fourth come off the height.
    if (m_pStyle && (m_pStyle->nFlags & UI_STYLE_INNER_MARGINS))
    {
        width -= m_pStyle->aInnerMargin[0] + m_pStyle->aInnerMargin[2];
        height -= m_pStyle->aInnerMargin[1] + m_pStyle->aInnerMargin[3];
    }
}

void TUIItem::UpdateLayout()
{
    f32 parentWidth, parentHeight;
    // The reference size is the parent's inner size, else the virtual design size, else the
    // screen, else zero.
    if (m_pParent)
        m_pParent->GetInnerSize(parentWidth, parentHeight);
    else if (m_nFlags & UI_DESIGN_SIZE)
    {
        parentWidth = m_VirtualSize.x;
        parentHeight = m_VirtualSize.y;
    }
    else if (g_pUIManager)
        g_pUIManager->GetScreenSize(parentWidth, parentHeight);
    else
        parentWidth = parentHeight = 0.0f;

    // With a parent of 800 and an item of 200, fraction 0.5 gives 300, which centres the item; far
    // with value 10 gives 590. An unknown mode keeps the current coordinate.
    auto near = [](u32 mode, f32 value, f32 parent, f32 own, f32 keep) {
        switch (mode)
        {
        case UI_PLACE_FRACTION:
            return value * parent - own * 0.5f;
        case UI_PLACE_NEAR:
            return value;
        case UI_PLACE_FAR:
            return parent - own - value;
        default:
            return keep;
        }
    };
    const u32* mode = m_Placement.aMode;
    const f32* value = m_Placement.aValue;
    const f32 x = near(mode[UI_RULE_LEFT], value[UI_RULE_LEFT], parentWidth, m_Size.x, m_Position.x);
    const f32 y = near(mode[UI_RULE_TOP], value[UI_RULE_TOP], parentHeight, m_Size.y, m_Position.y);
    SetPosition(x, y, m_Position.z, m_Position.w);

    // Without a rule for its far edge an item keeps its own extent: (x + w) - x is not w in
    // floats far from the origin, and a menu that sizes itself would then never settle.
    auto extent = [](u32 mode, f32 value, f32 parent, f32 start, f32 own) {
        // With near, the value is where the far edge sits. With a parent of 800, x at 20 and far
        // value 20, the width is 760.
        if (mode == UI_PLACE_NEAR)
            return value - start;
        if (mode == UI_PLACE_FAR)
            return parent - value - start;
        return own;
    };
    const f32 width = extent(mode[UI_RULE_RIGHT], value[UI_RULE_RIGHT], parentWidth, x, m_Size.x);
    const f32 height = extent(mode[UI_RULE_BOTTOM], value[UI_RULE_BOTTOM], parentHeight, y, m_Size.y);
    // Children and OnLayout run only once the size has settled.
    if (width != m_Size.x || height != m_Size.y)
    {
        // SetSize lays the item out again with the new size.
        SetSize(width, height, m_Size.z, m_Size.w);
        return;
    }
    for (size_t i = 0; i < m_aChildren.size(); ++i)
        m_aChildren[i]->UpdateLayout();
    OnLayout();
}

// State.

void TUIItem::SetVisible(bool visible)
{
    // Nothing fires when the state is unchanged; hiding also clears the highlight, firing
    // OnUnhighlight after OnHidden.
    if (visible == !(m_nFlags & UI_HIDDEN))
        return;
    if (visible)
    {
        m_nFlags &= ~UI_HIDDEN;
        OnVisible.Fire(this);
        return;
    }
    m_nFlags |= UI_HIDDEN;
    OnHidden.Fire(this);
    if (m_nFlags & UI_HIGHLIGHTED)
    {
        m_nFlags &= ~UI_HIGHLIGHTED;
        OnUnhighlight.Fire(this);
    }
}

void TUIItem::SetHighlighted(bool highlighted)
{
    // Only the item's own bit is toggled and fired, but every child is set either way.
    if (highlighted != ((m_nFlags & UI_HIGHLIGHTED) != 0))
    {
        m_nFlags ^= UI_HIGHLIGHTED;
        (highlighted ? OnHighlight : OnUnhighlight).Fire(this);
    }
    for (size_t i = 0; i < m_aChildren.size(); ++i)
        m_aChildren[i]->SetHighlighted(highlighted);
}

void TUIItem::SetChecked(bool checked)
{
    // Sets or clears the checked bit without firing any event.
    m_nFlags = checked ? (m_nFlags | UI_CHECKED) : (m_nFlags & ~UI_CHECKED);
}

bool TUIItem::HasVisibleChild() const
{
    // Looks at direct children and their own hidden bit only.
    for (TUIItem* child : m_aChildren)
        if (!(child->m_nFlags & UI_HIDDEN))
            return true;
    return false;
}

void TUIItem::Show(bool open, bool immediate)
{
    // When RequestShow returns true, the change is left to it.
    if (RequestShow(open, immediate))
        return;
    ChangeActivity(!open, true);
}

void TUIItem::ChangeActivity(bool closed, bool self)
{
    const bool wasActive = !IsInactive();
    // A call made by the item itself sets its own closed bit; a change coming from the parent sets
    // the ancestor-closed bit.
    const u32 bit = self ? UI_CLOSED : UI_ANCESTOR_CLOSED;
    m_nFlags = closed ? (m_nFlags | bit) : (m_nFlags & ~bit);
    const bool active = !IsInactive();
    // The manager changes only on a transition. A modal item is pushed only when it opens itself,
    // and removed whenever it becomes inactive.
    if (active != wasActive && g_pUIManager)
    {
        if (active && (m_nFlags & UI_DEFAULT))
            g_pUIManager->m_pDefaultItem = this;
        if (!active && g_pUIManager->m_pDefaultItem == this)
            g_pUIManager->m_pDefaultItem = nullptr;
        if (m_nFlags & UI_MODAL)
        {
            if (self && active)
                g_pUIManager->PushModal(this);
            else if (!active)
                g_pUIManager->RemoveModal(this);
        }
    }
    if (active != wasActive)
        (active ? OnShow : OnHide).Fire(this);
    // Children always get this item's state, whether or not it changed.
    for (size_t i = 0; i < m_aChildren.size(); ++i)
        m_aChildren[i]->ChangeActivity(!active, false);
    if (active != wasActive)
        UpdateLayout();
}

void TUIItem::Click(u32& select)
{
    // The virtual OnClick always runs. With no listeners, select is left as it is, and it also
    // stays unchanged when Fire returns true.
    OnClick(select);
    if (OnClickList.IsEmpty())
        return;
    if (OnClickList.Fire(this))
        return;
    select = 0;
    if (!(m_nFlags & UI_SILENT) && g_pUIManager)
        g_pUIManager->PlayClick();
}

i32 TUIItem::AddAction(const char* name)
{
    TInputAction* action = TInputManager::Instance().FindAction(TName(name));
    // Returns 1 for an unknown action or a full list, 0 on success.
    if (!action)
        return 1;
    if (m_nHotKeyCount >= UI_HOT_KEY_COUNT)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TUIItem::AddAction(): error: ", "'%s': more than %u hot keys on '%s'", name,
                    UI_HOT_KEY_COUNT, m_Name.GetText());
        return 1;
    }
    m_apHotKey[m_nHotKeyCount++] = action;
    return 0;
}

// Style.

void TUIItem::SetStyle(const char* name)
{
    // The manager logs a missing style.
    const TUIStyle* style = g_pUIManager ? g_pUIManager->__FindStyle(TName(name, true)) : nullptr;
    if (style)
        ApplyStyle(style);
}

void TUIItem::ApplyStyle(const TUIStyle* style)
{
    // A null style only clears the pointer.
    m_pStyle = style;
    if (!style)
        return;
    m_Caption.ApplyStyle(style, UI_STATE_NORMAL);
    const TUIIcon* icon = style->pIcon;
    // An icon sizes the item only when its width or height is zero. The texture height is divided
    // by the frame count, a count below 1 counting as 1, so a 64×256 icon with 4 frames gives
    // 64×64.
    if (icon && icon->pNormal && (m_Size.x == 0.0f || m_Size.y == 0.0f))
    {
        const i32 frames = icon->nFrameCount < 1 ? 1 : icon->nFrameCount;
        SetSize(static_cast<f32>(icon->pNormal->m_nWidth),
                static_cast<f32>(icon->pNormal->m_nHeight) / static_cast<f32>(frames));
    }
    else if (style->nFlags & UI_STYLE_FIXED_SIZE)
        SetSize(style->aFixedSize[0], style->aFixedSize[1], style->aFixedSize[2], 1.0f);
}

// Cluster data.

void TUIItem::ReleaseClusterData()
{
    // Keeps the style's name so the pointer can be looked up again after reload.
    if (m_pStyle)
        m_StyleName = m_pStyle->Name;
    m_pStyle = nullptr;
    for (TUIItem* child : m_aChildren)
        child->ReleaseClusterData();
}

void TUIItem::RestoreClusterData()
{
    // A name id of 0 means no style; restoring sets only the pointer and does not apply the style
    // again.
    if (m_StyleName.GetId() && g_pUIManager)
        m_pStyle = g_pUIManager->__FindStyle(m_StyleName);
    for (TUIItem* child : m_aChildren)
        child->RestoreClusterData();
}

// Drawing.

TUIRect TUIItem::GetAbsoluteRect() const
{
    // Valid only after Render has set the absolute position.
    return {m_Absolute.x, m_Absolute.y, m_Absolute.x + m_Size.x, m_Absolute.y + m_Size.y};
}

void TUIItem::Render(const TVector& origin, f32 parentOpacity, bool force)
{
    // A closed item draws only while fading; an item closed through an ancestor draws only when
    // forced by a fading ancestor.
    if (m_nFlags & UI_CLOSED)
    {
        if (!(m_nFlags & UI_FADING))
            return;
    }
    else if ((m_nFlags & UI_ANCESTOR_CLOSED) && !force)
        return;
    // Opacity multiplies down the tree: 0.5 under a parent at 0.8 gives 0.4.
    m_fEffectiveOpacity = GetOpacity() * parentOpacity;
    m_Absolute = TVector(origin.x + m_Position.x, origin.y + m_Position.y, origin.z + m_Position.z, 1.0f);
    OnBeforeDraw.Fire(this);
    // Draw returning true skips OnDraw, the children, DrawOver and OnAfterDraw.
    if (Draw())
        return;
    OnDraw.Fire(this);
    TVector inner = m_Absolute;
    if (m_pStyle && (m_pStyle->nFlags & UI_STYLE_CHILD_OFFSET))
    {
        inner.x += m_pStyle->aChildOffset[0];
        inner.y += m_pStyle->aChildOffset[1];
        inner.z += m_pStyle->aChildOffset[2];
    }
    // A fading item forces its whole subtree to draw while it fades.
    const bool forceChildren = force || (m_nFlags & UI_FADING);
    for (size_t i = 0; i < m_aChildren.size(); ++i)
        m_aChildren[i]->Render(inner, m_fEffectiveOpacity, forceChildren);
    DrawOver();
    OnAfterDraw.Fire(this);
}
