// The console: its output ring, the history and its browsing, private lines and lines that do not
// run (never kept, wiped once run), typed characters and their limits, and the clipboard. Keys come
// as the game delivers them: events of the input manager's ring, taken at the console's update.
#include "engine/system/console.h"

#include "core/system/platform.h"
#include "engine/input/inputkey.h"
#include "engine/input/inputmanager.h"
#include "engine/render/fontmanager.h"
#include "engine/system/command/commandmanager.h"
#include "support/recordingdevice.h"
#include "support/scratchworkingfolder.h"
#include "support/secretscan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
TInputEvent KeyEvent(const char* name, u32 modifiers = 0, u32 character = 0)
{
    for (u32 code = 1; code < INPUT_KEYBOARD_NAME_COUNT; ++code)
        if (std::strcmp(InputKeyName(code), name) == 0)
            return {modifiers, code, character};
    ADD_FAILURE() << "no key " << name;
    return {};
}

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOldListener = g_pCommandManager->GetListener();
        g_pCommandManager->SetListener(&m_Console);
        m_Console.OnFocusGain();
    }
    void TearDown() override
    {
        m_Console.OnFocusLost();
        g_pCommandManager->SetListener(m_pOldListener);
    }

    void Enter(const char* text)
    {
        m_Console.SetInput(text);
        m_Console.HandleKey(KeyEvent("Enter"));
    }
    // Key events through the input manager's ring, a frame of the console for every 20 (the
    // ring holds 31), and frames until every event is taken.
    static void Deliver(const TInputEvent* events, size_t count, TConsoleManager& console)
    {
        for (size_t i = 0; i < count; i += 20)
        {
            const size_t end = std::min(count, i + 20);
            for (size_t k = i; k < end; ++k)
                g_pInputManager->OnInputEvent(events[k]);
            for (size_t frame = i; frame < end; ++frame)
                console.UpdateFocus(0.0f);
        }
    }
    // A line typed key by key (its characters straight from the text: no copy of it is made).
    void Keys(const char* text)
    {
        TInputEvent events[20];
        size_t count = 0;
        for (const char* c = text; *c; ++c)
        {
            events[count++] = {0, 0x1E, static_cast<u32>(static_cast<u8>(*c))};
            if (count == 20 || !c[1])
            {
                Deliver(events, count, m_Console);
                count = 0;
            }
        }
        std::memset(events, 0, sizeof events);
    }
    void Press(const char* name, u32 modifiers = 0)
    {
        const TInputEvent event = KeyEvent(name, modifiers);
        Deliver(&event, 1, m_Console);
    }
    std::vector<std::string> Printed(size_t count) const
    {
        std::vector<std::string> lines;
        for (u32 i = static_cast<u32>(count); i-- > 0;)
            lines.push_back(m_Console.GetLines().Back(i) ? m_Console.GetLines().Back(i) : "");
        return lines;
    }

    TCommandMethods* m_pOldListener = nullptr;
    TConsoleManager m_Console;
};

TEST_F(ConsoleTest, KeepsTheNewest256LinesAndScrollsBackToTenShortOfTheOldest)
{
    for (int i = 0; i < 300; ++i)
        g_pCommandManager->Print("line %d", i);
    const auto& lines = m_Console.GetLines();
    EXPECT_STREQ(lines.Back(0), "line 299");
    EXPECT_STREQ(lines.Back(255), "line 44");
    EXPECT_EQ(lines.Back(256), nullptr);
    // Printed lines are cut at 127 characters.
    m_Console.PrintLine(std::string(200, 'x').c_str(), 0);
    EXPECT_EQ(std::strlen(lines.Back(0)), 127u);

    // Each scroll key ends the frame's keys.
    EXPECT_FALSE(m_Console.HandleKey(KeyEvent("Up", INPUT_KEY_SHIFT)));
    EXPECT_EQ(m_Console.GetScrollOffset(), 1);
    for (int i = 0; i < 300; ++i)
        m_Console.HandleKey(KeyEvent("Up", INPUT_KEY_SHIFT));
    EXPECT_EQ(m_Console.GetScrollOffset(), 256 - 10 + 1);
    m_Console.HandleKey(KeyEvent("Down", INPUT_KEY_SHIFT));
    EXPECT_EQ(m_Console.GetScrollOffset(), 256 - 10);
    m_Console.HandleKey(KeyEvent("Down", INPUT_KEY_CTRL));
    EXPECT_EQ(m_Console.GetScrollOffset(), 0);
    // A new line brings the view back to the newest.
    m_Console.HandleKey(KeyEvent("Up", INPUT_KEY_SHIFT));
    m_Console.PrintLine("new", 0);
    EXPECT_EQ(m_Console.GetScrollOffset(), 0);
}

