// The vehicle manager's debug overlay of the active vehicle: written for a wheeled and a tracked
// vehicle while the debug renders are on, nothing while they are off.
#include "engine/system/command/deferredvariable.h"
#include "engine/system/managermanager.h"
#include "igame/vehicles/vehicle.h"
#include "igame/vehicles/vehiclemanager.h"
#include "support/recordingcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
class TLineCanvas : public TRecordingCanvas
{
public:
    void WriteColored(f32, f32, const TColor&, const char* text, i32) override { lines.push_back(text); }
    std::vector<std::string> lines;
};
} // namespace

// Switched off after the first drawing and on again: each frame follows the switch.
TEST(VehicleOverlay, TheActiveVehiclesStateIsWrittenOnlyWhileTheDebugRendersAreOn)
{
    g_ManagerManager.Initialize();
    TLineCanvas canvas;
    TCanvasManager* const held = std::exchange(g_pCanvasManager, &canvas);
    TDeferredVariable debug("render_debug");
    TVehicle cart, crawler;
    crawler.type = VEHICLE_TRACKED;
    cart.Parameters.fSpeed = crawler.Parameters.fSpeed = 15.25f;
    crawler.rightBrakeTorque = 300.0f;
    for (auto [vehicle, on, line] : {std::tuple{&cart, 1, "speed: 15.25 km/h"},
                                     {&crawler, 0, ""},
                                     {&crawler, 1, "right braking torque: 300.00"}})
    {
        debug.SetInt(on);
        g_pVehicleManager->Vehicles().SetCount(0);
        g_pVehicleManager->Vehicles().Add(vehicle);
        g_pVehicleManager->SetActiveVehicleIndex(0);
        canvas.lines.clear();
        g_pVehicleManager->RenderManager();
        EXPECT_EQ(on != 0, std::count(canvas.lines.begin(), canvas.lines.end(), line) == 1) << line;
        EXPECT_EQ(on == 0, canvas.lines.empty());
    }
    debug.SetInt(0);
    g_pVehicleManager->SetActiveVehicleIndex(-1);
    g_pVehicleManager->Vehicles().SetCount(0);
    g_pCanvasManager = held;
}
