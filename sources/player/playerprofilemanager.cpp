/*
 * Keeps the list of player profiles found in per-profile folders, together with a settings record
 * that stores the selected profile by uid. Initialize allocates the settings and stores the two
 * factory callbacks, and Load then rescans. Each folder's profile file is read through the
 * factory, checked, renamed to its folder and given a uid if it has none; "game.settings" then
 * picks the selection. A selection change writes the settings before any OnDeselect or OnSelect
 * runs, and AddProfile, DeleteProfile and RenameProfile keep folders, files and the list in step.
 * On each cluster load, OnClusterLoad may resume one pending saved game.
 */
#include "player/playerprofilemanager.h"

#include "core/cluster/cluster.h"
#include "core/system/datetime.h"
#include "core/system/findfile.h"
#include "core/system/log.h"
#include "core/system/memory.h"
#include "core/system/platform.h"
#include "core/system/string.h"
#include "core/system/unistring.h"
#include "engine/system/command/variable.h"
#include "engine/system/managermanager.h"
#include "engine/system/statemanager.h"
#include "player/leaderboard.h"
#include "player/playerfilewriter.h"
#include "player/playername.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

TPlayerProfileManager* g_pPlayerProfileManager = nullptr;

namespace
{
TPlayerProfileManager s_PlayerProfileManager;
// Runs during static initialisation, before main; the value is kept only so that the call is made.
const i32 s_nRegistered = TManagerManager::RegisterManager("PlayerProfile", "PlayerProfile",
                                                           &g_pPlayerProfileManager, &s_PlayerProfileManager);

// A player file not saved: logged, and said on standard error too, since the log may be what
// cannot be written (a read-only or full user folder).
void ReportUnsaved(const char* prefix, const char* format, ...)
{
    // The message is formatted once into a fixed buffer, so the log and standard error get the
    // same text.
    char text[1024];
    va_list args;
    va_start(args, format);
    FormatStringV(text, sizeof text, format, args);
    va_end(args);
    TLog::Print(g_pSystemLog, LOG_ERROR, prefix, "%s", text);
    std::fprintf(stderr, "%s%s\n", prefix, text);
}

// Startup variables the settings script keeps for the menus and input; nothing here reacts to
// a change.
class TStartupIntegerVariable : public TVariable
{
public:
    // The default value is set at construction; only the settings script changes it later.
    TStartupIntegerVariable(const char* name, const char* description, i32 value)
        : TVariable(name, description, VARIABLE_STARTUP)
    {
        m_Value.SetInt(value);
    }
    void OnChange() override {}
};

TStartupIntegerVariable s_sound_menufadetime("sound_menufadetime",
                                             "Time required to crossfade between game and menu audio.", 4);
TStartupIntegerVariable s_device_mouse_sensitivity("device_mouse_sensitivity", "", 5);
TStartupIntegerVariable s_device_invert_axis("device_invert_axis", "", 0);

// Shared by RenameProfile and MoveProfileFiles so that every rename message carries the same
// prefix.
const char* const kRenameError = "TPlayerProfileManager::RenameProfile(): error: ";
const char* const kRenameInfo = "TPlayerProfileManager::RenameProfile(): ";

// Moves the profile file to its new name inside the old folder, then the folder to its new
// name; the file is moved back when the folder cannot be. 0, or 2 (logged).
u32 MoveProfileFiles(const TPlayerProfile& profile, const char16_t* name, const TPlayerPath& oldFolder,
                     const TPlayerPath& newFolder, const TPlayerPath& oldFile, const TPlayerPath& newFile)
{
    // A folder that has lost its profile file is still moved; only a file that exists is renamed,
    // and only that file is restored on failure.
    const bool fileMoved = oldFile.Exists();
    // An invalid target path fails before anything has moved, so there is nothing to undo.
    if (fileMoved && (!newFile.IsValid() || __FileMove(oldFile.GetText(), newFile.GetText()) != 0))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kRenameError,
                    "Can't rename player profile '%S' to '%S'. Can't rename to target profile file '%S'.",
                    profile.GetName(), name, newFile.GetText());
        return PLAYER_FILE_FAILED;
    }
    // The file has already been renamed inside the old folder, so once the folder moves it sits at
    // the new folder's "<name>.profile".
    if (__DirectoryMove(oldFolder.GetText(), newFolder.GetText()) == 0)
        return PLAYER_DONE;
    TLog::Print(g_pSystemLog, LOG_ERROR, kRenameError,
                "Can't rename player profile '%S' to '%S'. Can't move profile folder from '%S' to '%S'.",
                profile.GetName(), name, oldFolder.GetText(), newFolder.GetText());
    TLog::Print(g_pSystemLog, LOG_INFO, kRenameInfo, "Restoring old profile.");
    // A failed restore is only logged; the result is PLAYER_FILE_FAILED either way.
    if (fileMoved && __FileMove(newFile.GetText(), oldFile.GetText()) != 0)
        TLog::Print(g_pSystemLog, LOG_ERROR, kRenameError,
                    "Couldn't restore original filename from '%S' to '%S'. Profile will be unavailable.",
                    newFile.GetText(), oldFile.GetText());
    return PLAYER_FILE_FAILED;
}
} // namespace

