#pragma once
// TGameCopy: the game installed as a player has it, in a scratch folder of its own (working
// folder, home with the user folder, temp folders), started as the player starts it.
#include "support/scratchfolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class TGameCopy
{
public:
    // Waits go in steps of 50 ms, up to 150 s: an emulated run starts slowly.
    static constexpr int kWaitSteps = 3000;

    TGameCopy()
    {
        std::filesystem::copy(MORVANE_DATA_PATH, m_Path + "/work", std::filesystem::copy_options::recursive);
        std::filesystem::copy(MORVANE_LANGUAGE_PATH, m_Path + "/work/data",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(UserPath());
        std::filesystem::create_directories(m_Path + "/runtime");
    }

    // The exit code of a run that closes its window on its fifth frame, with its temp folder, more
    // environment ("NAME=value ...") and its command line.
    int Run(const std::string& temp = "temp", const std::string& environment = "",
            const std::string& arguments = "") const
    {
        std::filesystem::create_directories(m_Path + "/" + temp);
        const int status = std::system(
            Command(temp, (environment + " VESTAMOR_HEADLESS_FRAMES=5 timeout 200").c_str(), arguments).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A copy whose window stays open until it is ended, with more environment: its process id once
    // its log holds the line (its last phase begun), or the wait is over.
    pid_t Start(const std::string& temp, const std::string& environment = "",
                const char* line = "TManagerManager::Begin(): 'State'") const
    {
        std::filesystem::create_directories(m_Path + "/" + temp);
        const std::string command = Command(temp, (environment + " exec").c_str());
        const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
            return 0;
        for (int i = 0; i < kWaitSteps && SystemLog().find(line) == std::string::npos; ++i)
            usleep(50000);
        return pid;
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    const std::string& Path() const { return m_Path; }
    std::string UserPath() const { return m_Path + "/home/My Games/Brevicorn/system/"; }
    std::string LogPath() const { return m_Path + "/home/My Games/Brevicorn/system.log"; }
    std::string SystemLog() const { return ReadText(LogPath()); }
    std::string Errors() const { return ReadText(m_Path + "/stderr"); }

private:
    std::string Command(const std::string& temp, const char* launch, const std::string& arguments = "") const
    {
        return "cd '" + m_Path + "/work' && HOME='" + m_Path + "/home' XDG_DOCUMENTS_DIR= TMPDIR='" + m_Path + "/" +
               temp + "' XDG_RUNTIME_DIR='" + m_Path + "/runtime' VESTAMOR_HEADLESS=1 " + launch + " '" +
               MORVANESIM_PATH + "' " + arguments + " >/dev/null 2>'" + m_Path + "/stderr'";
    }

    TScratchFolder m_Folder{"gamecopy"};
    const std::string m_Path = m_Folder.Path();
};

// What the runs on a display of their own use: whether a tool is installed, a command started in
// the background, and a command's output against the display.
inline bool Have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline pid_t Spawn(const std::string& command)
{
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    return posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(arguments), environ) == 0 ? pid : 0;
}

inline std::string Output(const std::string& display, const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}
