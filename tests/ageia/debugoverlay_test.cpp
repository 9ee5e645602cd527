#include "ageia/nxdynamicsdebug.h"
#include "dynamicsfixture.h"
#include "engine/render/canvasmanager.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/command/variable.h"
#include "support/recordingcanvas.h"

#include <string>
#include <vector>

namespace
{
// A canvas that writes down the boxes it draws and its flushes.
class TDrawnCanvas : public TRecordingCanvas
{
public:
    void DrawBox(const TMatrix& matrix, const TBoundBox&, const TColor&) override
    {
        calls.push_back("box " + std::to_string(static_cast<i32>(matrix.aRow[3].x)));
    }
    void Flush() override { calls.push_back("flush"); }

    std::vector<std::string> calls;
};
} // namespace

// The overlay shows the awake bodies while it is asked for, nothing while it is off.
TEST_F(DynamicsTest, TheDebugOverlayDrawsTheAwakeBodiesWhileItIsOn)
{
    TDrawnCanvas canvas;
    TCanvasManager* const held = g_pCanvasManager;
    g_pCanvasManager = &canvas;
    TVariable* variable = TCommandManager::Instance().FindVariable(TName("dynamics.debug", true));
    ASSERT_NE(nullptr, variable);
    Box("awake", 3.0f, 0.0f, 0.0f);
    Manager().RemoveAwake(Box("asleep", 6.0f, 0.0f, 0.0f));
    for (auto [level, expected] : {std::pair{0, std::vector<std::string>()},
                                   {1, {"box 3", "flush"}},
                                   {100, {"flush"}}})
    {
        variable->SetInt(level);
        canvas.calls.clear();
        Manager().RenderManager();
        EXPECT_EQ(expected, canvas.calls) << level;
    }
    variable->SetInt(0);
    g_pCanvasManager = held;
}
