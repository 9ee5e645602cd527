#include "engine/input/inputmanager.h"

#include "core/cluster/cluster.h"
#include "core/stream/memorystream.h"
#include "engine/input/inputaction.h"
#include "engine/input/inputactiongroup.h"
#include "engine/input/inputbind.h"
#include "engine/input/inputcursor.h"
#include "engine/input/inputmethods.h"
#include "engine/input/inputobject.h"
#include "engine/input/inputtypes.h"
#include "engine/localization/localization.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/managermanager.h"
#include "support/declaredlinks.h"
#include "support/recordingcanvas.h"
#include "support/recordingdevice.h"
#include "testdriver.h"

#include <cstring>
#include <deque>
#include <vector>

namespace
{
class InputManagerTest : public InputTest
{
protected:
    static TInputAction* Action(const char* name) { return Input().CreateAction(TName(name, true), 0); }
};

class TTestHolder : public TInputFocus
{
public:
    TTestHolder(u32 group, bool wants, i32 consumes) : m_bWants(wants), m_nConsumes(consumes)
    {
        nGroup = group;
    }
    bool WantsInput() override { return m_bWants; }
    i32 ConsumesInput() override { return m_nConsumes; }
    i32 KeepOnClusterUnload() override { return nKeep; }
    i32 OnFocusGain() override
    {
        ++nGains;
        return nSkipOnGain;
    }
    void OnFocusLost() override { ++nLosses; }
    void UpdateFocus(f32 step) override { ++nUpdates; }

    bool m_bWants;
    i32 m_nConsumes;
    i32 nSkipOnGain = 0;
    i32 nKeep = 1;
    int nGains = 0;
    int nLosses = 0;
    int nUpdates = 0;
};

class TEventListener : public TInputMethods
{
public:
    void OnInputEvent(const TInputEvent&) override {}
    void OnInputTick() override { ++ticks; }
    int ticks = 0;
};
} // namespace

TEST_F(InputManagerTest, ActionValuesFollowTheirInputs)
{
    TInputAction* steer = Action("steer");
    Input().BindAction(steer, &TestInput("AxisLeft"), &TestInput("AxisRight"));
    TestInput("AxisLeft").fValue = 0.3f;
    TestInput("AxisRight").fValue = 0.7f;
    EXPECT_FLOAT_EQ(steer->GetValue(), 0.7f);
    // Each edge is the action's through either input: one pressed as the other is let go.
    TestInput("AxisLeft").nFlags = TEST_PRESSED;
    TestInput("AxisRight").nFlags = TEST_RELEASED;
    EXPECT_EQ((std::vector<bool>{steer->IsDown(), steer->IsReleased(), steer->IsPressed()}),
              (std::vector<bool>{true, true, true}));
    TestInput("AxisLeft").nFlags = 0;

    u16 states[2] = {};
    EXPECT_TRUE(TInputBind::GetState(*steer, states, 6));
    EXPECT_EQ(states[1], (INPUT_STATE_DOWN | INPUT_STATE_RELEASED) << 3);
    TestInput("AxisRight").nFlags = 0;
    EXPECT_FALSE(steer->IsReleased());

    // A lone second input becomes the primary.
    Input().BindAction(steer, nullptr, &TestInput("AxisLeft"));
    EXPECT_EQ((std::vector<TInput*>{steer->pPrimary, steer->pSecondary}),
              (std::vector<TInput*>{&TestInput("AxisLeft"), nullptr}));
    EXPECT_FLOAT_EQ(steer->GetValue(), 0.3f);
    Input().BindAction(steer, nullptr, nullptr);
    EXPECT_EQ(steer->GetValue(), 0.0f);
    TestInput("AxisLeft").fValue = 0.0f;
    TestInput("AxisRight") = TTestInput("AxisRight");
}

