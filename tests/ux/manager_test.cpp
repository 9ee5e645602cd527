// The UX manager and the loaded data: the written repository in the control managers with every
// link resolved, run-time words of a damaged repository (loaded itself or as a dependency) neither
// used nor freed, broken trees, the form list block and the instance count.
#include "uxfixture.h"

#include "engine/localization/localization.h"
#include "engine/render/texture.h"
#include "engine/render/texturefont.h"
#include "engine/system/scenetypes.h"
#include "engine/system/command/commandmanager.h"
#include "morvane/ux/uxdemoscreen.h"
#include "repositorywriter.h"
#include "support/storedrecords.h"
#include "ux/controls/ux.control.button.h"
#include "ux/controls/ux.control.checkbox.h"
#include "ux/controls/ux.control.combobox.h"
#include "ux/controls/ux.control.form.h"
#include "ux/controls/ux.control.gridview.h"
#include "ux/controls/ux.control.label.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.picturebox.h"
#include "ux/controls/ux.control.radiobutton.h"
#include "ux/controls/ux.control.selector.h"
#include "ux/controls/ux.control.slider.h"
#include "ux/controls/ux.control.stacker.h"
#include "ux/controls/ux.control.tab.h"
#include "ux/controls/ux.control.tabcontrol.h"
#include "ux/controls/ux.control.textbox.h"
#include "ux/controls/ux.control.trackbar.h"
#include "ux/controls/ux.control.vscroller.h"
#include "ux/controls/ux.tooltip.h"
#include "ux/ux.controlmanager.h"
#include "ux/ux.instance.h"
#include "uxdatawriter.h"
#include "uxrecords.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

// Stored offsets of the control classes are read.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
using ManagerTest = UxTest;

// Words of a stored UX type that meant memory of the run that wrote the image: count words,
// stride bytes apart (type 0: the form list, the UX manager's data block).
struct TRunTimeRun
{
    u32 nType, nOffset, nCount, nStride;
};

// The type ids of the control classes.
std::vector<u32> ControlTypes()
{
    std::vector<u32> types;
    UX::TUXManager& ux = UX::TUXManager::Instance();
    for (u32 m = 0; m < ux.GetControlManagerCount(); ++m)
    {
        UX::TControl* first = nullptr;
        i32 count = 0;
        const TClusterTypeDecl* decl = nullptr;
        ux.GetControlManager(m)->GetArrayInfo(first, count, decl);
        types.push_back(decl->GetTypeId());
    }
    return types;
}

