#include "command/commandfixture.h"
#include "command/testcommands.h"
#include "engine/system/commandline.h"
#include "engine/system/managermanager.h"
#include "support/recordingdevice.h"
#include "support/secretscan.h"
#include "testmanager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace std::string_literals;

namespace
{
std::vector<std::string> s_aPhases;
TRecordingManager s_PhaseTarget("PhaseTarget", &s_aPhases);
TRecordingManager* g_pPhaseTarget = nullptr;
const i32 s_nPhaseTarget =
    TManagerManager::RegisterManager("PhaseTarget", "PhaseTarget", &g_pPhaseTarget, &s_PhaseTarget);

class SystemCommands : public CommandTest
{
protected:
    bool Printed(const std::string& text) const
    {
        for (const std::string& line : Texts())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace

TEST_F(SystemCommands, SetReadsValuesByTheTypeOfTheVariableAndSaturatesPastThirtyTwoBits)
{
    const struct
    {
        const char* text;
        i32 value;
    } integers[] = {{"0x1F", 31}, {"0xA9", 169}, {"0xaf", 175}, {"0xZ@G1", 1}, {"0xFFFFFFFF", -1},
                    // Decimal text saturates past 32 bits: both sides of each limit.
                    {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"99999999999", 2147483647},
                    {"-2147483648", -2147483647 - 1}, {"-2147483649", -2147483647 - 1}, {"12abc", 12}};
    for (const auto& c : integers)
    {
        Manager().ExecuteText((std::string("set test.int ") + c.text).c_str());
        EXPECT_EQ(g_TestInt.GetValue().nInt, c.value) << c.text;
    }
    EXPECT_TRUE(g_TestInt.GetFlags() & VARIABLE_CHANGED);
    Manager().ExecuteText("reset test.int");
    EXPECT_FALSE(g_TestInt.GetFlags() & VARIABLE_CHANGED);
    EXPECT_EQ(g_TestInt.GetValue().nInt, 12);
}

TEST_F(SystemCommands, WrongNamesAndArgumentsAreReported)
{
    const char* argv[] = {"/opt/morvanesim", "Windowed", "", "sound_enabled=0", "title=a b=c"};
    SetCommandLine(5, argv);
    const struct
    {
        const char* line;
        const char* printed;
    } cases[] = {{"set test_int 5", "'test_int': undeclared variable"}, // variables are written dotted only
                 {"set no.such.variable 1", "'no.such.variable': undeclared variable"},
                 {"set test.int", "command does not take 1 parameters (at least 2 expected)"},
                 {"help exec", "Execute command file."},
                 {"help nothing", "'nothing': undeclared variable"},
                 {"command.list compres", "   compress|200^k"},
                 {"device.run", "device manager is not set"},
                 {"quit", "device manager is not set"},
                 {"compress missing.txt other.bin", "'missing.txt': unable to compress"}};
    for (const auto& c : cases)
    {
        m_Listener.lines.clear();
        Manager().ExecuteText(c.line);
        EXPECT_TRUE(Printed(c.printed)) << c.line;
    }
    // Undeclared parameters, an empty one too, are reported and the rest goes on; a quoted value
    // keeps its blank and its '='.
    m_Listener.lines.clear();
    Manager().ExecuteText("commandline");
    const std::string undeclared = "': undeclared command line parameter";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"^Ierror: 'Windowed" + undeclared, "^Ierror: '" + undeclared,
                                                 "^Ierror: 'title" + undeclared}));
    EXPECT_EQ(g_TestInt.GetValue().nInt, 7);
    EXPECT_FALSE(g_TestInt.GetFlags() & VARIABLE_CHANGED);
    Manager().ExecuteText("set test.int 5;reset test_int");
    EXPECT_TRUE(g_TestInt.GetFlags() & VARIABLE_CHANGED);
}