TEST_F(InputManagerTest, NoMoreThan512Actions)
{
    const u32 start = Input().GetActionCount();
    for (u32 i = start; i < INPUT_ACTION_COUNT; ++i)
        ASSERT_NE(Action(("a" + std::to_string(i)).c_str()), nullptr);
    EXPECT_EQ(Action("one_too_many"), nullptr);
    EXPECT_EQ(Input().GetActionCount(), INPUT_ACTION_COUNT);
    // A stored name set of the most actions loads back.
    void* data;
    i32 size;
    ASSERT_EQ(Input().GetData(0, data, size), 0);
    const std::string full(static_cast<const char*>(data), static_cast<size_t>(size));
    EXPECT_EQ(Input().SetData(0, full.data(), size), 0);
    ASSERT_FALSE(m_Printed.lines.empty());
    EXPECT_NE(m_Printed.lines.back().find("'one_too_many': too many actions (max 512)"), std::string::npos);
    // Existing actions are still found.
    EXPECT_NE(Action("a511"), nullptr);
}

TEST_F(InputManagerTest, FocusLayersAndGroupBlocking)
{
    TTestHolder top(1, true, 1);
    TTestHolder below(1, true, 1);
    TTestHolder otherGroup(2, true, 1);
    Input().RegisterInputFocus(&below, 3);
    Input().RegisterInputFocus(&otherGroup, 3);
    Input().RegisterInputFocus(&top, 0);

    // Alone, the layer-3 holder has focus.
    top.m_bWants = false;
    Input().UpdateManager(0.1f);
    EXPECT_EQ((std::vector<int>{int(below.nHasFocus), below.nUpdates, int(top.nHasFocus)}),
              (std::vector<int>{1, 1, 0}));

    // The layer-0 holder of the same group takes the input: the other loses focus and is not
    // updated; the other group goes on.
    top.m_bWants = true;
    Input().UpdateManager(0.1f);
    EXPECT_EQ((std::vector<int>{int(top.nHasFocus), top.nUpdates, int(below.nHasFocus), int(below.nActive),
                                below.nLosses, below.nUpdates, otherGroup.nUpdates}),
              (std::vector<int>{1, 1, 0, 0, 1, 1, 2}));

    // A holder that lets the input through blocks nothing.
    top.m_nConsumes = 0;
    Input().UpdateManager(0.1f);
    EXPECT_EQ((std::vector<int>{int(below.nHasFocus), below.nUpdates}), (std::vector<int>{1, 2}));

    // The layers in front of a holder take its group's input while one there wants and keeps it;
    // its own layer does not.
    EXPECT_EQ((std::vector<bool>{Input().IsFocusTakenBefore(&below), Input().IsFocusTakenBefore(&top)}),
              (std::vector<bool>{false, false}));
    top.m_nConsumes = 1;
    EXPECT_EQ(
        (std::vector<bool>{Input().IsFocusTakenBefore(&below), Input().IsFocusTakenBefore(&otherGroup)}),
        (std::vector<bool>{true, false}));
    top.m_nConsumes = 0;

    // A non-zero answer to the gain skips that frame's update.
    Input().RegisterInputFocus(&top, INPUT_FOCUS_NO_LAYER);
    TTestHolder shy(5, true, 1);
    shy.nSkipOnGain = 1;
    Input().RegisterInputFocus(&shy, 7);
    Input().UpdateManager(0.1f);
    Input().UpdateManager(0.1f);
    EXPECT_EQ((std::vector<int>{shy.nGains, shy.nUpdates}), (std::vector<int>{1, 1}));

    // Holders leave their layers wherever the pointer stands.
    Input().SetPointerPosition(100.0f, 50.0f);
    for (TTestHolder* holder : {&below, &otherGroup, &shy})
        Input().RegisterInputFocus(holder, INPUT_FOCUS_NO_LAYER);
    EXPECT_EQ((std::vector<u32>{below.nLayer, shy.nLayer}), std::vector<u32>(2, INPUT_FOCUS_NO_LAYER));
    Input().SetPointerPosition(0.0f, 0.0f);

    // A layer holds INPUT_FOCUS_LAYER_SIZE holders; the next is refused.
    std::deque<TTestHolder> many;
    for (u32 i = 0; i <= INPUT_FOCUS_LAYER_SIZE; ++i)
        Input().RegisterInputFocus(&many.emplace_back(1, true, 0), 4);
    EXPECT_EQ((std::vector<u32>{many[INPUT_FOCUS_LAYER_SIZE - 1].nLayer, many.back().nLayer}),
              (std::vector<u32>{4u, INPUT_FOCUS_NO_LAYER}));
    for (TTestHolder& holder : many)
        Input().RegisterInputFocus(&holder, INPUT_FOCUS_NO_LAYER);
}