// The clock defaults to local file time; SetClock can replace it.
TPlayerProfileManager::TPlayerProfileManager()
    : m_nPatchLevel(0), m_pSettings(nullptr), m_pCreateProfile(nullptr), m_pCreateSavedGame(nullptr),
      m_pPendingSavedGame(nullptr), m_pClock(GetLocalFileTime)
{
}

// Profiles are deleted before the settings, and both callbacks are reset, so Load refuses until
// Initialize runs again.
void TPlayerProfileManager::FinalizeManager()
{
    g_Leaderboard.Clear();
    _ClearProfiles();
    MemoryDelete(m_pSettings);
    m_pSettings = nullptr;
    m_pCreateProfile = nullptr;
    m_pCreateSavedGame = nullptr;
}

void TPlayerProfileManager::BeginManager()
{
    g_pCluster->AddListener(this);
}

void TPlayerProfileManager::SetClock(TPlayerClock clock)
{
    // Passing null restores the default clock instead of leaving none.
    m_pClock = clock ? clock : GetLocalFileTime;
}

u32 TPlayerProfileManager::Initialize(u32 patchLevel, TCreateProfileFunc createProfile,
                                      TCreateSavedGameFunc createSavedGame)
{
    const char* info = "TPlayerProfileManager::Initialize(): ";
    TLog::Print(g_pSystemLog, LOG_INFO, info, "start");
    // Stays PLAYER_REFUSED on a second call or a failed allocation; a second call keeps the first
    // callbacks.
    u32 result = PLAYER_REFUSED;
    if (m_pSettings)
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TPlayerProfileManager::Initialize(): error: ", "Already initialized.");
    else if ((m_pSettings = MemoryNew<TPlayerSettings>()) != nullptr)
    {
        m_pCreateProfile = createProfile;
        m_pCreateSavedGame = createSavedGame;
        // The settings stay allocated even when loading fails, so a retry goes through Load, not
        // Initialize, which would now refuse.
        result = Load(patchLevel);
    }
    TLog::Print(g_pSystemLog, LOG_INFO, info, "end");
    return result;
}

u32 TPlayerProfileManager::Load(u32 patchLevel)
{
    // Both Initialize and a live profile factory are required.
    if (!m_pSettings || !m_pCreateProfile)
        return PLAYER_REFUSED;
    m_nPatchLevel = patchLevel;
    // Every profile pointer handed out before this call is deleted here.
    _ClearProfiles();
    // Settings are read only after the profiles, because the selected uid must match a loaded
    // profile.
    if (_LoadProfiles() != PLAYER_DONE || _LoadSettings() != PLAYER_DONE)
        return PLAYER_REFUSED;
    return PLAYER_DONE;
}

void TPlayerProfileManager::_ClearProfiles()
{
    for (i32 i = 0; i < m_aProfile.GetCount(); ++i)
        MemoryDelete(m_aProfile[i]);
    m_aProfile.Free();
}