// Drawn, the console shows its newest 18 rows, in the first colour at the fade's alpha, and the
// typed line below them. A line as wide as the window takes one row; one character more and it
// goes on in the row above its end, which is all of it the top row shows.
TEST_F(ConsoleTest, DrawsItsNewestEighteenRowsWrappedAndTheTypedLineInTheirColours)
{
    TRecordingDevice device;
    struct TTextCanvas : TRecordingCanvasManager
    {
        using TRecordingCanvasManager::TRecordingCanvasManager;
        // Nine pixels a character: 62 fill the window's 558.
        i32 GetTextWidth(const char*, i32 length) override { return 9 * length; }
        void WriteRect(const f32 rect[4], const TColor& colour, const char* text, i32) override
        {
            aText.push_back(text);
            aY.push_back(rect[1]);
            aColour.push_back(colour);
        }
        std::vector<std::string> aText;
        std::vector<f32> aY;
        std::vector<TColor> aColour;
    } canvas(device.journal);
    struct TNoFonts : TFontManager
    {
        i32 GetFontCount() override { return 0; }
        TFontData* GetFontAt(i32) override { return nullptr; }
        TFontData* FindFont(const TName&, i32) override { return nullptr; }
        TFontData* CreateFont(const TName&, i32) override { return nullptr; }
    } fonts;
    TFontManager* const savedFonts = g_pFontManager;
    g_pFontManager = &fonts;
    g_pCanvasManager = &canvas;
    m_Console.PrintLine(std::string(63, 'w').c_str(), 0);
    for (int i = 0; i < 16; ++i)
        g_pCommandManager->Print("line %d", i);
    m_Console.PrintLine(std::string(62, 'w').c_str(), 0);
    m_Console.SetInput("typed");
    m_Console.Toggle();
    m_Console.AdvanceFade(0.1f);
    m_Console.RenderManager();
    m_Console.Toggle();
    g_pFontManager = savedFonts;

    ASSERT_EQ(canvas.aText.size(), 19u);
    EXPECT_EQ(canvas.aText[0], std::string(62, 'w'));
    EXPECT_EQ(canvas.aText[1], "line 15");
    EXPECT_EQ(canvas.aText[16], "line 0");
    EXPECT_EQ(canvas.aText[17], "w");
    EXPECT_EQ(canvas.aText[18], "typed");
    EXPECT_EQ(canvas.aY[1] - canvas.aY[0], -20.0f);
    EXPECT_EQ(canvas.aY[17] - canvas.aY[0], -340.0f);
    const f32 fade = std::sin(0.1f * 7.853982f);
    for (u32 row : {0u, 17u, 18u})
    {
        const TColor& c = canvas.aColour[row];
        EXPECT_EQ((std::vector<f32>{c.r, c.g, c.b, c.a}), (std::vector<f32>{239 / 255.0f, 224 / 255.0f, 224 / 255.0f, fade}))
            << row;
    }
}