// Every stored UX type's run-time words: those of the base in every control class, then each
// type's own.
std::vector<TRunTimeRun> RunTimeWords()
{
    constexpr u32 kEventWords = sizeof(UX::TEvent) / 4;
    // A text's literal word follows its key.
    constexpr u32 kItemTexts = offsetof(UX::TItemCollection, aText) + 4 + 4;
    auto word = [](u32 type, u32 offset) { return TRunTimeRun{type, offset, 1, 4}; };
    auto events = [](u32 type, u32 offset, u32 count) { return TRunTimeRun{type, offset, count * kEventWords, 4}; };
    auto texts = [](u32 type, u32 offset) {
        return TRunTimeRun{type, offset + kItemTexts, UX::ITEM_CAPACITY, sizeof(UX::TLocalization)};
    };
    std::vector<TRunTimeRun> runs;
    for (u32 type : ControlTypes())
    {
        runs.push_back(word(type, offsetof(UX::TControl, Text) + 4));
        runs.push_back(events(type, offsetof(UX::TControl, aEvent), UX::EVENT_COUNT));
        runs.push_back(word(type, offsetof(UX::TControl, Base.Image.pTexture)));
        runs.push_back(word(type, offsetof(UX::TControl, Computed.Image.pTexture)));
    }
    for (u32 type : {UX::CHECK_BOX_TYPE_ID, UX::RADIO_BUTTON_TYPE_ID, UX::TAB_TYPE_ID})
    {
        runs.push_back(events(type, offsetof(UX::TCheckBox, OnChange), 1));
        runs.push_back(word(type, offsetof(UX::TCheckBox, Text) + 4));
    }
    const TRunTimeRun own[] = {
        {UX::LAYER_TYPE_ID, offsetof(UX::TLayer, aOverlay), 1 + UX::LAYER_OVERLAY_CAPACITY, 4},
        word(UX::BUTTON_TYPE_ID, offsetof(UX::TButton, Text) + 4),
        word(UX::LABEL_TYPE_ID, offsetof(UX::TLabel, Text) + 4),
        texts(UX::COMBO_BOX_TYPE_ID, offsetof(UX::TComboBox, Items)),
        {UX::COMBO_BOX_TYPE_ID, offsetof(UX::TComboBox, aListDataSet), UX::COMBO_DATA_SET_ROOM / 4, 4},
        events(UX::COMBO_BOX_TYPE_ID, offsetof(UX::TComboBox, OnChange), 1),
        texts(UX::SELECTOR_TYPE_ID, offsetof(UX::TSelector, Items)),
        events(UX::SELECTOR_TYPE_ID, offsetof(UX::TSelector, OnChange), 1),
        word(UX::GRID_VIEW_TYPE_ID, offsetof(UX::TGridView, pDataSet)),
        word(UX::GRID_VIEW_TYPE_ID, offsetof(UX::TGridView, SavedBackground.pTexture)),
        events(UX::GRID_VIEW_TYPE_ID, offsetof(UX::TGridView, OnRowDataBind), 3),
        events(UX::SLIDER_TYPE_ID, offsetof(UX::TSlider, OnChange), 1),
        events(UX::TRACK_BAR_TYPE_ID, offsetof(UX::TTrackBar, OnChange), 1),
        events(UX::VSCROLLER_TYPE_ID, offsetof(UX::TVScroller, OnScroll), 1),
        events(UX::TAB_CONTROL_TYPE_ID, offsetof(UX::TTabControl, OnTabChange), 1),
        events(UX::TEXT_BOX_TYPE_ID, offsetof(UX::TTextBox, OnTextChange), 3),
        {UX::STACKER_TYPE_ID, offsetof(UX::TStacker, aLineCross), 3 * sizeof(DArray<f32>) / 4, 4},
        events(UX::STACKER_TYPE_ID, offsetof(UX::TStacker, OnItemClick), 1),
        word(UX::INSTANCE_OBJECT_TYPE_ID, offsetof(UX::TInstanceObject, pInstance)),
        {UX::INSTANCE_OBJECT_TYPE_ID, offsetof(UX::TInstanceObject, aEntry) + 4, UX::INSTANCE_ENTRY_CAPACITY,
         sizeof(UX::TInstanceEntry)},
        word(UX::SIMPLE_TOOL_TIP_TYPE_ID, offsetof(UX::TSimpleToolTip, Owner)),
        {0, offsetof(UX::TFormList, aEntry) + 4, UX::FORM_LIST_CAPACITY, sizeof(UX::TFormListEntry)},
    };
    runs.insert(runs.end(), std::begin(own), std::end(own));
    return runs;
}

// A word of a stored record, and the value the damage gave it.
struct TStoredWord
{
    u32 nType, nIndex, nOffset, nValue;
};

// The word as the loaded record holds it.
u32 LoadedWord(const TStoredWord& word)
{
    u32 value;
    const u8* record = word.nType == 0 ? reinterpret_cast<const u8*>(&UX::TUXManager::Instance().GetFormList())
                                       : static_cast<const u8*>(TClusterHandle(word.nIndex, word.nType).GetObject());
    std::memcpy(&value, record + word.nOffset, 4);
    return value;
}

