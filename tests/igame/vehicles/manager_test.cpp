// The vehicle manager: setting the active vehicle again restarts its engine; vehicles made active
// by index and by name.
#include "vehiclefixture.h"

#include "xaudio2/gamesound.h"

TEST_F(VehicleTest, SettingTheSameVehicleActiveAgainStopsAndRestartsItsEngine)
{
    g_pVehicleManager->SetActiveVehicle(m_pCart);
    TGameSound* idle = m_pCart->Sound.aSound[VEHICLE_SOUND_IDLE_LOOP];
    Step();
    ASSERT_TRUE(idle->IsPlaying());
    g_pVehicleManager->SetActiveVehicle(m_pCart);
    EXPECT_FALSE(idle->IsPlaying());
    EXPECT_TRUE(m_pCart->Sound.aSound[VEHICLE_SOUND_STOP]->IsPlaying());
    Step();
    EXPECT_TRUE(idle->IsPlaying());
    // The stopped loop's release does not end the loop that started since.
    Step();
    EXPECT_TRUE(idle->IsPlaying());
    // A load that left fewer vehicles than the active index counted: none is active.
    DArray<TVehicle*>& vehicles = g_pVehicleManager->Vehicles();
    const i32 count = vehicles.GetCount();
    TVehicle* last = vehicles[count - 1];
    g_pVehicleManager->SetActiveVehicleIndex(count - 1);
    vehicles.SetCount(count - 1);
    EXPECT_EQ(nullptr, g_pVehicleManager->GetActiveVehicle());
    vehicles.Add(last);
    // By name, the last of the list too; a name no vehicle has leaves none active.
    for (TVehicle* wanted : {m_pCart, last, static_cast<TVehicle*>(nullptr)})
    {
        g_pVehicleManager->SetActiveVehicleByName(wanted ? wanted->nameId : TName("nobody", true).GetId());
        EXPECT_EQ(wanted, g_pVehicleManager->GetActiveVehicle());
    }
}