// Typing offers the commands that hold the word: Up and Down move the choice, the window of five
// rows following it and held to the list, and Tab takes the chosen one into the line.
TEST_F(ConsoleTest, UpAndDownChooseACompletionInItsWindowAndTabTakesIt)
{
    Keys(".");
    TCompletionList candidates, descriptions;
    g_pCommandManager->Complete(".", candidates, descriptions);
    const i32 count = candidates.GetCount();
    ASSERT_EQ(m_Console.GetCandidateCount(), count);
    ASSERT_GT(count, CONSOLE_COMPLETION_ROWS + 1);
    const std::pair<const char*, std::vector<i32>> steps[] = {
        {"Down", {1, 0}}, {"Down", {2, 0}}, {"Down", {3, 0}}, {"Down", {4, 0}}, {"Down", {5, 1}},
        {"Down", {6, 2}}, {"Up", {5, 2}},   {"Up", {4, 2}},   {"Up", {3, 2}},   {"Up", {2, 2}},
        {"Up", {1, 1}},   {"Up", {0, 0}},   {"Up", {0, 0}}};
    for (const auto& [key, rows] : steps)
    {
        Press(key);
        EXPECT_EQ((std::vector<i32>{m_Console.GetSelectedRow(), m_Console.GetFirstRow()}), rows)
            << key << rows[0];
    }
    for (i32 i = 0; i < count + 2; ++i)
        Press("Down");
    EXPECT_EQ((std::vector<i32>{m_Console.GetSelectedRow(), m_Console.GetFirstRow()}),
              (std::vector<i32>{count - 1, count - CONSOLE_COMPLETION_ROWS}));
    Press("Tab");
    EXPECT_STREQ(m_Console.GetInput(), candidates[count - 1].aText);
    // A word nothing holds drops the choice: the list back, it starts at its top.
    m_Console.HandleKey(KeyEvent("Esc"));
    Keys(".");
    Press("Down");
    Keys("#");
    Press("Backspace");
    EXPECT_EQ((std::vector<i32>{m_Console.GetCandidateCount(), m_Console.GetSelectedRow()}),
              (std::vector<i32>{count, 0}));
}

// The console's own commands: the version, the next key told and copied once after console.echo,
// and console.show opening and closing the program's console, whose fade then runs down to nothing;
// a level loaded without viewports opens it.
TEST_F(ConsoleTest, ItsCommandsTellTheVersionEchoTheNextKeyAndShowTheConsole)
{
    const u32 before = m_Console.GetLines().nCount;
    g_pCommandManager->ExecuteText("version;console.echo");
    EXPECT_EQ(Printed(m_Console.GetLines().nCount - before), std::vector<std::string>{"version 2.0.1"});
    Press("F1", INPUT_KEY_CTRL);
    Press("F2");
    EXPECT_STREQ(m_Console.GetLines().Back(0), "   'ctrl+F1' (copied into clipboard)");
    EXPECT_STREQ(ClipboardGetTextA(), "ctrl+F1 ");
    TConsoleManager& console = *g_pConsoleManager;
    g_pCommandManager->ExecuteText("set console.show 1");
    EXPECT_EQ(console.IsVisible(), 1u);
    g_pCommandManager->ExecuteText("set console.show 0");
    EXPECT_EQ(console.IsVisible(), 0u);
    console.AdvanceFade(0.05f);
    EXPECT_FLOAT_EQ(console.GetFadeTime(), CONSOLE_FADE_TIME - 0.05f);
    console.AdvanceFade(10.0f);
    EXPECT_EQ(console.GetFadeTime(), 0.0f);
    console.OnClusterLoad();
    EXPECT_EQ(console.IsVisible(), 1u);
    g_pCommandManager->ExecuteText("set console.show 0");
}

TEST_F(ConsoleTest, HistoryBrowsesBackAndWraps)
{
    Enter("test.plain first");
    Enter("test.plain second");
    Enter("test.plain third");
    EXPECT_STREQ(m_Console.GetInput(), "");
    const std::pair<const char*, const char*> browse[] = {
        {"Up", "test.plain third"}, {"Up", "test.plain second"}, {"Up", "test.plain first"},
        {"Up", "test.plain third"}, {"Down", "test.plain first"}, {"Esc", ""}};
    for (const auto& [key, expected] : browse)
    {
        m_Console.HandleKey(KeyEvent(key));
        EXPECT_STREQ(m_Console.GetInput(), expected) << key;
    }

    // A line run while browsing: the next browse starts again at the newest, that line.
    m_Console.HandleKey(KeyEvent("Up"));
    m_Console.HandleKey(KeyEvent("Up"));
    Enter("test.plain fourth");
    m_Console.HandleKey(KeyEvent("Up"));
    EXPECT_STREQ(m_Console.GetInput(), "test.plain fourth");
    m_Console.HandleKey(KeyEvent("Esc"));

    // An empty line is kept too, and echoed after the separator.
    Enter("");
    EXPECT_STREQ(m_Console.GetHistory().Back(0), "");
    EXPECT_STREQ(m_Console.GetLines().Back(0), "^G");
    EXPECT_EQ(std::string(m_Console.GetLines().Back(1)), "^r" + std::string(59, '_'));

    // 32 entries at most: the oldest go.
    for (int i = 0; i < 40; ++i)
        Enter(("test.plain " + std::to_string(i)).c_str());
    EXPECT_EQ(m_Console.GetHistory().nCount, 32u);
    EXPECT_STREQ(m_Console.GetHistory().Back(31), "test.plain 8");
}