// A level's unload takes its focus holders off their layers (those that ask to stay, stay, in
// their order); a driver that goes leaves its place, so the drivers that come after it are
// registered and asked.
TEST_F(InputManagerTest, AnUnloadDropsTheLevelsFocusHoldersAndAGoneDriverLeavesItsPlace)
{
    std::deque<TTestHolder> holders;
    for (i32 keep : {1, 0, 1, 0})
    {
        TTestHolder& holder = holders.emplace_back(static_cast<u32>(holders.size()) + 1, true, 1);
        holder.nKeep = keep;
        Input().RegisterInputFocus(&holder, 2);
    }
    // The cluster's unload, as it tells its listeners.
    Input().OnClusterUnload();
    Input().UpdateManager(0.1f);
    EXPECT_EQ((std::vector<u32>{2, INPUT_FOCUS_NO_LAYER, 2, INPUT_FOCUS_NO_LAYER}),
              (std::vector<u32>{holders[0].nLayer, holders[1].nLayer, holders[2].nLayer, holders[3].nLayer}));
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), (std::vector<int>{holders[0].nUpdates, holders[1].nUpdates,
                                                                holders[2].nUpdates, holders[3].nUpdates}));
    for (TTestHolder& holder : holders)
        Input().RegisterInputFocus(&holder, INPUT_FOCUS_NO_LAYER);

    for (u32 i = 0; i < INPUT_DRIVER_COUNT; ++i)
        TTestDriver passing;
    TTestDriver kept;
    TestDriver().nResets = 0;
    Input().OnDeviceActivate();
    EXPECT_EQ((std::vector<int>{1, 1}), (std::vector<int>{TestDriver().nResets, kept.nResets}));
}

// A full ring keeps what it holds and marks its newest event: its reader learns where keys were
// lost; room made by reading takes the next events unmarked.
TEST_F(InputManagerTest, TheBufferedRingKeepsTheFirst31AndMarksWhereTheRestWereLost)
{
    EXPECT_EQ(Input().GetBufferedInput().nCode, 0u); // off
    const int resets = TestDriver().nResets;
    // The first user resets the drivers, a second one does not.
    for (int users = 1; users <= 2; ++users)
        EXPECT_EQ((std::vector<int>{Input().BufferedInputEnable(), TestDriver().nResets}),
                  (std::vector<int>{users, resets + 1}));
    for (u32 pass = 0; pass < 2; ++pass)
    {
        const u32 sent = pass == 0 ? 40 : 31;
        for (u32 i = 1; i <= sent; ++i)
            Input().OnInputEvent({0x20, i, 'a'});
        for (u32 i = 1; i <= 31; ++i)
        {
            const TInputEvent event = Input().GetBufferedInput();
            EXPECT_EQ(event.nCode, i);
            EXPECT_EQ(event.nModifiers, i == 31 && sent > 31 ? 0x20 | INPUT_EVENT_LOST_AFTER : 0x20u) << i;
        }
        EXPECT_EQ(Input().GetBufferedInput().nCode, 0u);
    }

    Input().OnInputEvent({0x20, 7, 'a'});
    EXPECT_EQ(Input().BufferedInputDisable(), 1);
    EXPECT_EQ(Input().BufferedInputDisable(), 0);
    Input().BufferedInputEnable();
    EXPECT_EQ(Input().GetBufferedInput().nCode, 0u); // emptied
    Input().OnInputEvent({0x20, 9, 'a'});
    EXPECT_EQ(Input().GetBufferedInput().nCode, 9u) << "read from where the emptied ring starts";
    Input().BufferedInputDisable();
}

