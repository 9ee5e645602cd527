#include "engine/localization/localization.h"
#include "engine/localization/localizationmethods.h"

#include "engine/system/command/variable.h"
#include "engine/system/managermanager.h"
#include "languageimage.h"
#include "scratchfolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{
std::u16string Text(const char* name, bool expand = false)
{
    char16_t buffer[256];
    return TLocalizationManager::Instance().GetText(buffer, 256, TName(name, true), expand);
}

class LocalizationTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // Languages stay for the life of the program: each test starts with none, unlocked.
        Localization().SetData(LOCALIZATION_BLOCK_NAMES, nullptr, 0);
        Localization().SetData(LOCALIZATION_BLOCK_TEXT, nullptr, 0);
        Localization().SetLocked(0);
        WriteFile(
            "data/english.language",
            LanguageImage(1001, "English", "eng",
                          {{"greeting", u"Hello $(player)"}, {"quit", u"Quit"}, {"only_english", u"Tea"}}));
        WriteFile(
            "data/deutsch.language",
            LanguageImage(1000, "Deutsch", "", {{"greeting", u"Hallo $(player)"}, {"quit", u"Beenden"}}));
    }

    static TLocalizationManager& Localization() { return TLocalizationManager::Instance(); }
    static u32 Select(const char* language) { return Localization().SetLanguage(TName(language, true)); }
    const char* Current() const { return Localization().GetCurrentLanguageName().GetText(); }
};
} // namespace

TEST_F(LocalizationTest, TextsFallBackToTheNamesOwnTextShowIdsOrExpandOnRequest)
{
    EXPECT_EQ(Text("quit"), u"quit"); // no language yet
    EXPECT_FALSE(Localization().HasText(TName("quit")));
    Select("english");
    EXPECT_EQ((std::vector<std::u16string>{Text("quit"), Text("untranslated")}),
              (std::vector<std::u16string>{u"Quit", u"untranslated"}));
    EXPECT_EQ((std::vector<bool>{Localization().HasText(TName("quit")),
                                 Localization().HasText(TName("untranslated"))}),
              (std::vector<bool>{true, false}));
    Select("deutsch");
    EXPECT_EQ((std::vector<std::u16string>{Text("quit"), Text("only_english")}),
              (std::vector<std::u16string>{u"Beenden", u"only_english"}));

    char16_t buffer[4];
    TName unregistered;
    unregistered.SetId(0x12345678);
    EXPECT_EQ(std::u16string(Localization().GetText(buffer, 4, unregistered, false)), u"");
    // Cut at the caller's capacity.
    EXPECT_EQ(std::u16string(Localization().GetText(buffer, 4, TName("quit"), false)), u"Bee");
    // The show-id mode answers the identifiers; references expand on request.
    Select("english");
    TVariable* showId = TCommandManager::Instance().FindVariable(MakeCommandName("localization_showid", false));
    ASSERT_NE(showId, nullptr);
    showId->SetInt(1);
    EXPECT_EQ(Text("quit"), u"quit");
    showId->SetInt(0);
    EXPECT_EQ(Text("quit"), u"Quit");
    TCommandManager::Instance().SetEnvironment(TName("player", true), TName("Ada", true));
    EXPECT_EQ((std::vector<std::u16string>{Text("greeting", true), Text("greeting", false)}),
              (std::vector<std::u16string>{u"Hello Ada", u"Hello $(player)"}));
    EXPECT_EQ(std::u16string(Localization().GetTextTemp(TName("greeting"), true)), u"Hello Ada");
}