namespace
{
// A command whose lines carry a password, and one without; each counts its runs.
u32 s_nPrivateRuns = 0;
u32 s_nPlainRuns = 0;
class TCommandtest_private_login : public TCommand
{
public:
    void Execute(TCommandInstruction&, u32 prepare) override { s_nPrivateRuns += prepare == COMMAND_RUN; }
};
class TCommandtest_plain : public TCommand
{
public:
    void Execute(TCommandInstruction&, u32 prepare) override { s_nPlainRuns += prepare == COMMAND_RUN; }
};
TCommandtest_private_login s_PrivateLogin;
TCommandtest_plain s_Plain;
const u32 s_nPrivateRegistered = TCommandManager::Instance().RegisterCommand(
    "test_private_login", "private login", "Takes a password.", &s_PrivateLogin, COMMAND_PRIVATE);
const u32 s_nPlainRegistered =
    TCommandManager::Instance().RegisterCommand("test_plain", "plain", "Takes words.", &s_Plain, 0);
} // namespace

// A line is private when any statement of it calls a private command, as the parser that runs it
// sees the line; such a line, and one that does not run (a mistyped or cut command word, one
// abandoned with Esc, one refused whole), is neither kept nor echoed whole, and is wiped: typed key
// by key (completion runs at each), none leaves a word of it in the name table, the process or the log.
TEST_F(ConsoleTest, PrivateLinesAndLinesThatDoNotRunAreNeverKeptAndLeaveNoWordBehind)
{
    TScratchWorkingFolder folder{"console"};
    const struct
    {
        const char* line;
        const char* secret;
        const char* key;
        u32 privateRuns;
        const char* echo;
    } cases[] = {
        {"  test.private.login pilot s3cretTypedAlone1", "s3cretTypedAlone1", "Enter", 1, "^Gtest.private.login ..."},
        {"test.plain; test.private.login pilot s3cretAfterPlain2", "s3cretAfterPlain2", "Enter", 1, "^Gtest.plain ..."},
        {"\"test.private.login\" pilot s3cretQuotedWord3", "s3cretQuotedWord3", "Enter", 1, "^Gtest.private.login ..."},
        {"test.plain x\ttest.plain;test.private.login\ts3cretTabbed4", "s3cretTabbed4", "Enter", 1, "^Gtest.plain ..."},
        // Refused whole (more words than a statement holds): it does not run, and is not kept.
        {"test.private.login a b c d e f g h i j s3cretTooMany5", "s3cretTooMany5", "Enter", 0,
         "^Gtest.private.login ..."},
        {"test.plain a b c d e f g h i pLainTooMany6", "pLainTooMany6", "Enter", 0, nullptr},
        {"test.privat.login pilot tYpoLinePassword71", "tYpoLinePassword71", "Enter", 0, "^G..."},
        {"ivate.login pilot cUtLinePassword72", "cUtLinePassword72", "Enter", 0, "^G..."},
        {"cUtToThePassword73", "cUtToThePassword73", "Enter", 0, "^G..."},
        {"test.private.login pilot eScapedPassword74", "eScapedPassword74", "Esc", 0, nullptr},
        // Completed after its blank: the words the completion was given are wiped too.
        {"test.private.login pilot bLankThenEscape78 ", "bLankThenEscape78", "Esc", 0, nullptr},
        {"test.privat.login pilot eScapedTypoPassword75", "eScapedTypoPassword75", "Esc", 0, nullptr},
        {"test.plain; test.privat.login pilot tWoStatements76", "tWoStatements76", "Enter", 0, "^Gtest.plain ..."},
        {"test.private.login pilot cOrrectLine77; test.plain", "cOrrectLine77", "Enter", 1, "^Gtest.private.login ..."},
    };
    for (const auto& c : cases)
    {
        s_nPrivateRuns = 0;
        Enter("test.plain first");
        Keys(c.line);
        Press(c.key);
        EXPECT_EQ(s_nPrivateRuns, c.privateRuns) << c.line;
        EXPECT_STREQ(m_Console.GetHistory().Back(0), "test.plain first") << c.line;
        if (c.echo)
        {
            const std::vector<std::string> last = Printed(4);
            EXPECT_NE(std::find(last.begin(), last.end(), c.echo), last.end()) << c.line;
        }
        EXPECT_FALSE(SecretHeld(c.secret)) << c.line;
    }
    // The scans first: the test's own copies of the log and the names would be found.
    const std::string log = folder.SystemLog();
    for (const auto& c : cases)
    {
        EXPECT_EQ(log.find(c.secret + 8), std::string::npos) << c.line;
        // No prefix of the password, of four characters or more, has a text in the name table.
        for (size_t length = 4; length <= std::strlen(c.secret); ++length)
        {
            const std::string prefix(c.secret, length);
            EXPECT_STREQ(TName(prefix.c_str()).GetText(), "") << prefix;
        }
    }
    EXPECT_EQ(log.find("privat.login"), std::string::npos) << "an undeclared word is never quoted";
    EXPECT_NE(log.find("error: undeclared command"), std::string::npos) << log;
    // A line of plain statements is kept and echoed whole.
    Keys("test.plain;test.plain a");
    Press("Enter");
    EXPECT_STREQ(m_Console.GetHistory().Back(0), "test.plain;test.plain a");
    EXPECT_EQ(Printed(1), std::vector<std::string>{"^Gtest.plain;test.plain a"});
}

