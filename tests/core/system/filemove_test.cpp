// Moving, copying and deleting files and moving folders, the disk-space query's test hook, and the
// file search and the folder list used twice.
#include "core/system/directorylist.h"
#include "core/system/findfile.h"
#include "core/system/platform.h"

#include "testdirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <tuple>

namespace
{
size_t EntryCount(const std::string& folder)
{
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}
} // namespace

TEST(FileMove, ReplacesTheDestinationAndRefusesFolders)
{
    TTestDirectory directory;
    directory.WriteFile("a.profile", "new");
    directory.WriteFile("b.profile", "old");
    const std::string base = directory.Path();
    EXPECT_EQ(__FileMove(Wide(base + "/a.profile").c_str(), Wide(base + "/b.profile").c_str()), 0u);
    EXPECT_FALSE(std::filesystem::exists(base + "/a.profile"));
    EXPECT_EQ(directory.ReadFile("b.profile"), "new");

    // Missing sources and folders are refused; a folder in the way is not replaced.
    EXPECT_EQ(__FileMove(Wide(base + "/a.profile").c_str(), Wide(base + "/c").c_str()), 1u);
    std::filesystem::create_directories(base + "/folder/inside");
    EXPECT_EQ(__FileMove(Wide(base + "/folder").c_str(), Wide(base + "/moved").c_str()), 1u);
    EXPECT_EQ(__FileMove(Wide(base + "/b.profile").c_str(), Wide(base + "/folder").c_str()), 1u);
    EXPECT_EQ(directory.ReadFile("b.profile"), "new");
    EXPECT_TRUE(std::filesystem::is_directory(base + "/folder/inside"));
}

TEST(FileCopy, ReplacesTheDestinationWholeOrNotAtAll)
{
    TTestDirectory directory;
    const std::string base = directory.Path();
    directory.WriteFile("saves/200906151230011234.save", std::string(70000, 's'));
    directory.WriteFile("saves/128895012300010000.save", "older copy");
    const std::u16string from = Wide(base + "/saves/200906151230011234.save");
    const std::u16string to = Wide(base + "/saves/128895012300010000.save");
    const size_t descriptors = EntryCount("/proc/self/fd");
    EXPECT_EQ(__FileCopy(from.c_str(), to.c_str()), 0u);
    EXPECT_EQ(directory.ReadFile("saves/128895012300010000.save"), std::string(70000, 's'));
    EXPECT_EQ(std::tuple(size_t{2}, descriptors), std::tuple(EntryCount(base + "/saves"), EntryCount("/proc/self/fd")));

    // A missing source or a folder copies nothing; nor does a missing destination folder, which
    // keeps no descriptor open.
    EXPECT_EQ(__FileCopy(Wide(base + "/saves/missing.save").c_str(), to.c_str()), 1u);
    EXPECT_EQ(__FileCopy(Wide(base + "/saves").c_str(), to.c_str()), 1u);
    EXPECT_EQ(__FileCopy(from.c_str(), Wide(base + "/none/a.save").c_str()), 1u);
    EXPECT_EQ(EntryCount("/proc/self/fd"), descriptors);
    // A write failing part-way (the file-size limit) leaves no piece of the copy behind.
    directory.WriteFile("saves/129000000000000000.save", "kept");
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small = {1000, limit.rlim_max};
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const u32 cut = __FileCopy(from.c_str(), Wide(base + "/saves/129000000000000000.save").c_str());
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(std::tuple(1u, std::string("kept"), size_t{3}),
              std::tuple(cut, directory.ReadFile("saves/129000000000000000.save"), EntryCount(base + "/saves")));
}

TEST(DirectoryMove, RenamesAFolderWithItsContentUnlessTheDestinationExists)
{
    TTestDirectory directory;
    const std::string base = directory.Path();
    directory.WriteFile("alice/alice.profile", "profile");
    directory.WriteFile("alice/128895012300010000.save", "game");
    // Written the Windows way, as the profile folders are named.
    EXPECT_EQ(__DirectoryMove(Wide(base + "\\alice").c_str(), Wide(base + "\\bob").c_str()), 0u);
    EXPECT_FALSE(std::filesystem::exists(base + "/alice"));
    EXPECT_EQ(directory.ReadFile("bob/alice.profile") + directory.ReadFile("bob/128895012300010000.save"), "profilegame");

    // An existing destination, even an empty folder, is never replaced; files are no folders.
    std::filesystem::create_directories(base + "/carol");
    EXPECT_EQ(__DirectoryMove(Wide(base + "/bob").c_str(), Wide(base + "/carol").c_str()), 1u);
    EXPECT_EQ(directory.ReadFile("bob/alice.profile"), "profile");
    EXPECT_EQ(__DirectoryMove(Wide(base + "/bob/alice.profile").c_str(), Wide(base + "/dave").c_str()), 1u);
    EXPECT_EQ(__DirectoryMove(Wide(base + "/missing").c_str(), Wide(base + "/dave").c_str()), 1u);
    EXPECT_FALSE(std::filesystem::exists(base + "/dave"));
}