u32 TPlayerProfileManager::_LoadProfiles()
{
    const char* error = "TPlayerProfileManager::_LoadProfiles(): error: ";
    TPlayerPath pattern;
    // A missing root or no match means no profiles yet, which counts as success.
    pattern.AddPattern(u"*");
    TFindFile find;
    if (!pattern.IsValid() || find.First(pattern.GetText()) != 0)
        return PLAYER_DONE;
    // Keeps the list empty even when this runs without Load clearing it first.
    _ClearProfiles();
    do
    {
        // Only folders are profiles; plain files at the root, such as the settings file, are
        // skipped.
        if (!find.IsDirectory())
            continue;
        // A profile's files carry the folder's name.
        TPlayerPath file;
        file.Add(find.GetName());
        char16_t name[PLAYER_PATH_ROOM];
        // For a folder "Alpha" the path is "Alpha/Alpha.profile".
        FormatStringW(name, u"%s.profile", find.GetName());
        file.Add(name);
        TFileStream stream;
        if (!file.IsValid() || stream.OpenWide(file.GetText(), STREAM_READ) != 1)
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, error, "Couldn't read player profile file %S.",
                        file.GetText());
            continue;
        }
        // A null from the factory skips the folder without a log entry.
        TPlayerProfile* profile = m_pCreateProfile();
        if (!profile)
            continue;
        TLog::Print(g_pSystemLog, LOG_INFO,
                    "TPlayerProfileManager::_LoadProfiles(): ", "Found player profile %S", file.GetText());
        // The folder stays on disk, so AddProfile later refuses a profile that would write over
        // it.
        if (TPlayerContainer::_Load(profile, stream) != PLAYER_DONE)
        {
            MemoryDelete(profile);
            continue;
        }
        // The name makes the paths of the profile's files: one that could reach outside its
        // folder is never used.
        if (!IsValidProfileName(profile->GetName()))
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, error,
                        "Player profile file %S holds the name '%S', which no profile may have.",
                        file.GetText(), profile->GetName());
            MemoryDelete(profile);
            continue;
        }
        // The saved games live under the folder's name, whatever name the file stored.
        if (!EqualsIgnoringAsciiCase(profile->GetName(), find.GetName()))
        {
            TLog::Print(g_pSystemLog, LOG_WARNING, "TPlayerProfileManager::_LoadProfiles(): warning: ",
                        "Player profile file %S holds the name '%S': the profile takes its folder's name.",
                        file.GetText(), profile->GetName());
            profile->SetName(find.GetName());
        }
        // Uid 0 stands for no profile in "game.settings": such a profile takes a uid of its own.
        if (profile->GetUid() == 0)
        {
            // The uid starts at the system file time and is raised by one until no loaded profile
            // holds it. For example, if the time gives 500 and 500 is taken, the profile gets 501.
            i64 uid = static_cast<i64>(GetSystemFileTime());
            while (FindProfileByUid(uid) >= 0)
                ++uid;
            profile->SetUid(uid);
            TLog::Print(g_pSystemLog, LOG_WARNING, "TPlayerProfileManager::_LoadProfiles(): warning: ",
                        "Player profile file %S holds uid 0, which stands for no profile: given uid %I64d.",
                        file.GetText(), uid);
            // Saved at once so the next load keeps this uid; a failed save is reported but the
            // profile is still listed.
            _SaveProfile(profile);
        }
        m_aProfile.Add(profile);
        // Saved games are listed from the profile's own folder once it has its final name.
        profile->RefreshSavedGames();
    } while (find.Next() == 0);
    return PLAYER_DONE;
}

u32 TPlayerProfileManager::_LoadSettings()
{
    // With no profiles, the settings file is not read and nothing is selected.
    if (m_aProfile.GetCount() == 0)
        return PLAYER_DONE;
    TPlayerPath path;
    path.Add(u"game.settings");
    TFileStream stream;
    i32 chosen = -1;
    // A loaded uid of 0 never matches, since every listed profile got a non-zero uid above; any
    // failure here leaves chosen at -1.
    if (path.IsValid() && stream.OpenWide(path.GetText(), STREAM_READ) == 1 &&
        TPlayerContainer::_Load(m_pSettings, stream) == PLAYER_DONE)
        chosen = FindProfileByUid(m_pSettings->GetSelectedUid());
    stream.Close();
    if (chosen < 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, "TPlayerProfileManager::_LoadSettings(): error: ",
                    "Invalid selected profile uid %I64d in settings.", m_pSettings->GetSelectedUid());
        // Falls back to the first profile in folder enumeration order.
        chosen = 0;
    }
    // Selected anew, so that the choice is written back.
    m_pSettings->SetSelectedUid(0);
    // With the uid cleared, GetSelectedIndex gives -1, so SelectProfile never takes its early
    // return and no OnDeselect runs.
    return SelectProfile(chosen);
}