// A line that lost keys past its 63 characters says so once, is drawn as full, and never runs:
// not even what it still holds.
TEST_F(ConsoleTest, ALineThatLostKeysSaysSoAndNeverRuns)
{
    const std::string full = "^Ierror: the line is full (63 characters): what does not fit is lost, and the line will not run";
    const std::string notRun = "^Ierror: the line lost what was typed past its 63 characters: not run";
    const std::string filler62 = "test.plain " + std::string(51, 'x');
    ASSERT_EQ(filler62.size(), 62u);
    const struct
    {
        std::string typed;
        std::string then; // keys after the typing: b Backspace, v ctrl+v of "yz", e Esc, p "test.plain"
        bool runs;
        bool told;
    } cases[] = {
        {filler62 + "y", "", true, false},     // 63: the last that fits
        {filler62 + "yz", "", false, true},    // 64: the first lost
        {filler62 + "yz", "b", false, true},   // a lost key stays lost
        {filler62, "v", false, true},          // a paste that does not fit
        {filler62 + "yz", "ep", true, true},   // Esc starts a new line
        {filler62 + "yz", std::string(63, 'b') + "p", true, true}, // so does emptying it
    };
    for (const auto& c : cases)
    {
        Enter("test.plain first");
        s_nPlainRuns = 0;
        const u32 before = m_Console.GetLines().nCount;
        Keys(c.typed.c_str());
        EXPECT_FALSE(g_pInputManager->HasBufferedInput()) << "the console takes every key: " << c.typed.size();
        for (char k : c.then)
        {
            if (k == 'b')
                Press("Backspace");
            else if (k == 'v')
            {
                ClipboardSetTextA("yz");
                Press("v", INPUT_KEY_CTRL);
            }
            else if (k == 'e')
                Press("Esc");
            else if (k == 'p')
                Keys("test.plain");
        }
        EXPECT_EQ(m_Console.HasLostKeys(), !c.runs) << c.typed.size() << c.then;
        u32 toldTimes = 0;
        for (u32 i = 0; i + before < m_Console.GetLines().nCount; ++i)
            toldTimes += full == m_Console.GetLines().Back(i);
        EXPECT_EQ(toldTimes, c.told ? 1u : 0u) << c.typed.size() << c.then;
        Press("Enter");
        EXPECT_EQ(s_nPlainRuns, c.runs ? 1u : 0u) << c.typed.size() << c.then;
        if (!c.runs)
        {
            EXPECT_STREQ(m_Console.GetHistory().Back(0), "test.plain first");
            EXPECT_EQ(Printed(2), (std::vector<std::string>{"^Gtest.plain ...", notRun})) << c.typed.size() << c.then;
        }
        EXPECT_STREQ(m_Console.GetInput(), "");
        EXPECT_FALSE(m_Console.HasLostKeys());
    }
    // Keys a full line refuses end the frame's keys but stay with the console: none is left in
    // the input manager's ring, where a text box behind the console would read it.
    m_Console.SetInput((filler62 + "y").c_str());
    for (const char* c = "abcdef"; *c; ++c)
        g_pInputManager->OnInputEvent({0, 0x1E, static_cast<u32>(*c)});
    m_Console.UpdateFocus(0.0f);
    EXPECT_FALSE(g_pInputManager->HasBufferedInput());
    // A text put into the line that does not fit (a recorded input) marks it too.
    m_Console.SetInput((filler62 + "yz").c_str());
    EXPECT_TRUE(m_Console.HasLostKeys());
    m_Console.SetInput("test.plain");
    EXPECT_FALSE(m_Console.HasLostKeys());
}