TEST_F(InputManagerTest, BindingsSurviveThroughTheBindingTableAndReachLoadedActions)
{
    TInputAction* fire = Action("fire");
    Input().BindAction(fire, &TestInput("mbLeftButton"), &TestInput("Enter"));
    Input().SaveBindings();
    EXPECT_EQ(Input().GetBindingCount(), Input().GetActionCount());
    Input().BindAction(fire, nullptr, nullptr);
    Input().OnClusterLoad();
    EXPECT_EQ((std::vector<TInput*>{fire->pPrimary, fire->pSecondary}),
              (std::vector<TInput*>{&TestInput("mbLeftButton"), &TestInput("Enter")}));
    // Binds made before a repository load bind the loaded actions.
    Input().BindAction(Action("menuselect"), &TestInput("Enter"), nullptr);
    Input().OnRepositoryLoad("level");
    g_pCluster->LinkTypes();
    const TClusterSlot& slot = g_pCluster->GetSlot(INPUT_ACTION_TYPE_ID);
    // An action the table does not name stays unbound: its stored input words meant another run.
    TInputAction loaded[2] = {};
    loaded[0].Name = TName("unbound", true);
    loaded[0].pPrimary = loaded[0].pSecondary = reinterpret_cast<TInput*>(16);
    loaded[1].Name = TName("menuselect", true);
    slot.SetArray(loaded, 2);
    // The level's cursors arrive with it, and leave its actions as they are.
    TInputCursor cursors[2] = {};
    cursors[0].Name = TName("pointer", true);
    cursors[1].Name = TName("hand", true);
    g_pCluster->GetSlot(INPUT_CURSOR_TYPE_ID).SetArray(cursors, 2);
    Input().OnClusterLoad();
    EXPECT_EQ((std::vector<void*>{loaded[1].pPrimary, Input().FindAction(TName("menuselect")),
                                  Input().FindCursor(TName("hand")), loaded[0].pPrimary, loaded[0].pSecondary}),
              (std::vector<void*>{&TestInput("Enter"), &loaded[1], &cursors[1], nullptr, nullptr}));
    EXPECT_EQ(Input().GetActionCount(), 2u);
    g_pCluster->ClearArrays();
    // With no actions left, a further load keeps the table.
    Input().OnRepositoryLoad("level");
    TInputAction again[1] = {};
    again[0].Name = TName("menuselect", true);
    slot.SetArray(again, 1);
    Input().OnClusterLoad();
    EXPECT_EQ(again[0].pPrimary, &TestInput("Enter"));
    g_pCluster->ClearArrays();
    // An action made anew takes the bind the table keeps for its name.
    EXPECT_EQ(Action("menuselect")->pPrimary, &TestInput("Enter"));
}

// An image of the manager (a level as the tools write it) holds its actions and brings them back.
TEST_F(InputManagerTest, AnImageOfTheManagerCarriesItsActions)
{
    Action("one");
    Action("two");
    const u32 count = Input().GetActionCount();
    g_pCluster->LinkTypes();
    TMemoryStream image;
    TClusterManager* managers[] = {&Input()};
    ASSERT_EQ(0, g_pCluster->SaveToStream(image, managers, 1));
    image.Seek(0, STREAM_SEEK_SET);
    ASSERT_EQ(0, g_pCluster->LoadFromStream(image));
    EXPECT_EQ(Input().GetActionCount(), count);
    EXPECT_EQ(Input().FindAction(TName("two")), Input().GetAction(count - 1));
    g_pCluster->Clear();
}