// A search object used again: a names-only search tells no size or attributes of the search
// before.
TEST(FindFile, ANamesOnlySearchAfterAFullOneTellsNoSizeOrAttributes)
{
    TTestDirectory directory;
    directory.WriteFile("saves/a.save", "ten bytes!");
    std::filesystem::permissions(directory.Path() + "/saves/a.save", std::filesystem::perms::owner_read);
    const std::u16string pattern = Wide(directory.Path() + "/saves/*.save");
    TFindFile find;
    for (const auto& [namesOnly, size, attributes] :
         {std::tuple{false, 10u, FILE_ATTRIBUTE_BIT_READONLY}, {true, 0u, 0u}, {false, 10u, FILE_ATTRIBUTE_BIT_READONLY}})
    {
        ASSERT_EQ(find.First(pattern.c_str(), namesOnly), 0u) << namesOnly;
        EXPECT_EQ(std::u16string(find.GetName()), u"a.save");
        EXPECT_EQ(find.GetSize(), size) << namesOnly;
        EXPECT_EQ(find.GetAttributes(), static_cast<u32>(attributes)) << namesOnly;
    }
    EXPECT_EQ(find.Next(), 1u);
    // Letters match in either case, to both ends of the alphabet.
    directory.WriteFile("zone/az.save", "");
    for (const char* pattern : {"/zone/AZ.SAVE", "/zone/A?.sav*", "/zone/*Z.save"})
    {
        ASSERT_EQ(find.First(Wide(directory.Path() + pattern).c_str(), true), 0u) << pattern;
        EXPECT_EQ(std::u16string(find.GetName()), u"az.save");
    }
    // A "*" that matched too little starts its pattern again: "acb" does not end in "ab".
    directory.WriteFile("zone/acb.save", "");
    EXPECT_EQ(find.First(Wide(directory.Path() + "/zone/*ab.save").c_str(), true), 1u);
}

// A list scanned again holds the second pattern's files alone.
TEST(DirectoryList, ASecondScanReplacesTheFirstsFiles)
{
    TTestDirectory directory;
    directory.WriteFile("saves/a.save", "a");
    directory.WriteFile("saves/b.txt", "b");
    TDirectoryList list((directory.Path() + "/saves/*.save").c_str());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list[0].path, "a.save");
    list.Scan((directory.Path() + "/saves/*.txt").c_str());
    ASSERT_EQ(std::tuple(1, true), std::tuple(list.GetCount(), list.IsFound()));
    EXPECT_STREQ(list[0].path, "b.txt");
    list.Scan((directory.Path() + "/saves/*.none").c_str());
    EXPECT_EQ(std::tuple(0, false), std::tuple(list.GetCount(), list.IsFound()));
    // The working folder's repositories, those of its folders named from there.
    directory.WriteFile("top.data", "t");
    directory.WriteFile("levels/airport.data", "a");
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(directory.Path());
    list.Scan("*.data");
    std::filesystem::current_path(working);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::string(list[0].path) + " " + list[1].path, "top.data levels/airport.data");
}

// What a loader asks of a path (Windows separators too): there, a plain file, its first bytes;
// a file made read-only and writable again, then deleted once.
TEST(FileQueries, AnswerForFilesFoldersAndMissingPaths)
{
    TTestDirectory directory;
    directory.WriteFile("data/head.bin", "0123456789");
    const std::string base = directory.Path(), file = base + "/data/head.bin";
    for (const auto& [path, exists, regular] : {std::tuple{base + "\\data\\head.bin", 1u, true},
                                                {base + "/data", 1u, false}, {base + "/none", 0u, false}})
        EXPECT_EQ(std::tuple(exists, regular), std::tuple(FileExists(path.c_str()), IsRegularFile(path.c_str()))) << path;
    char head[16] = {};
    EXPECT_EQ((std::vector<i32>{-1, 10, 4}), (std::vector<i32>{ReadFileHead(Wide(base + "/none").c_str(), head, 4),
                                                             ReadFileHead(Wide(file).c_str(), head, 16),
                                                             ReadFileHead(Wide(file).c_str(), head + 10, 4)}));
    EXPECT_EQ(std::string(head, 14), "01234567890123");
    std::vector<u32> answers;
    for (const u32 bits : {FILE_ATTRIBUTE_BIT_READONLY, 0u})
    {
        answers.push_back(SetFileAttributeBits(bits, Wide(file).c_str()));
        answers.push_back(GetFileAttributeBits(Wide(file).c_str()) & FILE_ATTRIBUTE_BIT_READONLY);
    }
    answers.push_back(SetFileAttributeBits(0, Wide(base + "/none").c_str()));
    answers.push_back(__FileDelete(Wide(file).c_str()));
    answers.push_back(__FileDelete(Wide(file).c_str()));
    EXPECT_EQ(answers, (std::vector<u32>{0, FILE_ATTRIBUTE_BIT_READONLY, 0, 0, 1, 0, 1}));
}