u32 TPlayerProfileManager::_SaveSettings()
{
    TPlayerPath path;
    path.Add(u"game.settings");
    // The file is kept only after Commit; when _Save fails, its code is returned without a commit
    // and without a report.
    TPlayerFileWriter writer;
    if (!writer.Open(path))
    {
        ReportUnsaved("TPlayerProfileManager::_SaveSettings(): error: ", "Can't save settings to %S.", path.GetText());
        return PLAYER_FILE_FAILED;
    }
    const u32 result = TPlayerContainer::_Save(m_pSettings, writer.GetStream());
    if (result != PLAYER_DONE)
        return result;
    if (!writer.Commit())
    {
        ReportUnsaved("TPlayerProfileManager::_SaveSettings(): error: ", "Can't save settings to %S.", path.GetText());
        return PLAYER_FILE_FAILED;
    }
    return PLAYER_DONE;
}

u32 TPlayerProfileManager::_SaveProfile(TPlayerProfile* profile)
{
    const char* error = "TPlayerProfileManager::_SaveProfile(): error: ";
    // The path comes from the profile's current name, so the name must be set before saving.
    const TPlayerPath path = profile->GetProfilePath();
    TPlayerFileWriter writer;
    if (!writer.Open(path))
    {
        ReportUnsaved(error, "Couldn't save player profile %S. Can't open profile file %S", profile->GetName(),
                      path.GetText());
        // Returns PLAYER_REFUSED, not PLAYER_FILE_FAILED; callers here compare only against
        // PLAYER_DONE.
        return PLAYER_REFUSED;
    }
    const u32 result = TPlayerContainer::_Save(profile, writer.GetStream());
    if (result != PLAYER_DONE)
        return result;
    if (!writer.Commit())
    {
        ReportUnsaved(error, "Couldn't save player profile %S. Can't write profile file %S", profile->GetName(),
                      path.GetText());
        return PLAYER_REFUSED;
    }
    return PLAYER_DONE;
}

i32 TPlayerProfileManager::FindProfileByUid(i64 uid) const
{
    // A linear scan that returns the first match, or -1.
    for (i32 i = 0; i < m_aProfile.GetCount(); ++i)
        if (m_aProfile[i]->GetUid() == uid)
            return i;
    return -1;
}

i32 TPlayerProfileManager::FindProfileByName(const char16_t* name) const
{
    // ASCII case is ignored, so "ALPHA" finds "alpha"; names become folder names, which is why
    // duplicates are judged this way.
    for (i32 i = 0; i < m_aProfile.GetCount(); ++i)
        if (EqualsIgnoringAsciiCase(m_aProfile[i]->GetName(), name))
            return i;
    return -1;
}

i32 TPlayerProfileManager::GetSelectedIndex() const
{
    // Uid 0 stands for no selection, whatever a stored profile may claim.
    if (!m_pSettings || m_pSettings->GetSelectedUid() == 0)
        return -1;
    return FindProfileByUid(m_pSettings->GetSelectedUid());
}

TPlayerProfile* TPlayerProfileManager::GetProfile(i32 index) const
{
    // Any index outside [0, count) gives null rather than failing.
    return index >= 0 && index < m_aProfile.GetCount() ? m_aProfile[index] : nullptr;
}

u32 TPlayerProfileManager::_CheckIndex(i32 index) const
{
    // Logs the bad index and returns PLAYER_OUT_OF_RANGE, so callers need not log it themselves.
    if (GetProfile(index))
        return PLAYER_DONE;
    TLog::Print(g_pSystemLog, LOG_ERROR,
                "TPlayerProfileManager::_CheckIndex(): error: ", "Player profile index %d out of range.",
                index);
    return PLAYER_OUT_OF_RANGE;
}

void TPlayerProfileManager::RemoveProfile(i32 index)
{
    const i32 count = m_aProfile.GetCount();
    // There is no bounds check, and the profile is not deleted, so the caller keeps ownership.
    // With count 4 and index 1, the pointers at 2 and 3 move down to 1 and 2, and the count
    // becomes 3. The selection is held by uid, so it needs no fixing.
    std::memmove(m_aProfile.At(index), m_aProfile.At(index + 1),
                 (count - index - 1) * sizeof(TPlayerProfile*));
    m_aProfile.SetCount(count - 1);
}

