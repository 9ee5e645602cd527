// Folder deletion, attributes, file times and dates, disk space, directory scans, text
// conversions, the version, message boxes and the clipboard.
#include "core/system/datetime.h"
#include "core/system/platform.h"

#include "testdirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

TEST(DirectoryDelete, RemovesReadOnlyFilesAndSubfoldersAndRefusesMissingAndFilePaths)
{
    TTestDirectory directory;
    const std::string root = directory.Path() + "/doomed";
    std::filesystem::create_directories(root + "/inner/deeper");
    std::ofstream(root + "/locked.txt") << "x";
    std::ofstream(root + "/inner/deeper/file") << "y";
    chmod((root + "/locked.txt").c_str(), 0444);
    // A link to a folder outside is removed, never followed.
    std::filesystem::create_directory(directory.Path() + "/outside");
    std::ofstream(directory.Path() + "/outside/keep") << "z";
    std::filesystem::create_directory_symlink(directory.Path() + "/outside", root + "/link");

    EXPECT_EQ(__DirectoryDelete(Wide(root).c_str()), 0u);
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(std::filesystem::exists(directory.Path() + "/outside/keep"));

    // Missing and file paths are code 2.
    std::ofstream(directory.Path() + "/file") << "x";
    EXPECT_EQ(__DirectoryDelete(Wide(directory.Path() + "/none").c_str()), 2u);
    EXPECT_EQ(__DirectoryDelete(Wide(directory.Path() + "/file").c_str()), 2u);
    const std::string log = directory.ReadFile("system.log");
    EXPECT_NE(log.find("__DirectoryDelete(): error: '" + directory.Path() + "/none' does not exist."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("__DirectoryDelete(): error: '" + directory.Path() + "/file' is not a directory."),
              std::string::npos);
}

TEST(DirectoryCreate, CreatesEveryMissingFolderOfBothFormsAndReportsFailures)
{
    TTestDirectory directory;
    const std::string base = directory.Path();
    EXPECT_EQ(__DirectoryCreate((base + "/one/two/file.txt").c_str(), 1), 0u);
    EXPECT_EQ(__DirectoryCreate((base + "\\three\\four").c_str(), 0), 0u);
    EXPECT_EQ(__DirectoryCreate((Wide(base) + u"/\u00e9t\u00e9/file").c_str(), 1), 0u);
    // Only the folders the paths name, none at their other letters.
    std::set<std::string> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base))
        if (entry.is_directory())
            made.insert(entry.path().string().substr(base.size()));
    EXPECT_EQ(made, (std::set<std::string>{"/one", "/one/two", "/three", "/three/four", "/\xc3\xa9t\xc3\xa9"}));
    EXPECT_EQ(__DirectoryCreate((base + "/one/two/file.txt").c_str(), 1), 0u);

    std::ofstream(base + "/file") << "x";
    EXPECT_EQ(__DirectoryCreate((base + "/file/below").c_str(), 0), 2u);
    EXPECT_EQ(__DirectoryCreate(std::string(2047, 'p').c_str(), 0), 1u);
    EXPECT_EQ(__DirectoryCreate(std::u16string(2047, u'p').c_str(), 0), 1u);
    const std::string failures = directory.ReadFile("system.log");
    EXPECT_NE(failures.find("Part of path exists and is not a directory: '" + base + "/file'."), std::string::npos);
    EXPECT_NE(failures.find("__DirectoryCreate(): error: Destination path 'ppp"), std::string::npos);
    EXPECT_NE(failures.find("__DirectoryCreate(): error: Destination path too long."), std::string::npos);
}

