// The player's settings files through starts of the game: a file that did not run as written
// (a line refused, the file refused whole) is kept aside byte for byte, once, before the exit
// writes it anew, and the next starts run the new one whole with what the player had set; a
// read-only file or folder is left as it is, said in the log and on standard error; no file is
// written through a link planted at its temporary name; a kill right after a file is kept aside
// leaves the player's file at its name.
#include "gamecopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <vector>

namespace
{
// The profile the game makes for the player at the first start: the user's name, lower-cased
// in its folder and file names.
std::string ProfileName()
{
    const passwd* entry = getpwuid(getuid());
    std::string name = entry && entry->pw_name[0] ? entry->pw_name : std::getenv("USER");
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string Bind(const char* key, int commands)
{
    std::string line = std::string("command.bind \"") + key + "\" ";
    for (int i = 1; i <= commands; ++i)
        line += "\"set game.gamma " + std::to_string(i) + "\" ";
    return line + "\n";
}

// Past the largest script read.
std::string Oversized()
{
    std::string text = "action.bind \"towercam\" Y T\n// ";
    text.resize(17 * 1024 * 1024, 'x');
    return text + "\n";
}
} // namespace

TEST(SettingsFiles, AFileThatDidNotRunAsWrittenIsKeptAsideAndAReadOnlyOneIsLeftAsItIs)
{
    TGameCopy game;
    const std::string user = game.UserPath();
    const std::string readOnly = "'" + user + "device.icom' is read-only: it is left as it is";
    // Each pair of starts holds one file of each name: (pair, file, bytes, read-only, the first
    // start's log lines, kept aside, lines each start's file holds after its exit, a text none of
    // them holds).
    const struct
    {
        int pair;
        const char* file;
        std::string bytes;
        bool readOnly;
        std::vector<std::string> logged;
        bool aside;
        std::vector<std::string> holds;
        const char* lacks;
    } files[] = {
        {0, "device.icom", "set device.size 800 600\nseu device.detaillevel 2\n", false,
         {"Brevicorn/system/device.icom(2): ", "undeclared command"}, true, {"set device.size 800 600"}, nullptr},
        // A bind holds eight commands: written back whole; nine are refused, not cut.
        {0, "settings.icom", "set game.gamma 3\n" + Bind("F6", 8) + Bind("F7", 9), false,
         {"Brevicorn/system/settings.icom(3): 'command.bind' given 10 arguments (max 9): the line is refused"},
         true, {"set game.gamma 3\n", Bind("F6", 8)}, "F7"},
        // A quote moved: the action's name is empty. The cached scripts stay.
        {0, "actions.icom", "action.bind \"towercam\" Y T\naction.bind \"\" Up\n", false,
         {"Brevicorn/system/actions.icom(2): action.bind without an action name: the line is refused"}, true,
         {"action.bind \"towercam\" Y T\n"}, nullptr},
        {1, "settings.icom", "set game.gamma 3\ncommand.bind \"F5\" \"version\nset game.gamma 4\n", false,
         {"Brevicorn/system/settings.icom(2): quoted text not closed: the line is refused"}, true,
         {"set game.gamma 3\n"}, "F5"},
        {1, "device.icom", "set device.size 800 600\n", true, {readOnly}, false, {}, nullptr},
        {1, "actions.icom", Oversized(), false,
         {"'" + user + "actions.icom': size 17825793 out of range (max 16777216)"}, true, {}, nullptr}};
    for (int pair = 0; pair < 2; ++pair)
    {
        SCOPED_TRACE(pair);
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(user);
        for (const auto& f : files)
            if (f.pair == pair)
            {
                std::ofstream(user + f.file, std::ios::binary) << f.bytes;
                if (f.readOnly)
                    std::filesystem::permissions(user + f.file, std::filesystem::perms(0444));
            }
        for (int run = 0; run < 2; ++run)
        {
            SCOPED_TRACE(run);
            std::filesystem::remove(game.LogPath());
            ASSERT_EQ(game.Run(), 0) << game.Errors();
            const std::string log = game.SystemLog();
            for (const auto& f : files)
            {
                if (f.pair != pair)
                    continue;
                SCOPED_TRACE(f.file);
                const std::string written = TGameCopy::ReadText(user + f.file);
                for (const std::string& line : f.holds)
                    EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
                EXPECT_TRUE(!f.lacks || written.find(f.lacks) == std::string::npos) << written;
                EXPECT_FALSE(std::filesystem::exists(user + f.file + ".unreadable.2"));
                if (f.readOnly)
                {
                    EXPECT_EQ(written, f.bytes);
                    EXPECT_EQ(std::filesystem::status(user + f.file).permissions(), std::filesystem::perms(0444));
                    EXPECT_NE(log.find(readOnly), std::string::npos) << log;
                    EXPECT_NE(game.Errors().find(readOnly), std::string::npos) << game.Errors();
                }
                if (run == 1)
                    continue;
                for (const std::string& line : f.logged)
                    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
                EXPECT_EQ(std::filesystem::exists(user + f.file + ".unreadable.1"), f.aside);
                if (!f.aside)
                    continue;
                EXPECT_EQ(TGameCopy::ReadText(user + f.file + ".unreadable.1"), f.bytes);
                const std::string kept = f.file + std::string("' did not run whole: kept aside as '") + user +
                                         f.file + ".unreadable.1'";
                EXPECT_NE(log.find(kept), std::string::npos) << kept << "\n" << log;
            }
            // What the first start wrote runs whole; the start-up script runs from the cache the
            // first compiled.
            if (run == 1 && pair == 0)
            {
                EXPECT_EQ(log.find("error"), std::string::npos) << log;
                EXPECT_EQ(log.find("command source file 'system/system.icom' changed"), std::string::npos) << log;
            }
        }
    }
}

// Three starts from one folder. The first refuses a value its variable cannot take yet, a bind
// whose key does not parse and a "set" run into the next (a lost line feed), and keeps those
// files aside once; what its exit writes, through links planted at every temporary name, never
// reaches the links' targets, and runs whole at the next two starts. A byte-order mark is no part
// of the first line.
TEST(SettingsFiles, ThreeStartsKeepAsideOnceRunWholeAfterAndWriteThroughNoLink)
{
    TGameCopy game;
    const std::string user = game.UserPath();
    const std::string save = game.Path() + "/home/My Games/Brevicorn/save/";
    const std::string name = ProfileName();
    const struct
    {
        const char* file;
        std::string bytes;
        std::vector<std::string> refused;
    } files[] = {
        {"settings.icom", "set game.gamma 3\nset atmosphere.transition 0.5\ncommand.bind \"shift+F13\" \"screenshot\"\n",
         {"system/settings.icom(2): no atmosphere transition exists",
          "system/settings.icom(3): 'F13': undeclared buffered input"}},
        {"device.icom", "set device.detaillevel 2 set device.size 160 100\n",
         {"system/device.icom(1): 'device.detaillevel' takes 1 value (5 given): not set"}},
        {"actions.icom", "\xEF\xBB\xBF" "action.bind \"towercam\" Y T\n", {}},
    };
    for (const auto& f : files)
        std::ofstream(user + f.file, std::ios::binary) << f.bytes;
    std::filesystem::create_directories(save + name);
    const std::string written[] = {user + "settings.icom", user + "device.icom", user + "actions.icom",
                                   save + name + "/" + name + ".profile", save + "game.settings"};
    const std::string outside = game.Path() + "/outside";
    for (size_t i = 0; i < std::size(written); ++i)
    {
        std::ofstream(outside + std::to_string(i)) << "outside " << i;
        std::filesystem::create_symlink(outside + std::to_string(i), written[i] + ".tmp");
    }
    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE(start);
        std::filesystem::remove(game.LogPath());
        ASSERT_EQ(game.Run(), 0) << game.Errors();
        const std::string log = game.SystemLog();
        for (size_t i = 0; i < std::size(written); ++i)
        {
            EXPECT_EQ(TGameCopy::ReadText(outside + std::to_string(i)), "outside " + std::to_string(i));
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(written[i]))) << written[i];
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(written[i] + ".tmp"))) << written[i];
        }
        for (const auto& f : files)
        {
            SCOPED_TRACE(f.file);
            EXPECT_FALSE(std::filesystem::exists(user + f.file + ".unreadable.2"));
            EXPECT_EQ(std::filesystem::exists(user + f.file + ".unreadable.1"), !f.refused.empty());
            if (!f.refused.empty())
                EXPECT_EQ(TGameCopy::ReadText(user + f.file + ".unreadable.1"), f.bytes);
            for (const std::string& line : f.refused)
                EXPECT_EQ(log.find(line) != std::string::npos, start == 0) << line << "\n" << log;
        }
        const std::string settings = TGameCopy::ReadText(user + "settings.icom");
        EXPECT_NE(settings.find("set game.gamma 3"), std::string::npos) << settings;
        EXPECT_EQ(settings.find("atmosphere.transition"), std::string::npos) << settings;
        EXPECT_EQ(settings.find("shift+"), std::string::npos) << settings;
        EXPECT_NE(TGameCopy::ReadText(user + "actions.icom").find("action.bind \"towercam\" Y T\n"), std::string::npos);
        EXPECT_EQ(log.find("actions.icom("), std::string::npos) << log;
        if (start > 0)
            EXPECT_EQ(log.find(".icom("), std::string::npos) << log;
    }
}

