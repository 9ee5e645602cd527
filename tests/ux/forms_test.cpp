// Forms and layers: one layer entry per form on screen and the 64th the last, the modal form and
// its stack with both warnings, a drag stopped at the back buffer's edge, Tab and Shift+Tab over
// the tab stops, and stored forms checked at load.
#include "uxfixture.h"

#include "morvane/ux/uxdemoscreen.h"
#include "ux/controls/ux.control.button.h"
#include "ux/controls/ux.control.form.h"
#include "ux/controls/ux.control.layer.h"
#include "ux/controls/ux.control.picturebox.h"

#include <tuple>
#include <vector>


namespace
{
class FormsTest : public UxTest
{
protected:
    void SetUp() override
    {
        UxTest::SetUp();
        form = static_cast<UX::TForm*>(Form());
        confirm = static_cast<UX::TForm*>(Ux().PrepareForm(TName(UX_DEMO_CONFIRM_NAME, true)));
        ASSERT_NE(confirm, nullptr);
        layer = Ux().GetLayer(1);
    }
    void TearDown() override
    {
        if (confirm)
            confirm->Hide(1);
        if (form)
            form->Hide(1);
        UxTest::TearDown();
    }

    UX::TForm* form = nullptr;
    UX::TForm* confirm = nullptr;
    UX::TLayer* layer = nullptr;
    // The layer's forms in order.
    std::vector<UX::TControl*> Listed() const
    {
        return {layer->aControl.GetData(), layer->aControl.GetData() + layer->aControl.GetCount()};
    }
};
} // namespace

// Shown forms join their layer once each, the active one on top; hidden ones leave it.
TEST_F(FormsTest, ALayerListsEachFormOnScreenOnceTheActiveOneOnTopAndSixtyFourAtMost)
{
    using TForms = std::vector<UX::TControl*>;
    EXPECT_FALSE(layer->Holds(form));
    form->Show(2);
    EXPECT_EQ(std::tuple(Listed(), UX::TForm::s_pActiveForm), std::tuple(TForms{form}, form));
    layer->Add(form);
    layer->BringToFront(form);
    EXPECT_EQ(Listed(), TForms{form}) << "one entry per form, the top form stays";
    confirm->Show(2);
    EXPECT_EQ(std::tuple(Listed(), layer->lChild.pLast, UX::TForm::s_pActiveForm),
              std::tuple(TForms{form, confirm}, static_cast<UX::TControl*>(confirm), confirm)) << "drawn last";
    EXPECT_FALSE(form->nFlags & UX::CONTROL_ACTIVE) << "the active form before it is deactivated";
    form->Activate();
    EXPECT_EQ(Listed(), (TForms{confirm, form})) << "brought to the front";
    confirm->Hide(1);
    EXPECT_EQ(Listed(), TForms{form});
    // Hidden forms do not join; a rebuild drops a form that went from the screen.
    layer->Add(confirm);
    EXPECT_FALSE(layer->Holds(confirm));
    form->nFlags &= ~UX::CONTROL_VISIBLE;
    layer->Rebuild();
    EXPECT_EQ(Listed(), TForms{});
    form->nFlags |= UX::CONTROL_VISIBLE;
    UX::TForm forms[UX::LAYER_CONTROL_CAPACITY + 1];
    for (UX::TForm& each : forms)
    {
        each.Name = TName("filler", true);
        layer->Add(&each);
    }
    EXPECT_EQ(layer->aControl.GetCount(), UX::LAYER_CONTROL_CAPACITY);
    EXPECT_TRUE(Logged("the layer holds 64 forms: 'filler' refused"));
    for (UX::TForm& each : forms)
    {
        layer->Remove(&each);
        layer->RemoveChild(&each);
    }
}