// The documents folder: the variable, else the user-dirs file ("$HOME/..." or absolute; any other
// value is no folder), else "Documents" in the home folder when it exists, else the home folder.
// The folder is found once per process, so each case asks in a child with its own environment.
TEST(MyGamesFolderDeathTest, LiesInTheDocumentsFolderTheUserNamed)
{
    const TScratchFolder scratch("documents");
    const struct
    {
        const char* variable;
        const char* dirs;
        bool documents;
        std::string expected;
    } cases[] = {
        {"", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         true, "~/Dokumente"},
        {"", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", false, "/srv/docs"},
        {"", "XDG_DOCUMENTS_DIR=\"docs\"\n", true, "~/Documents"},
        {"", nullptr, false, "~"},
        {"/var/papers", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", false, "/var/papers"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string root = scratch.Path() + "/" + std::to_string(index++);
        std::filesystem::create_directories(root + (c.documents ? "/home/Documents" : "/home"));
        std::filesystem::create_directories(root + "/config");
        if (c.dirs)
            std::ofstream(root + "/config/user-dirs.dirs") << c.dirs;
        // "~" is the home folder of the case.
        const std::string expected =
            (c.expected[0] == '~' ? root + "/home" + c.expected.substr(1) : c.expected) + "/My Games";
        EXPECT_EXIT(
            {
                setenv("HOME", (root + "/home").c_str(), 1);
                setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
                setenv("XDG_DOCUMENTS_DIR", c.variable, 1);
                std::fprintf(stderr, "folder '%s'", GetMyGamesFolder());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "folder '" + expected + "'")
            << expected;
    }
}

// The temp folder ends in "/": a $TMPDIR that fills the folder's room of 260 is cut there, and
// nothing is written past it. Found once per process: each case asks in a child.
TEST(TempFolderDeathTest, EndsInASlashWithinItsRoom)
{
    const std::string longest(258, 't');
    for (const auto& [temp, expected] : {std::pair{std::string("/var/tmp"), std::string("/var/tmp/")},
                                         {longest, longest + "/"},
                                         {longest + "tt", longest + "t"}})
        EXPECT_EXIT(
            {
                setenv("TMPDIR", temp.c_str(), 1);
                std::fprintf(stderr, "folder '%s'", GetTempFolder());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "folder '" + expected + "'")
            << temp.size();
}

TEST(DateTime, ConvertsBothWays)
{
    TDateTime epoch;
    epoch.FromFileTime(FILETIME_UNIX_EPOCH);
    EXPECT_EQ(std::vector<u16>({epoch.year, epoch.month, epoch.day, epoch.dayOfWeek}), std::vector<u16>({1970, 1, 1, 4}));
    EXPECT_EQ(epoch.ToFileTime(), FILETIME_UNIX_EPOCH);
    TDateTime leap = {2024, 2, 0, 29, 23, 59, 58, 999};
    TDateTime back;
    back.FromFileTime(leap.ToFileTime());
    EXPECT_EQ(std::vector<u16>({back.year, back.month, back.day, back.dayOfWeek, back.hour, back.second,
                                back.milliseconds}),
              std::vector<u16>({2024, 2, 29, 4, 23, 58, 999}));
    TDateTime next = {2024, 3, 0, 1, 0, 0, 0, 0};
    EXPECT_NEAR(leap.SecondsTo(next), 1.001, 1e-9);
    // A century is a leap year only every fourth: 29 February 2000 is a day, 1900's is not.
    for (const auto& [year, leapYear] : {std::pair{2023, false}, {2000, true}, {1900, false}})
    {
        const TDateTime day = {static_cast<u16>(year), 2, 0, 29, 0, 0, 0, 0};
        EXPECT_EQ(day.ToFileTime() != 0, leapYear) << year;
    }
    EXPECT_GT(GetLocalFileTime(), leap.ToFileTime());
}

TEST(DiskSpace, NeedsThreeCharacters)
{
    EXPECT_EQ(std::tuple(-1, -1, -2), std::tuple(GetDiskFreeBytes(nullptr), GetDiskFreeBytes(u"/t"), GetDiskFreeBytes(u"/no/such/volume")));
    EXPECT_GT(GetDiskFreeBytes(u"/tmp"), 0);
}

TEST(TextConversion, Windows1252BothWays)
{
    char16_t wide[16];
    EXPECT_EQ(MultiByteToWide(wide, 16, "\x80 \xe9\x9f", -1), 0u);
    EXPECT_EQ(std::u16string(wide), u"\u20ac \u00e9\u0178");
    EXPECT_EQ(MultiByteToWide(wide, 4, "four", -1), 1u);

    // Back again: a character Windows-1252 lacks is '?'.
    char narrow[16];
    EXPECT_EQ(WideToMultiByte(narrow, 16, u"\u20ac\u00e9\u4e00", -1), 0u);
    EXPECT_STREQ(narrow, "\x80\xe9?");
    // The clipboard takes a narrow text the same way.
    ClipboardSetTextA("\x80 caf\xe9");
    EXPECT_EQ(std::u16string(ClipboardGetText()), u"\u20ac caf\u00e9");
}

// A temporary file's time is set by its name; a name that leaves the path no room for its end is
// refused, never cut to another file's.
TEST(FileWriteTime, ANameThatFillsThePathIsRefused)
{
    const std::string temp = GetTempFolder();
    std::string longest = "time" + std::to_string(getpid());
    longest += std::string(255 - temp.size() - longest.size(), 'w');
    std::ofstream(temp + longest) << "x";
    const u64 before = GetFileWriteTime(1, longest.c_str());
    const u64 later = before + 20000000ull;
    EXPECT_EQ(SetFileWriteTime(longest.c_str(), later), 0u);
    EXPECT_EQ(SetFileWriteTime((longest + "w").c_str(), before), 2u);
    EXPECT_EQ(GetFileWriteTime(1, longest.c_str()), later);
    // A cache as old as its source is current; one a tick older or newer is not. The game's
    // data name their folders with backslashes.
    const std::string folder = "time" + std::to_string(getpid()) + "d";
    const std::string cache = folder + "\\c";
    std::filesystem::create_directory(temp + folder);
    std::ofstream(temp + folder + "/c") << "y";
    for (const auto& [time, order] : {std::pair{later, 0}, {later + 1, -1}, {later - 1, 1}})
    {
        SetFileWriteTime(cache.c_str(), time);
        EXPECT_EQ(CompareFileWriteTimes((temp + longest).c_str(), cache.c_str()), order) << time;
    }
    std::filesystem::remove_all(temp + folder);
    std::filesystem::remove(temp + longest);
}