// Every link of a loaded control lands on a loaded control or on nothing.
void ExpectTreeResolved(UX::TControl* control)
{
    for (UX::TControl* link : {control->pParent, control->lChild.pFirst, control->lChild.pLast, control->pNext,
                               control->pPrev})
        EXPECT_TRUE(!link || UX::TUXManager::Instance().IsLoadedControl(link)) << control->GetNameText();
    if (control->StyleName.IsValid())
    {
        EXPECT_NE(control->pStyle, nullptr) << control->GetNameText();
    }
    for (const UX::TImage& image : control->aTransitionImage)
        EXPECT_EQ(image.TexWidth != 0, image.pTexture != nullptr) << control->GetNameText();
    EXPECT_EQ(control->BackgroundImage.TexWidth != 0, control->BackgroundImage.pTexture != nullptr)
        << control->GetNameText();
}
} // namespace

TEST_F(ManagerTest, TheWrittenRepositoryLoadsIntoTheControlManagersWithEveryLinkResolved)
{
    // Layers; forms: the demonstration, its confirmation, the lists of its resolution box and of
    // its licence date's year, month and day, the message box, the four account screens and the
    // lists of the create and update screens' birth dates, the credits, help and the vehicle task
    // dialog.
    EXPECT_EQ(std::tuple(Ux().GetControlManagerCount(), UX::TLayer::Manager().GetCount(), UX::TForm::Manager().GetCount()),
              std::tuple(26u, 2, 20));
    // Every loaded control is in a layer's tree, with its links resolved.
    for (u32 m = 0; m < Ux().GetControlManagerCount(); ++m)
    {
        UX::TControlManager* manager = Ux().GetControlManager(m);
        for (i32 i = 0; i < manager->GetCount(); ++i)
        {
            UX::TControl* control = manager->GetInstance(i);
            ExpectTreeResolved(control);
            UX::TControl* root = control;
            while (root->pParent)
                root = root->pParent;
            EXPECT_TRUE(root == Ux().GetLayer(0) || root == Ux().GetLayer(1)) << control->GetNameText();
        }
    }
    UX::TControl* form = Form();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Ux().GetDefaultToolTip(), nullptr);
    // The layer lists the forms on screen only: none while the form and the tool tip's label
    // are hidden. Its box is the back buffer's.
    UX::TControl* layer = Ux().GetLayer(1);
    EXPECT_EQ(std::tuple(form->pParent, Ux().GetDefaultToolTip()->pLabel->pParent, Ux().GetLayer(1)->aControl.GetCount(),
                         form->BackgroundImage.Mode, layer->Base.Rect),
              std::tuple(layer, layer, 0u, UX::IMAGE_NINE_SLICES, UX::TRect{0.0f, 0.0f, 1280.0f, 720.0f}));
    // The form list: the forms whose keys are served, not the drop-down lists.
    EXPECT_EQ(std::tuple(Ux().GetFormList().nCount, Ux().ResolveForm(0), Ux().ResolveForm(1)),
              std::tuple(10, form, Ux().PrepareForm(TName(UX_DEMO_CONFIRM_NAME, true))));
}