// Keys that come faster than the frames read them (an auto-typer between two frames): what the
// input manager's ring or the console's own queue cannot keep is never dropped silently. The line
// they fell in says so once and never runs; lines whole before the loss run.
TEST_F(ConsoleTest, KeysLostBeforeTheConsoleReadsThemMarkTheirLine)
{
    const std::string told = "^Ierror: keys came faster than they were read: some are lost, and the line will not run";
    const std::string notRun = "^Ierror: the line lost keys that came faster than they were read: not run";
    // A 36-byte password and Enter ('\n'), kept in read-only data; the ring keeps 31 events a frame.
    const char* const command = "test.private.login a@b.cd ";
    const char* const password = "aUtoTypedPassword36bytesLong98765432\n";
    ASSERT_EQ(std::strlen(password), 37u);
    const std::string login = std::string(command) + "aUtoTyped\n"; // without the secret
    const std::string plainThenLogin = "test.plain\n" + login;
    const struct
    {
        u32 pageUps; // first (each ends the console's keys for its frame)
        const char* first; // in a frame of its own
        const char* then;  // perFrame keys a frame
        size_t perFrame;
        u32 privateRuns;
        u32 plainRuns;
        u32 toldTimes;
        u32 notRunTimes;
    } cases[] = {
        {0, command, password, 20, 1, 0, 0, 0},
        {0, command, password, 37, 0, 0, 1, 0},
        {0, "", login.c_str(), 40, 0, 0, 1, 0},
        // A whole line before the loss runs; the one the loss cut does not, Enter or not.
        {0, "", plainThenLogin.c_str(), 40, 0, 1, 1, 1},
        // 31 a frame reach the console, which handles one a frame: its own queue of 64 fills, and
        // the line whole before its loss runs.
        {52, "test.plain\n", "abcdefghij", 31, 0, 1, 1, 0},
    };
    const auto send = [](char key) {
        g_pInputManager->OnInputEvent(key == '^'    ? KeyEvent("PageUp", INPUT_KEY_PRESS)
                                      : key == '\n' ? KeyEvent("Enter")
                                                    : TInputEvent{0, 0x1E, static_cast<u8>(key)});
    };
    for (const auto& c : cases)
    {
        Enter("test.plain first");
        s_nPrivateRuns = s_nPlainRuns = 0;
        const u32 before = m_Console.GetLines().nCount;
        for (u32 i = 0; i < c.pageUps; ++i)
        {
            send('^');
            if (i % c.perFrame == c.perFrame - 1 || i + 1 == c.pageUps)
                m_Console.UpdateFocus(0.0f);
        }
        for (const char* k = c.first; *k; ++k)
            send(*k);
        m_Console.UpdateFocus(0.0f);
        const size_t count = std::strlen(c.then);
        for (size_t i = 0; i < count; i += c.perFrame)
        {
            for (size_t k = i; k < std::min(count, i + c.perFrame); ++k)
                send(c.then[k]);
            m_Console.UpdateFocus(0.0f);
        }
        for (u32 frame = 0; frame < 2 * CONSOLE_PENDING_KEYS; ++frame)
            m_Console.UpdateFocus(0.0f);
        const std::string what = std::string(c.first) + "+" + std::to_string(count) + " keys, " +
                                 std::to_string(c.perFrame) + " a frame";
        EXPECT_EQ(s_nPrivateRuns, c.privateRuns) << what;
        EXPECT_EQ(s_nPlainRuns, c.plainRuns) << what;
        u32 toldTimes = 0, notRunTimes = 0;
        for (u32 i = 0; i + before < m_Console.GetLines().nCount; ++i)
        {
            toldTimes += told == m_Console.GetLines().Back(i);
            notRunTimes += notRun == m_Console.GetLines().Back(i);
        }
        EXPECT_EQ(toldTimes, c.toldTimes) << what;
        EXPECT_EQ(notRunTimes, c.notRunTimes) << what;
        // A cut line is not kept: what it still holds goes with it.
        m_Console.HandleKey(KeyEvent("Esc"));
        EXPECT_FALSE(m_Console.HasLostKeys());
        EXPECT_FALSE(SecretHeld("aUtoTypedPassword36bytesLong98765432")) << what;
    }
}

