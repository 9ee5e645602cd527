// The atmosphere's console: "atmosphere_enable", "atmosphere_transition" (a timed blend of the
// first atmosphere change), "atmosphere_clouds", "atmosphere_overrideclouds" and the time of day
// "atmosphere_timeofday" (0-1).
#include "engine/system/command/commandmanager.h"
#include "engine/system/command/variable.h"
#include "igame/effects/atmospherechange.h"
#include "igame/effects/atmospheremanager.h"

#include <algorithm>

namespace
{
// Defines five console variables that pass their values to the global atmosphere manager whenever
// they change. Each subclass sets a starting value in its constructor and overrides OnChange,
// which reads m_Value and calls one setter on g_pAtmosphereManager. When that manager is null,
// four of them do nothing, while the transition variable prints an error. The instances are
// file-scope objects, one per console name.
class Tatmosphere_enableVariable : public TVariable
{
public:
    Tatmosphere_enableVariable() : TVariable("atmosphere_enable", "Enable atmosphere rendering.", 0) { m_Value.SetInt(1); }
    void OnChange() override
    {
        if (g_pAtmosphereManager)
            g_pAtmosphereManager->SetEnabled(m_Value.ToInt() != 0);
    }
};

class Tatmosphere_transitionVariable : public TVariable
{
public:
    Tatmosphere_transitionVariable() : TVariable("atmosphere_transition", "Atmosphere transition.", 0)
    {
        m_Value.SetFloat(0.0f);
    }
    void OnChange() override
    {
        // Only the manager's first change is driven, and a missing manager is handled the same way
        // as a manager with no changes.
        TAtmosphereChange* change = g_pAtmosphereManager ? g_pAtmosphereManager->GetFirstChange() : nullptr;
        if (!change)
        {
            TCommandManager::Instance().PrintError("no atmosphere transition exists");
            return;
        }
        // The value goes to SetBlend unclamped, with 0 as the second argument.
        change->SetBlend(m_Value.ToFloat(), 0);
    }
};

class Tatmosphere_cloudsVariable : public TVariable
{
public:
    Tatmosphere_cloudsVariable() : TVariable("atmosphere_clouds", "Atmosphere clouds density.", 0) { m_Value.SetFloat(0.0f); }
    void OnChange() override
    {
        if (g_pAtmosphereManager)
            g_pAtmosphereManager->SetCloudDensity(m_Value.ToFloat());
    }
};

class Tatmosphere_overridecloudsVariable : public TVariable
{
public:
    Tatmosphere_overridecloudsVariable()
        : TVariable("atmosphere_overrideclouds", "Atmosphere override clouds density.", 0)
    {
        // Starts at ATMOSPHERE_NO_OVERRIDE instead of 0.0f like the density variable. The two
        // variables hold separate values and call separate setters.
        m_Value.SetFloat(ATMOSPHERE_NO_OVERRIDE);
    }
    void OnChange() override
    {
        if (g_pAtmosphereManager)
            g_pAtmosphereManager->SetCloudOverride(m_Value.ToFloat());
    }
};

class Tatmosphere_timeofdayVariable : public TVariable
{
public:
    Tatmosphere_timeofdayVariable() : TVariable("atmosphere_timeofday", "Atmosphere time of day (0..1).", 0)
    {
        m_Value.SetFloat(0.0f);
    }
    // Not a number: midnight.
    void OnChange() override
    {
        // Negative inputs are raised to 0, so -0.3 becomes 0. Values above 1 pass through
        // unchanged, so 1.7 reaches SetTimeOfDay as 1.7.
        if (g_pAtmosphereManager)
            g_pAtmosphereManager->SetTimeOfDay(std::max(m_Value.ToFloat(), 0.0f));
    }
};

Tatmosphere_enableVariable s_atmosphere_enable;
Tatmosphere_transitionVariable s_atmosphere_transition;
Tatmosphere_cloudsVariable s_atmosphere_clouds;
Tatmosphere_overridecloudsVariable s_atmosphere_overrideclouds;
Tatmosphere_timeofdayVariable s_atmosphere_timeofday;
} // namespace