TEST_F(LocalizationTest, ADamagedFileLeavesTheLanguageAsItWas)
{
    Select("english");
    std::string image = LanguageImage(1001, "Broken", "brk", {{"quit", u"x"}});
    image[8 + 72] = 99; // more entries than the file holds
    WriteFile("data/broken.language", image);
    WriteFile("data/future.language", LanguageImage(1002, "Future", "fut", {}));
    WriteFile("data/garbage.language", "garbage");

    EXPECT_EQ((std::vector<u32>{Select("broken"), Select("future"), Select("garbage")}),
              (std::vector<u32>{1, 1, 1}));
    EXPECT_STREQ(Current(), "English");
    EXPECT_EQ(Localization().GetLanguageCount(), 1);
    EXPECT_EQ(Localization().LoadLanguageFile("future"), LANGUAGE_BAD_VERSION);
    EXPECT_TRUE(Logged("TLanguageFile::Parse(): error: 'data/broken.language'"));

    // The largest file read (its texts all NULs), and one byte more.
    std::string huge = LanguageImage(1001, "Huge", "hug", {{"quit", u""}});
    const u32 block = LANGUAGE_FILE_MAX_SIZE - static_cast<u32>(huge.size()) + 2;
    std::memcpy(huge.data() + 8 + 76, &block, 4);
    WriteFile("data/huge.language", huge);
    std::filesystem::resize_file(m_Path + "/data/huge.language", LANGUAGE_FILE_MAX_SIZE + 1);
    EXPECT_EQ(Localization().LoadLanguageFile("huge"), LANGUAGE_DAMAGED);
    std::filesystem::resize_file(m_Path + "/data/huge.language", LANGUAGE_FILE_MAX_SIZE);
    EXPECT_EQ(Select("huge"), 0u);
    EXPECT_STREQ(Current(), "Huge");
}

TEST_F(LocalizationTest, NoMoreThanSixteenLanguages)
{
    for (int i = 0; i < 17; ++i)
        WriteFile("data/lang" + std::to_string(i) + ".language",
                  LanguageImage(1001, "Lang" + std::to_string(i), "l" + std::to_string(i), {}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Select(("lang" + std::to_string(i)).c_str()), 0u) << i;
    EXPECT_EQ(Select("lang16"), 1u);
    EXPECT_EQ(Localization().LoadLanguageFile("lang16"), LANGUAGE_BAD_MAGIC);
    EXPECT_STREQ(Current(), "Lang15");
}

TEST_F(LocalizationTest, Commands)
{
    WriteFile("data/englisch.language", LanguageImage(1001, "Englisch", "ens", {}));
    TCommandManager& commands = TCommandManager::Instance();
    // A name in capitals finds its lower-case file; the list shows what the lines before it loaded.
    // A file of the older version names no code: its name's first three letters, lower case.
    commands.ExecuteText("language ENGLISH;language deutsch;language.list D;language englisch;language.list "
                         "Engl;language DEU");
    EXPECT_STREQ(Current(), "Deutsch");
    EXPECT_EQ(m_Printed.lines,
              (std::vector<std::string>{"   Deutsch (deu)", "   English (eng)", "   Englisch (ens)"}));
    m_Printed.lines.clear();
    commands.ExecuteText("language.list engl");
    EXPECT_TRUE(m_Printed.lines.empty());

    commands.ExecuteText("language klingon");
    ASSERT_EQ(m_Printed.lines.size(), 1u);
    EXPECT_NE(m_Printed.lines[0].find("'klingon': undeclared language"), std::string::npos);

    TCompletionList candidates, descriptions;
    commands.Complete("language ", candidates, descriptions);
    // Each language by its name and by its file.
    std::vector<std::string> offered;
    for (i32 i = 0; i < candidates.GetCount(); ++i)
        offered.push_back(candidates[i].aText);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"language Deutsch ", "language Englisch ", "language English ",
                                                 "language deutsch ", "language englisch ", "language english "}));

    // A second word locks the language: later commands are ignored.
    commands.ExecuteText("language english lock;language deutsch");
    EXPECT_STREQ(Current(), "English");
    m_Printed.lines.clear();
    commands.ExecuteText("language.list");
    EXPECT_TRUE(m_Printed.lines.empty());
}

// Each change is told once to each listener, with the language it leaves; a removed listener
// hears nothing, and the sixty-fifth is refused with a line.
TEST_F(LocalizationTest, ListenersHearEachChangeOnceWithTheLanguageItLeaves)
{
    struct TRecorder : TLocalizationMethods
    {
        void OnLanguageChange(int previous) override { heard.push_back(previous); }
        std::vector<int> heard;
    };
    std::vector<TRecorder> recorders(LOCALIZATION_LISTENER_COUNT + 1);
    // Listeners come in while the managers initialise.
    g_ManagerManager.Initialize();
    for (TRecorder& recorder : recorders)
        Localization().AddMethod(&recorder);
    EXPECT_TRUE(Logged("TLocalizationManager::AddMethod(): error: too many listeners (max 64)"));
    Localization().AddMethod(&recorders[0]);
    Localization().RemoveMethod(&recorders[1]);
    Select("english");
    Select("deutsch");
    for (size_t i : {size_t{0}, size_t{2}, recorders.size() - 2})
        EXPECT_EQ(recorders[i].heard, (std::vector<int>{-1, 0})) << i;
    EXPECT_TRUE(recorders[1].heard.empty() && recorders.back().heard.empty());
    for (TRecorder& recorder : recorders)
        Localization().RemoveMethod(&recorder);
}