TEST_F(ConsoleTest, TypingRefusesPercentModifiersAndTheToggleKey)
{
    Keys("ab%c");
    EXPECT_STREQ(m_Console.GetInput(), "abc");
    EXPECT_FALSE(m_Console.HandleKey({INPUT_KEY_CTRL, 0x1E, 'a'}));
    EXPECT_FALSE(m_Console.HandleKey({INPUT_KEY_ALT, 0x1E, 'a'}));
    m_Console.HandleKey(KeyEvent("Backspace"));
    EXPECT_STREQ(m_Console.GetInput(), "ab");
    // The toggle key types nothing and ends the frame's keys.
    EXPECT_FALSE(m_Console.HandleKey(KeyEvent("`", 0, 0x60)));
    EXPECT_STREQ(m_Console.GetInput(), "ab");
}

TEST_F(ConsoleTest, CtrlCCopiesTheLineAndCtrlVPastesWhatFits)
{
    Keys("test.plain abc");
    EXPECT_FALSE(m_Console.HandleKey(KeyEvent("c", INPUT_KEY_CTRL)));
    EXPECT_STREQ(ClipboardGetTextA(), "test.plain abc");
    // A line that may carry a password (a private command, a mistyped one, an open quote) is not copied.
    const std::pair<const char*, const char*> secrets[] = {
        {"test.private.login pilot cOpiedPassword81", "cOpiedPassword81"},
        {"test.privat.login pilot cOpiedPassword82", "cOpiedPassword82"},
        {"\"test.private.login pilot cOpiedPassword83", "cOpiedPassword83"}};
    for (const auto& [line, secret] : secrets)
    {
        m_Console.HandleKey(KeyEvent("Esc"));
        Keys(line);
        Press("c", INPUT_KEY_CTRL);
        EXPECT_STREQ(ClipboardGetTextA(), "test.plain abc") << line;
        m_Console.HandleKey(KeyEvent("Esc"));
        EXPECT_FALSE(SecretHeld(secret)) << line;
    }
    // The line holds 63 characters and its end: a paste that would not fit is dropped whole.
    const struct
    {
        const char* line;
        size_t pasted;
        std::string result;
    } cases[] = {{"", 70, ""}, {"", 64, ""}, {"", 63, std::string(63, 'x')}, {"abc", 61, "abc"},
                 {"abc", 60, "abc" + std::string(60, 'x')}};
    for (const auto& c : cases)
    {
        m_Console.SetInput(c.line);
        ClipboardSetTextA(std::string(c.pasted, 'x').c_str());
        m_Console.HandleKey(KeyEvent("v", INPUT_KEY_CTRL));
        EXPECT_EQ(std::string(m_Console.GetInput()), c.result) << c.line << " + " << c.pasted;
    }
}


} // namespace