// Every run-time word of every stored UX type (delegates and their counts, literals, the state
// blocks' textures, a layer's overlays, a grid's data set and saved background, a combo box's
// list data set, a stacker's line arrays, a tool tip's owner, the screen and control pointers of
// an instance object and of the form list), in the first and the last record of its type, set to
// a wild value, and a texture's and a font's words, are neither used nor freed: the load forgets
// them before anything reads them, the form shown draws, and the next load's clear frees only
// what this run made; so too when the repository comes as the dependency of one without records
// of its own.
TEST_F(ManagerTest, RunTimeWordsOfADamagedRepositoryAreNeitherUsedNorFreed)
{
    constexpr u32 kWild = 0xDEADBEEF;
    TStoredRecords damaged(VESTAMOR_DATA_DIR "/ux.data");
    std::vector<TStoredWord> words;
    for (const TRunTimeRun& run : RunTimeWords())
    {
        ASSERT_TRUE(run.nType == 0 || damaged.Count(run.nType) > 0) << "type " << run.nType << " is stored";
        const u32 last = run.nType == 0 ? 0 : damaged.Count(run.nType) - 1;
        for (u32 index : {0u, last})
            for (u32 w = 0; w < run.nCount; ++w)
                words.push_back({run.nType, index, run.nOffset + w * run.nStride, kWild});
    }
    // One bit flipped: 128 delegates in a list of two; a texture's and a font's run-time words.
    const u32 show = offsetof(UX::TControl, aEvent) + UX::EVENT_SHOW * sizeof(UX::TEvent);
    words.push_back({UX::LABEL_TYPE_ID, 1, show + sizeof(UX::TEventCallbackList), 0x80});
    for (u32 offset : {offsetof(TTexture, m_pTexture), offsetof(TTexture, m_pTexture) + 4, offsetof(TTexture, m_nByteSize)})
        words.push_back({TEXTURE_TYPE_ID, 0, offset, kWild});
    words.push_back({TEXTURE_TYPE_ID, 0, offsetof(TTexture, m_nAnimation), 7});
    words.push_back({TextureFontDecl().GetTypeId(), 0, TEXTURE_FONT_GLYPH_OFFSET, kWild});
    for (const TStoredWord& word : words)
        damaged.SetWord(damaged.Offset(word.nType, word.nIndex) + word.nOffset, word.nValue);

    const std::string path = m_Folder.Path() + "/damaged.data";
    const u32 damagedId = REPOSITORY_OPTIONAL_ID + 70;
    damaged.SetWord(offsetof(TRepositoryHeader, nId), damagedId);
    damaged.Write(path);
    g_pResourceManager->Associate(damagedId, path.c_str());
    const std::string top = m_Folder.Path() + "/top.data";
    TRepositoryWriter writer(REPOSITORY_OPTIONAL_ID + 71, 0);
    writer.AddDependency(damagedId);
    ASSERT_TRUE(writer.Write(top.c_str(), nullptr, 0, false));

    for (const std::string& repository : {path, top})
    {
        SCOPED_TRACE(repository);
        ASSERT_EQ(g_pResourceManager->LoadRepository(repository.c_str(), 0), 0);
        for (const TStoredWord& word : words)
            EXPECT_NE(LoadedWord(word), word.nValue)
                << "type " << word.nType << " record " << word.nIndex << " offset " << word.nOffset;
        Frame();
        TCommandManager::Instance().ExecuteText("ux.form.show \"UXDemo\"");
        Frames(40);
        Draw();
        // The next load's clear: a stored delegate or literal freed would end the program here.
        Load();
    }
}

