// A damaged level, as a player could have it: the game ends with 1 and says why. Headless the
// text goes to standard error at once; with a display (an X server of its own, which has only
// its built-in font, as a bare server has) it is a box titled "Vestamor engine" that waits for
// the player, and the game ends when the player closes it. Skipped where the X server or its
// tools are missing.
#include "gamecopy.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const char* const DAMAGE = "'data/morvane.data' is damaged: its data do not unpack";

// The level's compressed stream garbled a little way in.
void Damage(const std::string& path)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (size_t i = 200; i < 400 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A spawned process, killed when the test leaves it running.
struct TProcess
{
    explicit TProcess(const std::string& command) : pid(Spawn(command)) {}
    ~TProcess()
    {
        if (pid > 0 && !ended)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Whether it has ended, without waiting.
    bool Ended()
    {
        ended = ended || waitpid(pid, &status, WNOHANG) == pid;
        return ended;
    }
    // Its exit code once it ends within the wait, else -1.
    int ExitCode()
    {
        for (int i = 0; i < TGameCopy::kWaitSteps && !Ended(); ++i)
            usleep(50000);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid;
    bool ended = false;
    int status = 0;
};
} // namespace

TEST(FatalError, ADamagedLevelIsSaidOnStandardErrorHeadlessAndInABoxTheGameWaitsOnWithADisplay)
{
    TGameCopy game;
    Damage(game.Path() + "/work/data/morvane.data");
    EXPECT_EQ(game.Run(), 1);
    EXPECT_NE(game.Errors().find(std::string("Vestamor engine\nTerminal error: '") + DAMAGE + "'"), std::string::npos)
        << game.Errors();

    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
        if (!Have(tool))
            GTEST_SKIP() << tool << " is missing";
    // A display number no other server holds.
    int number = 100 + (getpid() + 200) % 400;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    const std::string display = ":" + std::to_string(number);
    TProcess server("exec Xvfb " + display + " -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1");
    ASSERT_GT(server.pid, 0);
    const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < TGameCopy::kWaitSteps && !std::filesystem::exists(socket); ++i)
        usleep(50000);
    const std::string& path = game.Path();
    TProcess program("cd '" + path + "/work' && VESTAMOR_HEADLESS=0 DISPLAY=" + display + " HOME='" + path +
                     "/home' XDG_DOCUMENTS_DIR= TMPDIR='" + path + "/temp' XDG_RUNTIME_DIR='" + path +
                     "/runtime' exec '" + MORVANESIM_PATH + "' >/dev/null 2>'" + path + "/stderr'");
    ASSERT_GT(program.pid, 0);
    // Before any box the game may only end on its own: it then said nothing to the player.
    std::string box;
    for (int i = 0; i < TGameCopy::kWaitSteps && box.empty() && !program.Ended(); ++i, usleep(50000))
        box = Output(display, "xdotool search --name '^Vestamor engine$'");
    ASSERT_FALSE(box.empty()) << "no box; the game ended with " << program.ExitCode()
                              << " and said on standard error: " << game.Errors();
    const std::string window = box.substr(0, box.find('\n'));
    EXPECT_NE(game.SystemLog().find(DAMAGE), std::string::npos);
    // The box holds its text: dark strokes on its light face.
    const int dark = std::atoi(Output(display, "import -window " + window +
                                                   " png:- | convert - -threshold 50% -negate -format "
                                                   "'%[fx:int(mean*w*h+0.5)]' info:")
                                   .c_str());
    EXPECT_GT(dark, 1000) << "dark pixels in the box";
    usleep(500000);
    EXPECT_FALSE(program.Ended()) << "the game waits for the player";
    // The key goes where the keyboard is: the box took it.
    Output(display, "xdotool key Return");
    EXPECT_EQ(program.ExitCode(), 1);
    kill(server.pid, SIGTERM);
    server.ExitCode();
}