// Killed right after a settings file is kept aside (a crash, a power cut): the player's file
// stands at its name, and the next start keeps it aside no second time and replaces it.
TEST(SettingsFiles, AKillRightAfterAFileIsKeptAsideLeavesThePlayersFile)
{
    TGameCopy game;
    const std::string user = game.UserPath();
    const std::string bytes = "set game.gamma 3\nseu game.gamma 4\n";
    std::ofstream(user + "settings.icom", std::ios::binary) << bytes;
    const std::string preload = std::string("LD_PRELOAD='") + KEEPASIDE_KILL_PATH +
                                "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
    EXPECT_NE(game.Run("temp", preload), 0) << "killed";
    EXPECT_EQ(TGameCopy::ReadText(user + "settings.icom"), bytes);
    EXPECT_EQ(TGameCopy::ReadText(user + "settings.icom.unreadable.1"), bytes);

    std::filesystem::remove(game.LogPath());
    ASSERT_EQ(game.Run(), 0) << game.Errors();
    const std::string settings = TGameCopy::ReadText(user + "settings.icom");
    EXPECT_NE(settings.find("set game.gamma 3"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("seu"), std::string::npos) << settings;
    EXPECT_FALSE(std::filesystem::exists(user + "settings.icom.unreadable.2"));
    EXPECT_NE(game.SystemLog().find("settings.icom' did not run whole: already kept aside as '" + user +
                                    "settings.icom.unreadable.1'"),
              std::string::npos)
        << game.SystemLog();
}

// A user folder the player made read-only: the game writes nothing into it (not even where the
// process could, run as root), and says on standard error which files it did not save.
TEST(SettingsFiles, AReadOnlyUserFolderIsLeftAsItIsAndStandardErrorNamesWhatIsNotSaved)
{
    TGameCopy game;
    const std::string folder = game.Path() + "/home/My Games/Brevicorn";
    const std::string name = ProfileName();
    for (const std::string& place : {folder + "/system", folder})
        std::filesystem::permissions(place, std::filesystem::perms(0555));
    const int code = game.Run();
    for (const std::string& place : {folder, folder + "/system"})
        std::filesystem::permissions(place, std::filesystem::perms(0755));
    ASSERT_EQ(code, 0) << game.Errors();
    EXPECT_FALSE(std::filesystem::exists(folder + "/save"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/system/settings.icom"));
    const std::string errors = game.Errors();
    EXPECT_NE(errors.find("TPlayerProfileManager::_SaveProfile(): error: Couldn't save player profile "), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/save/" + name + "/" + name + ".profile"), std::string::npos) << errors;
    EXPECT_NE(errors.find("system/settings.icom' is read-only: it is left as it is"), std::string::npos) << errors;
}