TEST_F(InputManagerTest, TheActionNameSetIsCheckedOnLoad)
{
    Action("one");
    Action("two");
    void* data;
    i32 size;
    ASSERT_EQ(Input().GetData(0, data, size), 0);
    const std::string saved(static_cast<const char*>(data), static_cast<size_t>(size));
    const auto with = [&](size_t at, u32 value) {
        std::string image = saved;
        std::memcpy(image.data() + at, &value, 4);
        return image;
    };
    u32 firstKey;
    std::memcpy(&firstKey, saved.data() + 4, 4);
    const u32 count = Input().GetActionCount();
    const struct
    {
        std::string image;
        i32 result;
    } cases[] = {{with(8, count - 1), 0}, // the last action
                 {with(8, count), 2},     // a place beyond the actions
                 {with(12, firstKey), 2}, // a name twice
                 {saved.substr(0, saved.size() - 1), 2},
                 {saved, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Input().SetData(0, c.image.data(), static_cast<i32>(c.image.size())), c.result)
            << &c - cases;
    EXPECT_NE(Input().FindAction(TName("two")), nullptr);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The round trip of images takes its positions from the declarations: these pin them.
TEST(InputTypes, EveryDeclaredLinkIsTheMemberItNames)
{
    ExpectDeclaredLinks(InputActionDecl(), {LINK(TInputAction, pGroup)});
    ExpectDeclaredLinks(InputActionGroupDecl(), {LINK(TInputActionGroup, aSortedAction)});
    ExpectDeclaredLinks(InputCursorDecl(),
                        {LINK(TInputCursor, pMoveUp), LINK(TInputCursor, pMoveDown),
                         LINK(TInputCursor, pMoveLeft), LINK(TInputCursor, pMoveRight),
                         LINK(TInputCursor, pAction), LINK(TInputCursor, pScriptActionDown),
                         LINK(TInputCursor, pScriptActionUp), LINK(TInputCursor, pTexture)});
    ExpectDeclaredLinks(InputObjectDecl(),
                        {LINK(TInputObject, pScriptUpdate), LINK(TInputObject, pScriptInput),
                         LINK(TInputObject, pScriptActivate), LINK(TInputObject, pScriptDeactivate)});
}
#pragma GCC diagnostic pop

// The main menu stands the game clock still (frames of step 0.0): the input still arrives, or
// the menu could never be closed.
TEST_F(InputManagerTest, InputIsReadInFramesWhileTheGameClockStandsStill)
{
    TEventListener listener, second;
    Input().AddMethod(&listener);
    Input().AddMethod(&second);
    TManagerManager frames;
    frames.CreateSystem(TName("menu", true));
    frames.AddUpdateManager(&Input(), 0);
    frames.Update(0.0f);
    EXPECT_EQ(listener.ticks, 1);
    // A listener taken off and added again hears again, once a frame like one added twice.
    Input().RemoveMethod(&second);
    Input().AddMethod(&second);
    Input().AddMethod(&listener);
    frames.Update(0.0f);
    EXPECT_EQ((std::vector<int>{2, 2}), (std::vector<int>{listener.ticks, second.ticks}));
    Input().RemoveMethod(&listener);
    Input().RemoveMethod(&second);
}

// The keys an action names in the texts read as printed on the keyboard: a French keyboard
// shows A and W where Q and Z are; every other key, and every key elsewhere, keeps its name.
TEST_F(InputManagerTest, TheKeyAnActionNamesReadsAsPrintedOnTheKeyboardOfTheLanguage)
{
    TInputAction* action = Action("jump");
    const u32 names[2] = {TName("Francais", true).GetId(), TName("English", true).GetId()};
    TLocalizationManager& localization = TLocalizationManager::Instance();
    localization.SetData(LOCALIZATION_BLOCK_NAMES, names, sizeof names);
    const struct
    {
        const char* language;
        const char* key;
        const char* shown;
    } cases[] = {{"Francais", "Q", "A"},
                 {"Francais", "Z", "W"},
                 {"Francais", "Space", "Space"},
                 {"English", "Z", "Z"},
                 {"English", "Q", "Q"}};
    for (const auto& c : cases)
    {
        localization.SetLanguage(TName(c.language, true));
        Input().BindAction(action, &TestInput(c.key), nullptr);
        EXPECT_STREQ(c.shown, TCommandManager::Instance().ExpandVariables("$(action:jump)"))
            << c.language << " " << c.key;
    }
    Input().BindAction(action, nullptr, nullptr);
    localization.SetData(LOCALIZATION_BLOCK_NAMES, nullptr, 0);
}

// The cursor moves by its actions' values times its speed; its image is two triangles from its
// hot spot, the whole texture across them; a hidden cursor draws nothing.
TEST_F(InputManagerTest, TheCursorMovesByItsActionsAndDrawsItsImageAsTwoTrianglesFromItsHotSpot)
{
    TRecordingCanvas canvas;
    TCanvasManager* const saved = g_pCanvasManager;
    g_pCanvasManager = &canvas;
    TRecordingTexture texture("cursor");
    TInputCursor cursor{};
    cursor.Position = TVector(100.0f, 50.0f, 0.0f, 1.0f);
    cursor.fHotSpotX = 4.0f;
    cursor.fHotSpotY = 2.0f;
    cursor.fImageWidth = 32.0f;
    cursor.fImageHeight = 16.0f;
    cursor.pTexture = &texture;
    TInputAction* const moves[4] = {Action("up"), Action("down"), Action("left"), Action("right")};
    const char* const inputs[4] = {"AxisLeft", "F1", "Enter", "AxisRight"};
    for (u32 i = 0; i < 4; ++i)
        Input().BindAction(moves[i], &TestInput(inputs[i]), nullptr);
    cursor.pMoveUp = moves[0];
    cursor.pMoveDown = moves[1];
    cursor.pMoveLeft = moves[2];
    cursor.pMoveRight = moves[3];
    cursor.fSpeed = 8.0f;
    cursor.fExponent = 1.0f;
    TestInput("AxisLeft").fValue = 0.25f;
    TestInput("AxisRight").fValue = 0.5f;
    cursor.Move();
    cursor.Move();
    TestInput("AxisLeft").fValue = 0.0f;
    TestInput("AxisRight").fValue = 0.0f;
    EXPECT_EQ((std::vector<f32>{108.0f, 54.0f}), (std::vector<f32>{cursor.Position.x, cursor.Position.y}));
    cursor.Position = TVector(100.0f, 50.0f, 0.0f, 1.0f);
    cursor.Draw();
    std::vector<f32> corners;
    for (const TCanvasVertex& v : canvas.vertices)
        corners.insert(corners.end(), {v.x, v.y, v.u, v.v});
    EXPECT_EQ(corners, (std::vector<f32>{96, 48, 0, 0, 128, 48, 1, 0, 128, 64, 1, 1,
                                         96, 48, 0, 0, 128, 64, 1, 1, 96,  64, 0, 1}));
    // Hidden twice, one show leaves it hidden: it neither moves nor draws. Shown outright, it is
    // shown at once; without its image it draws nothing.
    canvas.Clear();
    cursor.Show(false, false);
    cursor.Show(false, false);
    EXPECT_EQ(cursor.Show(true, false), -1);
    TestInput("AxisRight").fValue = 0.5f;
    cursor.Move();
    TestInput("AxisRight").fValue = 0.0f;
    EXPECT_EQ(cursor.Position.x, 100.0f);
    cursor.Draw();
    EXPECT_EQ(cursor.Show(true, true), 1);
    EXPECT_FALSE(cursor.IsHidden());
    cursor.pTexture = nullptr;
    cursor.Draw();
    EXPECT_TRUE(canvas.vertices.empty());
    g_pCanvasManager = saved;
    // Unclaimed, every manager may draw it; claimed, the claimant alone.
    int menu = 0, game = 0;
    EXPECT_EQ((std::vector<bool>{Input().DrawsCursor(&menu), Input().DrawsCursor(&game)}),
              (std::vector<bool>{true, true}));
    Input().SetCursorDrawer(&menu);
    EXPECT_EQ((std::vector<bool>{Input().DrawsCursor(&menu), Input().DrawsCursor(&game)}),
              (std::vector<bool>{true, false}));
    Input().SetCursorDrawer(nullptr);
}