TEST_F(LocalizationTest, ClusterDataBlocks)
{
    TLocalizationManager& manager = Localization();
    const u32 names[2] = {TName("French", true).GetId(), TName("Italian", true).GetId()};
    const u32 codes[2] = {TName("fra", true).GetId(), TName("ita", true).GetId()};
    const char16_t text[] = u"Quitter\0Esci\0Rien";
    // Unsorted entries, and one that points past the shared block.
    const TLanguageEntry french[3] = {{TName("quit", true).GetId(), 0},
                                      {TName("nothing", true).GetId(), 99},
                                      {TName("a", true).GetId(), 13}};
    const TLanguageEntry italian[1] = {{TName("quit").GetId(), 8}};
    manager.SetData(0, names, sizeof names);
    manager.SetData(1, codes, sizeof codes);
    manager.SetData(2, text, sizeof text);
    manager.SetData(3, french, sizeof french);
    manager.SetData(4, italian, sizeof italian);
    EXPECT_EQ(manager.GetCurrentLanguage(), 0);

    EXPECT_EQ((std::vector<std::u16string>{Text("quit"), Text("a"), Text("nothing")}),
              (std::vector<std::u16string>{u"Quitter", u"Rien", u"nothing"}));
    // Each block goes back as it came, for the next save: 4 bytes a name and a code, 2 a text
    // character, 8 an entry.
    EXPECT_EQ(manager.GetDataSize(), 4 * (2 + 2) + static_cast<i32>(sizeof text) + 8 * (3 + 1));
    void* data = nullptr;
    i32 size = 0;
    manager.GetData(1, data, size);
    ASSERT_EQ(size, static_cast<i32>(sizeof codes));
    EXPECT_EQ(std::memcmp(data, codes, sizeof codes), 0);
    // A text the block's end cuts stops there.
    manager.SetData(2, text, static_cast<i32>(sizeof text) - 6);
    EXPECT_EQ(Text("a"), u"Ri");
    manager.SetData(2, text, sizeof text);
    EXPECT_EQ(Select("ITA"), 0u);
    EXPECT_EQ(Text("quit"), u"Esci");
    // An empty codes block keeps the codes; a shorter one no longer names what it dropped.
    manager.SetData(1, nullptr, 0);
    EXPECT_EQ(Select("fra"), 0u);
    manager.SetData(1, codes, sizeof codes[0]);
    EXPECT_NE(Select("ita"), 0u);
    EXPECT_EQ(manager.GetCurrentLanguage(), 0);
    manager.SetData(1, codes, sizeof codes);
    EXPECT_EQ(Select("ITA"), 0u);

    // The shared text goes with the unloaded image.
    manager.OnClusterUnload();
    EXPECT_EQ(Text("quit"), u"quit");
    // A names block keeps the current language while it still names it, else takes the first.
    manager.SetData(0, names, sizeof names);
    EXPECT_EQ(manager.GetCurrentLanguage(), 1);
    manager.SetData(0, names, sizeof names[0]);
    EXPECT_EQ(manager.GetCurrentLanguage(), 0);

    // A block past the last language's entries is no block: nothing changes.
    manager.SetData(0, names, sizeof names);
    EXPECT_EQ(manager.SetData(LOCALIZATION_BLOCK_COUNT, french, sizeof french), 0);
    EXPECT_EQ(manager.GetDataSize(), 4 * (2 + 2) + 8 * (3 + 1));

    // More than sixteen names are cut; an empty block 0 leaves no language.
    u32 many[20] = {};
    manager.SetData(0, many, sizeof many);
    EXPECT_EQ(manager.GetLanguageCount(), 16);
    manager.SetData(0, nullptr, 0);
    EXPECT_EQ(manager.GetLanguageCount(), 0);
    EXPECT_EQ(manager.GetCurrentLanguage(), -1);
}
