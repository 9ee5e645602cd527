/*
 * Implements a selector control that shows one text of its item list at a time, with a previous
 * arrow, a next arrow and a label among its children. OnLoad binds each arrow's click to
 * OnArrowClick once. The Initialized flag guards that binding, and ForgetLoadedWords clears it so
 * a new run binds again. Arrow clicks and the Left and Right actions all go through
 * SetSelectedIndex, which clamps the index, updates the arrows and the label, and raises OnChange.
 * LayoutLabel stretches the label between the arrows on each refresh and whenever Update reports a
 * change.
 */
#include "ux/controls/ux.control.selector.h"

#include "ux/ux.actions.h"
#include "ux/ux.reflection.h"

#include <algorithm>
#include <utility>

namespace UX
{
namespace
{
// Manager() hands out this one instance for every selector.
TControlManagerTemplate<TSelector> s_Manager("TSelector");
} // namespace

const TClusterTypeDecl& TSelector::Decl()
{
    // The link offsets must follow the field layout: 4404 and 4412 are the offsets the header
    // asserts for pLeft and pLabel, with pRight between them.
    static TClusterTypeDecl s_Decl("UX::TSelector", SELECTOR_TYPE_ID, sizeof(TSelector),
                                   &UxPrototype<TSelector>(), UX_VIRTUAL_TABLE_WORDS,
                                   {UX_CONTROL_LINKS("UX::TControl"),
                                    UX_LINK(4404, UX_ANY_TYPE, 1, "pLeft", "UX::TSelector"),
                                    UX_LINK(4408, UX_ANY_TYPE, 1, "pRight", "UX::TSelector"),
                                    UX_LINK(4412, UX_ANY_TYPE, 1, "pLabel", "UX::TSelector")});
    return s_Decl;
}

TControlManagerTemplate<TSelector>& TSelector::Manager()
{
    return s_Manager;
}

const TName& TSelector::Class()
{
    static const TName s_Name("TSelector", true);
    return s_Name;
}

TSelector::TSelector()
{
    ZeroOwnPart(this);
    ClassName = Class();
}

void TSelector::ForgetLoadedWords()
{
    TControl::ForgetLoadedWords();
    Items.ForgetLoadedWords();
    OnChange.Forget();
    // The handlers were the other run's.
    Initialized = 0;
}

void TSelector::CheckLoadedValues()
{
    TControl::CheckLoadedValues();
    // An index past the last item is brought back into 0..count-1. With an empty list any stored
    // index is kept, as there is no valid range to check it against.
    if (Items.GetCount() && SelectedIndex >= Items.GetCount())
        SelectedIndex = static_cast<u8>(LoadedInRange(SelectedIndex, 0, static_cast<i32>(Items.GetCount()) - 1,
                                                      "selected item"));
    CheckLoadedPart(pLeft, "previous button");
    CheckLoadedPart(pRight, "next button");
    CheckLoadedPart(pLabel, "label");
}

void TSelector::ReleaseLoaded()
{
    TControl::ReleaseLoaded();
    Items.ReleaseLoaded();
    OnChange.Clear();
}

void TSelector::OnLoad()
{
    if (Initialized)
        return;
    Initialized = 1;
    for (TControl* arrow : {pLeft, pRight})
        if (arrow)
            arrow->Event(EVENT_CLICK).AddHandler(0, this, &TSelector::OnArrowClick);
    // An arrow with nothing past it is hidden or, on a plain selector, disabled.
    const bool ends[] = {SelectedIndex == 0, SelectedIndex + 1 == static_cast<i32>(Items.GetCount())};
    for (auto [arrow, end] : {std::pair{pLeft, ends[0]}, std::pair{pRight, ends[1]}})
        if (arrow && end && HideArrows)
            arrow->Hide(0);
        else if (arrow && end)
            arrow->Disable();
    OnRefresh();
}

void TSelector::Update(TMouse*, f32, u32 changed)
{
    if (changed)
        LayoutLabel();
}

void TSelector::OnRefresh()
{
    LayoutLabel();
    if (pLabel && SelectedIndex < Items.GetCount())
        pLabel->SetText(Items.GetText(SelectedIndex));
}

i32 TSelector::OnAction(TControl*, const TName& action)
{
    if (action == LeftAction())
        SetSelectedIndex(SelectedIndex - 1);
    else if (action == RightAction())
        SetSelectedIndex(SelectedIndex + 1);
    else
        return 0;
    return 1;
}

void TSelector::CopyFrom(const TControl& source)
{
    const TSelector& selector = static_cast<const TSelector&>(source);
    // Only the items come from the source. The part pointers are rebound to this control's own
    // first three children, in order left, right, label, so they never point into the source.
    Items.aValue = selector.Items.aValue;
    Items.aText = selector.Items.aText;
    pLeft = lChild.pFirst;
    pRight = pLeft ? pLeft->pNext : nullptr;
    pLabel = pRight ? pRight->pNext : nullptr;
}

void TSelector::SetSelectedIndex(i32 index)
{
    const i32 count = static_cast<i32>(Items.GetCount());
    if (!count)
        return;
    // Stepping past an end clamps back to the current index and returns before OnChange. For
    // example, index 0 with Left gives -1, clamped to 0, which is equal, so nothing is raised.
    index = std::clamp(index, 0, count - 1);
    if (index == SelectedIndex)
        return;
    SelectedIndex = static_cast<u8>(index);
    const bool previous = index > 0;
    const bool next = index < count - 1;
    for (auto [arrow, available] : {std::pair{pLeft, previous}, std::pair{pRight, next}})
    {
        if (!arrow)
            continue;
        if (HideArrows && available)
            arrow->Show(2);
        else if (HideArrows)
            arrow->HideNow();
        else if (available)
            arrow->Enable();
        else
            arrow->Disable();
    }
    if (pLabel)
        pLabel->SetText(Items.GetText(SelectedIndex));
    OnChange.Invoke(this, nullptr);
}

void TSelector::OnArrowClick(TControl* arrow, void*)
{
    if (arrow == pLeft)
        SetSelectedIndex(SelectedIndex - 1);
    else if (arrow == pRight)
        SetSelectedIndex(SelectedIndex + 1);
}

void TSelector::LayoutLabel()
{
    if (!pLabel)
        return;
    const f32 scale = Computed.ScaleX;
    // The insets are the arrows' computed widths divided by this control's ScaleX, so a 40-wide
    // arrow at scale 2 gives 20. A zero or negative scale, or a missing arrow, gives an inset of
    // 0.
    pLabel->SetLeft(pLeft && scale > 0.0f ? pLeft->Computed.Rect.width / scale : 0.0f);
    pLabel->SetRight(pRight && scale > 0.0f ? -(pRight->Computed.Rect.width / scale) : 0.0f);
    pLabel->SetTop(0.0f);
    pLabel->SetBottom(0.0f);
    pLabel->UpdateLayout(0);
}
} // namespace UX