u32 TPlayerProfileManager::SelectProfile(i32 index)
{
    const char* info = "TPlayerProfileManager::SelectProfile(): ";
    // Only the upper bound is checked; every negative index means no selection.
    if (index > m_aProfile.GetCount() - 1)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TPlayerProfileManager::SelectProfile(): error: ", "Index %d out of range [-1, 0-%d].",
                    index, m_aProfile.GetCount());
        return PLAYER_REFUSED;
    }
    if (index < 0)
        index = -1;
    const i32 previous = GetSelectedIndex();
    if (index == previous)
        return PLAYER_DONE;
    // The settings are written before any callback runs; if the write fails, the old uid is put
    // back and nothing fires.
    const i64 previousUid = m_pSettings->GetSelectedUid();
    m_pSettings->SetSelectedUid(index >= 0 ? m_aProfile[index]->GetUid() : 0);
    if (_SaveSettings() != PLAYER_DONE)
    {
        m_pSettings->SetSelectedUid(previousUid);
        return PLAYER_REFUSED;
    }
    // The old profile is deselected only after the write has succeeded.
    if (previous >= 0)
    {
        m_aProfile[previous]->OnDeselect();
        TLog::Print(g_pSystemLog, LOG_INFO, info, "Deselected player profile '%S'",
                    m_aProfile[previous]->GetName());
    }
    if (index >= 0)
    {
        // Saved games are refreshed before OnSelect, so the handler sees the current list.
        m_aProfile[index]->RefreshSavedGames();
        m_aProfile[index]->OnSelect();
        TLog::Print(g_pSystemLog, LOG_INFO, info, "Selected player profile '%S'",
                    m_aProfile[index]->GetName());
    }
    else
        TLog::Print(g_pSystemLog, LOG_INFO, info, "Selected player profile '%s'", "<none>");
    return PLAYER_DONE;
}

u32 TPlayerProfileManager::AddProfile(TPlayerProfile* profile)
{
    const char* error = "TPlayerProfileManager::AddProfile(): error: ";
    TLog::Print(g_pSystemLog, LOG_INFO, "TPlayerProfileManager::AddProfile(): ", "Adding player profile %S",
                profile->GetName());
    // On every refusal, the profile is not listed and stays owned by the caller.
    if (!IsValidProfileName(profile->GetName()))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "The name '%S' can't name a player profile.",
                    profile->GetName());
        return PLAYER_REFUSED;
    }
    // Two profiles of one name would share one folder and one profile file.
    if (FindProfileByName(profile->GetName()) >= 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error, "A player profile exists with same name '%S'.",
                    profile->GetName());
        return PLAYER_REFUSED;
    }
    // A profile file no loaded profile holds is one that failed to load: never write over it.
    if (profile->GetProfilePath().Exists())
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, error,
                    "The unreadable player profile file %S is kept: no profile named '%S' is added.",
                    profile->GetProfilePath().GetText(), profile->GetName());
        return PLAYER_REFUSED;
    }
    // The profile file is written before the profile is listed, so a listed new profile always has
    // a file.
    if (_SaveProfile(profile) != PLAYER_DONE)
        return PLAYER_REFUSED;
    // Taken before Add; appending leaves existing indices unchanged, so it stays valid for the
    // rollback.
    const i32 previous = GetSelectedIndex();
    m_aProfile.Add(profile);
    if (SelectProfile(m_aProfile.GetCount() - 1) != PLAYER_DONE)
    {
        // The previous selection is restored before the new entry is removed; the file saved above
        // is not removed.
        SelectProfile(previous);
        RemoveProfile(m_aProfile.GetCount() - 1);
        return PLAYER_REFUSED;
    }
    return PLAYER_DONE;
}

u32 TPlayerProfileManager::DeleteProfile(i32 index)
{
    if (_CheckIndex(index) != PLAYER_DONE)
        return PLAYER_OUT_OF_RANGE;
    TPlayerProfile* profile = m_aProfile[index];
    TLog::Print(g_pSystemLog, LOG_INFO,
                "TPlayerProfileManager::DeleteProfile(): ", "Deleting player profile %S.",
                profile->GetName());
    // Deselected first, so OnDeselect runs while the profile is still listed; that result is
    // ignored.
    const bool selected = index == GetSelectedIndex();
    if (selected)
        SelectProfile(-1);
    // A folder that is gone already counts as deleted; an invalid path (no folder of its own
    // below the root) never does.
    const TPlayerPath folder = profile->GetFolderPath();
    // Fails on an invalid path, on a delete that reports an error, or on a folder that still
    // exists afterwards.
    if (!folder.IsValid() || (folder.Exists() && __DirectoryDelete(folder.GetText()) != 0) || folder.Exists())
    {
        TLog::Print(g_pSystemLog, LOG_ERROR,
                    "TPlayerProfileManager::DeleteProfile(): error: ", "Can't delete player profile file %S.",
                    folder.GetText());
        // On this path the profile stays listed but is no longer selected.
        return PLAYER_FILE_FAILED;
    }
    RemoveProfile(index);
    if (selected)
        SelectProfile(m_aProfile.GetCount() > 0 ? 0 : -1);
    // Freed last, once neither the list nor the selection refers to it.
    MemoryDelete(profile);
    return PLAYER_DONE;
}