TEST_F(ManagerTest, TreeLinksThatDoNotPairUpOrCycleAreCut)
{
    LoadWritten([&](TUxDataWriter& data) {
        UX::TLayer* layer = data.AddLayer("layer");
        UX::TControl* a = data.AddControl<UX::TPictureBox>("a", layer);
        UX::TControl* stray = data.AddControl<UX::TPictureBox>("stray", nullptr);
        // The stray names a parent whose list does not hold it.
        stray->pParent = a;
        UX::TControl* x = data.AddControl<UX::TPictureBox>("x", nullptr);
        UX::TControl* y = data.AddControl<UX::TPictureBox>("y", x);
        // x and y are each other's parent.
        y->AddChild(x);
        x->pParent = y;
        // A parent link to a style, which is no control.
        UX::TControl* odd = data.AddControl<UX::TPictureBox>("odd", nullptr);
        odd->pParent = reinterpret_cast<UX::TControl*>(data.AddStyle("style"));
        // A child count that does not match the list; a tool tip's label that is no label.
        layer->nChildCount = 5;
        data.AddToolTip()->pLabel = a;
    });
    // The boxes as written: a, stray, x, y, odd.
    const auto box = [](i32 i) { return static_cast<UX::TControl*>(UX::TPictureBox::Manager().Get(i)); };
    EXPECT_EQ(std::tuple(box(1)->pParent, box(4)->pParent, UX::TLayer::Manager().Get(0)->nChildCount),
              std::tuple(nullptr, nullptr, 1));
    // Walking up from either of the pair ends at a root.
    for (i32 i : {2, 3})
    {
        i32 steps = 0;
        for (UX::TControl* c = box(i); c && steps < 10; c = c->pParent)
            ++steps;
        EXPECT_LT(steps, 10) << box(i)->GetNameText();
    }
    EXPECT_EQ(Ux().GetDefaultToolTip()->pLabel, nullptr);
    for (const char* line : {"'stray': a parent link that does not pair up cut", "'odd': a link to no control cut",
                             "a cycle of parents cut", "a tool tip's label is no loaded label: cut"})
        EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(ManagerTest, AFormListBlockOfAnotherSizeIsRefusedAndItsPointersForgotten)
{
    std::vector<u8> block(sizeof(UX::TFormList) - 4, 0);
    EXPECT_EQ(Ux().SetData(0, block.data(), static_cast<i32>(block.size())), 1);
    EXPECT_EQ(Ux().ResolveForm(0), Form()) << "the list loaded before stays";
    EXPECT_TRUE(Logged("a form list of 2048 bytes is refused (2052 expected)"));

    UX::TFormList list = Ux().GetFormList();
    list.aEntry[0].pControl = reinterpret_cast<UX::TControl*>(0x1234);
    EXPECT_EQ(Ux().SetData(0, &list, sizeof list), 0);
    EXPECT_EQ(Ux().GetFormList().aEntry[0].pControl, nullptr);
    EXPECT_EQ(Ux().ResolveForm(0), Form());
    g_pCluster->Clear();
    EXPECT_EQ(Ux().GetFormList().aEntry[0].pControl, nullptr) << "the unload forgets what it resolved";
    list.nCount = 257;
    EXPECT_EQ(Ux().SetData(0, &list, sizeof list), 0);
    EXPECT_EQ(Ux().GetFormList().nCount, 0);
    EXPECT_TRUE(Logged("257 forms in the form list: none kept"));
}

// Loaded instance objects take the registered screens in order: a level written before a later
// screen was registered loads with that screen unbound; more objects than screens end the program.
TEST_F(ManagerTest, LoadedInstanceObjectsBindTheScreensInOrderAndNoMoreThanAreRegistered)
{
    struct TLaterScreen : UX::TInstance
    {
        TLaterScreen() : UX::TInstance("TLaterScreen") {}
    };
    // Registered once for the program, after the game's screens.
    static TLaterScreen s_Later;
    const u32 registered = Ux().GetInstanceCount();
    ASSERT_GE(registered, 2u);
    const struct
    {
        u32 nObjects;
    } cases[] = {{0}, {registered - 1}, {registered}};
    for (const auto& c : cases)
    {
        LoadWritten([&](TUxDataWriter& data) {
            AddGameUxRecords(data);
            Ux().InstanceObjects().SetCount(static_cast<i32>(c.nObjects));
        });
        ASSERT_EQ(Ux().GetInstanceObjectCount(), c.nObjects);
        EXPECT_EQ(Ux().GetInstance(0)->GetForm() != nullptr, c.nObjects > 0) << c.nObjects;
        EXPECT_EQ(s_Later.GetForm(), nullptr) << "no form of its own";
    }
    Load();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Ux().SetArray(UX::INSTANCE_OBJECT_TYPE_ID, nullptr, static_cast<i32>(registered + 1)),
                 "invalid instance count " + std::to_string(registered + 1) + " \\(should be " +
                     std::to_string(registered) + "\\)");
}