// A second modal form warns and becomes the modal form; hiding the first warns and leaves the
// second modal; hiding the second gives the modal back to the one below it.
TEST_F(FormsTest, ModalFormsStackWithTheirWarnings)
{
    UX::TForm second;
    second.Name = TName("second_modal", true);
    second.FormFlags = UX::FORM_MODAL;
    second.LayerIndex = 1;
    second.nFlags &= ~UX::CONTROL_VISIBLE;
    layer->AddChild(&second);
    form->Show(2);
    confirm->Show(2);
    EXPECT_EQ(Ux().GetModalForm(), confirm);
    second.Show(2);
    EXPECT_EQ(Ux().GetModalForm(), &second);
    EXPECT_TRUE(Logged("UX::TForm::OnShow(): warning: 'second_modal' another modal window already opened ('UXDemoConfirm')"));
    second.Hide(1);
    EXPECT_EQ(Ux().GetModalForm(), confirm) << "the modal back to the one below";
    second.Show(2);
    confirm->Hide(1);
    EXPECT_TRUE(Logged("UX::TForm::OnHide(): warning: 'UXDemoConfirm' another modal window to control"));
    EXPECT_EQ(Ux().GetModalForm(), &second);
    second.Hide(1);
    EXPECT_EQ(Ux().GetModalForm(), nullptr) << "the hidden one does not take it back";
    EXPECT_EQ(Ux().GetModalDepth(), 0u);
    layer->RemoveChild(&second);
}

// Dragged by its header the form follows the mouse and stops with its right side at the back
// buffer's edge; hidden mid-drag, it is shown again where it was left, still.
TEST_F(FormsTest, ADragStopsAtTheBackBuffersEdge)
{
    form->Show(2);
    Frames(2);
    UX::TControl* header = Find("ux_demo_header");
    f32 x, y;
    Centre(header, x, y);
    const f32 left = form->Computed.Rect.x;
    Drag(x, y, x + 50.0f, y + 20.0f);
    EXPECT_EQ(form->Dragging, 1);
    Frame();
    EXPECT_NEAR(form->Computed.Rect.x, left + 50.0f, 1.0f);
    MouseTo(x + 2000.0f, y);
    Frames(2);
    EXPECT_NEAR(form->Computed.Rect.x + form->Computed.Rect.width, static_cast<f32>(Width()), 1.0f);
    Button(false);
    Frame();
    EXPECT_EQ(form->Dragging, 0);
    Centre(header, x, y);
    Drag(x, y, x, y);
    form->Hide(1);
    form->Show(2);
    const f32 shown = form->Computed.Rect.x;
    MouseTo(x - 100.0f, y);
    Frames(2);
    EXPECT_FLOAT_EQ(form->Computed.Rect.x, shown);
    Button(false);
    // A press between the controls drags nothing.
    Centre(Find("ux_demo_body"), x, y);
    Drag(x, y + 80.0f, x, y + 80.0f);
    EXPECT_EQ(form->Dragging, 0);
    Button(false);
    Frame();
}

// Tab from nothing focuses the first tab stop, Shift+Tab the last below 1000; both step from the
// focused control and wrap. A control added after a transparent container takes the index after
// those outside it, whatever its children hold.
TEST_F(FormsTest, TabAndShiftTabStepTheFocusThroughTheForm)
{
    LoadWritten([](TUxDataWriter& data) {
        UX::TLayer* tabLayer = data.AddLayer("layer");
        UX::TForm* tabForm = data.AddControl<UX::TForm>("tab_form", nullptr);
        tabForm->SetSize(800.0f, 400.0f);
        data.AddFormToLayer(tabForm, tabLayer);
        data.AddControl<UX::TButton>("first", tabForm);
        UX::TControl* group = data.AddControl<UX::TPictureBox>("group", tabForm);
        group->nFlags |= UX::CONTROL_TRANSPARENT;
        data.AddControl<UX::TButton>("inner", group)->nTabIndex = 50;
        data.AddControl<UX::TButton>("after", tabForm);
        data.AddControl<UX::TButton>("close", tabForm)->nTabIndex = UX::FORM_LAST_TAB_STOP;
        tabForm->HideNow();
    });
    form = confirm = nullptr;
    Ux().PrepareForm(TName("tab_form", true))->Show(2);
    Frames(2);
    ASSERT_EQ(Ux().GetFocus(), nullptr);
    // (Shift held, the control focused after the key)
    for (const auto& [shift, focused] : {std::pair{true, "inner"}, {true, "after"}, {true, "first"}, {true, "close"},
                                         {false, "first"}, {false, "after"}, {false, "inner"}, {false, "close"}})
    {
        Type(15, '\t', shift ? INPUT_KEY_SHIFT : 0);
        Frame();
        EXPECT_EQ(Ux().GetFocus(), Named(focused)) << (shift ? "Shift+Tab to " : "Tab to ") << focused;
    }
    Ux().SetFocus(nullptr);
}