u32 TPlayerProfileManager::RenameProfile(i32 index, const char16_t* name)
{
    if (_CheckIndex(index) != PLAYER_DONE)
        return PLAYER_OUT_OF_RANGE;
    TPlayerProfile* profile = m_aProfile[index];
    // A null name is treated as an empty string and goes through the same checks.
    if (!name)
        name = u"";
    // A rename that only changes case, such as "alpha" to "Alpha", returns PLAYER_DONE with
    // nothing changed.
    if (EqualsIgnoringAsciiCase(name, profile->GetName()))
        return PLAYER_DONE;
    if (!IsValidProfileName(name))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kRenameError,
                    "Can't rename player profile '%S' to '%S'. No player profile may have that name.",
                    profile->GetName(), name);
        return PLAYER_REFUSED;
    }
    if (FindProfileByName(name) >= 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kRenameError,
                    "Can't rename player profile '%S' to '%S'. A player profile exists with same name.",
                    profile->GetName(), name);
        return PLAYER_REFUSED;
    }
    TLog::Print(g_pSystemLog, LOG_INFO, kRenameInfo, "Renaming player profile '%S' to '%S'",
                profile->GetName(), name);
    // All four paths are built before SetName: the old ones from the current name, and newFile
    // inside the old folder because the file moves before the folder does.
    const TPlayerPath oldFolder = profile->GetFolderPath();
    TPlayerPath newFolder;
    newFolder.Add(name);
    const TPlayerPath oldFile = profile->GetProfilePath();
    TPlayerPath newFile = oldFolder;
    char16_t fileName[PLAYER_PATH_ROOM];
    FormatStringW(fileName, u"%s.profile", name);
    newFile.Add(fileName);

    // Files move only when the two folder paths differ ignoring ASCII case.
    if (!EqualsIgnoringAsciiCase(oldFolder.GetText(), newFolder.GetText()))
    {
        if (!newFolder.IsValid() || newFolder.Exists())
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, kRenameError,
                        "Can't rename player profile '%S' to '%S'. Destination folder '%S' exists.",
                        profile->GetName(), name, newFolder.GetText());
            return PLAYER_FILE_FAILED;
        }
        // A profile whose folder is gone is only saved under its new name.
        if (oldFolder.Exists() &&
            MoveProfileFiles(*profile, name, oldFolder, newFolder, oldFile, newFile) != 0)
            return PLAYER_FILE_FAILED;
    }
    // The name changes only after the files have moved, so a failed move leaves the profile as it
    // was.
    profile->SetName(name);
    if (_SaveProfile(profile) != PLAYER_DONE)
        return PLAYER_FILE_FAILED;
    // When the renamed profile is the selected one, the settings are written again.
    if (index == GetSelectedIndex() && _SaveSettings() != PLAYER_DONE)
        return PLAYER_FILE_FAILED;
    return PLAYER_DONE;
}

void TPlayerProfileManager::ForgetSavedGame(TPlayerSavedGame* record)
{
    // Clears the pending pointer when that record goes away, so OnClusterLoad never uses it.
    if (m_pPendingSavedGame == record)
        m_pPendingSavedGame = nullptr;
}

void TPlayerProfileManager::OnClusterLoad()
{
    // The pending record is cleared at the end in every case, so it gets a single chance per
    // cluster load.
    TPlayerSavedGame* pending = m_pPendingSavedGame;
    const TPlayerProfile* selected = GetSelectedProfile();
    if (pending && selected)
    {
        // The state manager keeps the name of an image that waits for its level to load.
        char16_t state[PLAYER_PATH_ROOM];
        // The state name is UTF-8 and is converted so it can be compared with the UTF-16
        // saved-game path.
        Utf8ToUtf16(state, PLAYER_PATH_ROOM, g_pStateManager->GetPendingState());
        const TPlayerPath path = selected->GetSavedGamePath(pending->GetId());
        // The game is resumed only when the loaded state is this record's path, ignoring ASCII
        // case.
        if (path.IsValid() && EqualsIgnoringAsciiCase(path.GetText(), state))
            pending->GetOwner()->LoadGame(pending, 0, 0);
    }
    m_pPendingSavedGame = nullptr;
}