// The console's listings and completions: what contains the typed text (one word, or none), with
// its value and flags (changed, never saved), a bind with its commands or variable; completions
// come sorted.
TEST_F(SystemCommands, ListingsAndCompletionsShowWhatContainsTheTypedText)
{
    Manager().ExecuteText(
        "command.bind F1 \"test.record a\";"
        "command.bind F2 \"test.record b\" \"test.record c\";command.toggle F2 test.int");
    using Lines = std::vector<std::string>;
    const std::pair<const char*, Lines> listings[] = {
        // A listing runs with its line: what the line set before it shows.
        {"set test.float 2.5;variables.list test.fl", {"   test.float|320^F2.500000"}},
        {"variables.list test.hid", {"   test.hidden|320^l0"}},
        {"variables.list test.int6", {"   test.int64|320^k0"}},
        {"set test.colour 5;variable.list test.col", {"   test.colour|200^k5"}},
        {"variables.help test.colour;command.list test.reco;script.status",
         {"   test.colour|320^ktest variable", "   test.record|200^krecord calls", "^Ierror: no script service"}},
        {"environment.set listed \"list value\";environment.list \"list va\"", {"   listed|200^klist value"}},
        {"bind.list",
         {"   ^FF1|150^Dtest.record a", "   ^FF2", "      [0] ^Dtest.record b", "      [1] ^Dtest.record c",
          "   ^FF2|150^.test.int (7)"}},
        {"bind.list \"record c\"", {"   ^FF2", "      [0] ^Dtest.record b", "      [1] ^Dtest.record c"}},
        {"bind.list test.int", {"   ^FF2|150^.test.int (7)"}},
        {"system.driver TNoDriver x", {"^Ierror: 'TNoDriver' 'x': undeclared driver"}}};
    for (const auto& [line, printed] : listings)
    {
        m_Listener.lines.clear();
        Manager().ExecuteText(line);
        EXPECT_EQ(Texts(), printed) << line;
    }
    const struct
    {
        const char* typed;
        Lines candidates, descriptions;
    } completions[] = {
        {"set test.fl", {"set test.float "}, {"^A2.500000"}},
        {"set test.hid", {"set test.hidden "}, {"^l0"}},
        {"command.toggle F1 test.int6", {"command.toggle F1 test.int64 "}, {"[0]"}},
        {"command.unbind ",
         {"command.unbind F1 ", "command.unbind F2 ", "command.unbind F2 ", "command.unbind all "},
         {"\"test.record a\" ", "\"test.record b\" \"test.record c\" ", "[var] test.int",
          "delete all binds"}},
        {"help command.unb", {"help command.unbind "}, {"unbinds command"}},
        {"help quit", {}, {}}};
    for (const auto& c : completions)
    {
        TCompletionList candidates, descriptions;
        Manager().Complete(c.typed, candidates, descriptions);
        Lines got[2];
        for (i32 i = 0; i < candidates.GetCount(); ++i)
            got[0].push_back(candidates[i].aText);
        for (i32 i = 0; i < descriptions.GetCount(); ++i)
            got[1].push_back(descriptions[i].aText);
        EXPECT_EQ(got[0], c.candidates) << c.typed;
        EXPECT_EQ(got[1], c.descriptions) << c.typed;
    }
}

TEST_F(SystemCommands, PhasesTypedInsideAFrameAreRefused)
{
    Manager().ExecuteText("manager.system.create insideframe;manager.initialize.add PhaseTarget;"
                          "manager.finalize.add PhaseTarget;manager.update.add PhaseTarget;"
                          "manager.initialize;manager.begin");
    s_aPhases.clear();
    m_Listener.lines.clear();
    // Updated once a frame, as the console is.
    const u32 channel = s_PhaseTarget.m_nChannel;
    const u32 flags = s_PhaseTarget.m_nUpdateFlags;
    s_PhaseTarget.m_nChannel = 0;
    s_PhaseTarget.m_nUpdateFlags = 0;
    s_PhaseTarget.m_pOnUpdate = [](TRecordingManager*) {
        TCommandManager::Instance().ExecuteText("manager.end;manager.finalize;manager.begin");
    };
    g_ManagerManager.Update(0.05f);
    s_PhaseTarget.m_pOnUpdate = nullptr;
    s_PhaseTarget.m_nChannel = channel;
    s_PhaseTarget.m_nUpdateFlags = flags;
    EXPECT_FALSE(g_ManagerManager.IsUpdating());
    EXPECT_EQ(s_aPhases, std::vector<std::string>{"PhaseTarget.update.0"});
    EXPECT_EQ(Texts(), std::vector<std::string>(
                           3, "^Ierror: managers run a frame (phases belong to the start-up script)"));

    // Outside the frame the phases run as before.
    Manager().ExecuteText("manager.end;manager.finalize");
    EXPECT_EQ(s_aPhases, (std::vector<std::string>{"PhaseTarget.update.0", "PhaseTarget.end.0",
                                                   "PhaseTarget.finalize.0"}));
    // The list names every manager once, with its type where that is not its name.
    m_Listener.lines.clear();
    Manager().ExecuteText("manager.list");
    const std::vector<std::string> listed = Texts();
    EXPECT_EQ(listed.size(), g_ManagerManager.GetManagerCount());
    for (const char* line : {"   PhaseTarget|200", "   Collision|200Nx"})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), line), 1) << line;
}

// A device whose main loop is a test's frames.
class TFramesDevice : public TRecordingDevice
{
public:
    IDirect3DDevice9* GetDevice() override { return reinterpret_cast<IDirect3DDevice9*>(this); }
    i32 __Run() override
    {
        frames();
        return 0;
    }
    std::function<void()> frames;
};

