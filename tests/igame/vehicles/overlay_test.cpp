// The vehicle manager's debug overlay of the active vehicle, as it asks the canvas to write it:
// a wheeled and a tracked vehicle while the debug renders are on, nothing while they are off.
#include "engine/system/command/deferredvariable.h"
#include "engine/system/managermanager.h"
#include "igame/vehicles/vehicle.h"
#include "igame/vehicles/vehiclemanager.h"
#include "support/recordingcanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The font asked for, then each line written: its place and text.
class TLineCanvas : public TRecordingCanvas
{
public:
    TFont SetFont(const TName& name, i32 size) override
    {
        lines.push_back(std::string(name.GetText()) + " " + std::to_string(size));
        return {};
    }
    void WriteColored(f32 x, f32 y, const TColor&, const char* text, i32) override
    {
        lines.push_back(std::to_string(static_cast<i32>(x)) + "," + std::to_string(static_cast<i32>(y)) + " " + text);
    }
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
    for (TVehicle* vehicle : {&cart, &crawler})
    {
        TVehicleParameters& p = vehicle->Parameters;
        p.fSteerAngle = -12.5f;
        p.fSpeed = 15.25f;
        p.fBrakingTorque = 20.0f;
        p.fDriveTorque = 33.75f;
        p.fIncline = 4.5f;
        p.nGear = 1;
        vehicle->flags = VEHICLE_DRIVING | VEHICLE_REVERSE | VEHICLE_HANDBRAKE | VEHICLE_HANDBRAKE_LOCK;
        vehicle->shownDriving = VEHICLE_DRIVING;
        vehicle->shownSteering = VEHICLE_STEERING;
    }
    crawler.leftTorque = -49.0f;
    crawler.rightTorque = 49.0f;
    crawler.rightBrakeTorque = 300.0f;
    const std::vector<std::string> wheeled = {
        "Arial 12", "210,200 steer angle: -12.50 deg (0.74)", "210,220 speed: 15.25 km/h", "210,240 breaking torque: 20.00",
        "210,260 drive torque: 33.75", "210,300 incline: 4.50 (1.15)", "210,320 gear: 1", "210,340 accel: 35.00",
        "210,380 reverse: 8", "210,400 driveback: 0", "210,420 braking: 0", "210,440 driving: 1", "210,460 steering: 4",
        "210,500 handbrake: 32", "210,520 handbrake lock: 64"};
    const std::vector<std::string> tracked = {
        "Arial 12", "210,200 steer angle: -12.50 deg (0.74)", "210,220 speed: 15.25 km/h", "210,240 left braking torque:  0.00",
        "210,260 right braking torque: 300.00", "210,280 left torque:  -49.00", "210,300 right torque: 49.00",
        "210,340 incline: 4.50 (1.15)", "210,360 gear: 1", "210,380 accel: 35.00", "210,420 reverse: 8",
        "210,440 driveback: 0", "210,460 braking: 0", "210,480 driving: 1", "210,500 steering: 4",
        "210,540 handbrake: 32", "210,560 handbrake lock: 64"};
    for (auto [vehicle, on, expected] : {std::tuple{&cart, 1, &wheeled}, {&crawler, 0, nullptr}, {&crawler, 1, &tracked}})
    {
        debug.SetInt(on);
        g_pVehicleManager->Vehicles().SetCount(0);
        g_pVehicleManager->Vehicles().Add(vehicle);
        g_pVehicleManager->SetActiveVehicleIndex(0);
        canvas.lines.clear();
        g_pVehicleManager->RenderManager();
        EXPECT_EQ(canvas.lines, expected ? *expected : std::vector<std::string>()) << on;
    }
    debug.SetInt(0);
    g_pVehicleManager->SetActiveVehicleIndex(-1);
    g_pVehicleManager->Vehicles().SetCount(0);
    g_pCanvasManager = held;
}