// While a script's device.run runs the main loop, what the frames print (a bind's line, a
// variable refusing a value from the options) is the game's own: no error of it is labelled
// with the script's line nor counts against the script (a settings file is then not kept aside
// as if it had not run whole). A line of the script after the loop is its own again.
TEST_F(SystemCommands, LinesPrintedWhileTheMainLoopRunsNameNoScript)
{
    TFramesDevice device;
    device.frames = [] {
        Manager().PrintError("refused by a frame");
        Manager().ExecuteText("set test.int 1 2");
    };
    WriteFile("user/system/settings.icom", "set test.int 3\ndevice.run\n");
    ASSERT_EQ(Manager().Execute("settings"), SCRIPT_OK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"^Ierror: refused by a frame",
                                                 "^Ierror: 'test.int' takes 1 value (2 given): not set"}));
    EXPECT_EQ(SystemLog().find("settings.icom(2)"), std::string::npos) << SystemLog();
    Manager().SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(m_Path + "/user/system/settings.icom.unreadable.1"));
    EXPECT_NE(ReadFile("user/system/settings.icom").find("set test.int 3\n"), std::string::npos);

    // A password the script used before the loop is wiped while the loop runs.
    m_Listener.lines.clear();
    device.frames = [] { EXPECT_FALSE(SecretHeld("sEcretBeforeLoop93")); };
    // Written straight from read-only data, for a command that keeps no copy: none of the
    // test's own holds the password.
    const char* const loop = "test.private.login pilot7 sEcretBeforeLoop93\ndevice.run\nset test.int 1 2\n";
    std::filesystem::create_directories(m_Path + "/system");
    const int file = open((m_Path + "/system/loop.icom").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(write(file, loop, std::strlen(loop)), static_cast<ssize_t>(std::strlen(loop)));
    close(file);
    ASSERT_EQ(Manager().Execute("loop"), SCRIPT_OK);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "^Isystem/loop.icom(3): error: 'test.int' takes 1 value (2 given): not set"});
}

// A settings file that did not run whole (a damaged line) is kept aside, bytes as read, before
// the save writes it over; the next save, of a file that ran whole, keeps nothing more. Another
// script's damage keeps nothing of the settings aside.
TEST_F(SystemCommands, ASettingsFileThatDidNotRunWholeIsKeptAsideOnceBeforeItIsWrittenOver)
{
    const std::string damaged = "set test.int 3\nset test\0.int 4\n"s;
    WriteFile("system/other.icom", damaged);
    WriteFile("user/system/settings.icom", "set test.int 3\n");
    ASSERT_EQ(Manager().Execute("other"), SCRIPT_OK);
    ASSERT_EQ(Manager().Execute("settings"), SCRIPT_OK);
    Manager().SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(m_Path + "/user/system/settings.icom.unreadable.1"));
    WriteFile("user/system/settings.icom", damaged);
    ASSERT_EQ(Manager().Execute("settings"), SCRIPT_OK);
    Manager().ExecuteText("set test.int 7");
    for (int save = 0; save < 2; ++save)
    {
        Manager().SaveSettings();
        EXPECT_EQ(ReadFile("user/system/settings.icom.unreadable.1"), damaged) << save;
        EXPECT_FALSE(std::filesystem::exists(m_Path + "/user/system/settings.icom.unreadable.2")) << save;
        EXPECT_NE(ReadFile("user/system/settings.icom").find("set test.int 7\n"), std::string::npos) << save;
    }
    EXPECT_TRUE(Logged("settings.icom' did not run whole: kept aside as '"));
    // Put back, the same damaged text is kept aside already: the save writes over it.
    WriteFile("user/system/settings.icom", damaged);
    ASSERT_EQ(Manager().Execute("settings"), SCRIPT_OK);
    Manager().SaveSettings();
    EXPECT_NE(ReadFile("user/system/settings.icom"), damaged);
    EXPECT_FALSE(std::filesystem::exists(m_Path + "/user/system/settings.icom.unreadable.2"));
}

TEST_F(SystemCommands, UserDirectoryExpandsReferencesAndSetsTheEnvironment)
{
    Manager().ExecuteText("environment.set base /tmp/base");
    Manager().ExecuteText("user.directory $(base)/user");
    EXPECT_STREQ(GetUserDirectory()->GetText(), "/tmp/base/user");
    EXPECT_STREQ(Manager().ExpandVariables("$(directoryuser)"), "/tmp/base/user");

    // A path that expands to nothing would put the logs into the root folder.
    Manager().ExecuteText("environment.set base \"\"");
    Manager().ExecuteText("user.directory $(base)");
    EXPECT_TRUE(Printed("empty user directory"));
    EXPECT_STREQ(GetUserDirectory()->GetText(), "/tmp/base/user");
    // Without one the settings are not written (into the root folder), and the log says so.
    SetUserDirectory(TName());
    Manager().SaveSettings();
    EXPECT_TRUE(Logged("SaveSettings(): error: no user directory"));
}

namespace
{
// A static whose destructor, once armed, changes the exit code: it runs only if terminate lets
// the static destructors run.
struct TDestructorWatch
{
    bool bArmed = false;
    ~TDestructorWatch()
    {
        if (bArmed)
            _exit(3);
    }
} s_DestructorWatch;
} // namespace

// Exit codes are 8 bits here: 1337 arrives as 57.
TEST(SystemCommandDeathTest, TerminateEndsWithItsCodeWithoutStaticDestructors)
{
    EXPECT_EXIT(
        {
            s_DestructorWatch.bArmed = true;
            TCommandManager::Instance().ExecuteText("terminate");
        },
        ::testing::ExitedWithCode(1337 & 0xFF), "");
}
