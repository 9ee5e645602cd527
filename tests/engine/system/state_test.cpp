/*
 * Tests the state manager's saving and loading, both of in-memory images through _Save and _Load
 * and of save files through SaveToFile, LoadFromFile and the state console commands. The fixture
 * finalizes the manager, points saves at the folder "save" and names "airport" as the current
 * repository, with no repository switch pending. StateRollbackTest registers three record objects
 * and works out from their records where each chunk's marker lies in an image. It damages single
 * markers or cuts the image to check that a refused load leaves every object's running state.
 * TNotingCheck records each call of the caller's whole-image check, so the tests can assert where
 * in the stream it was asked and whether the passes had been read by then.
 */
#include "command/commandfixture.h"
#include "core/stream/memorystream.h"
#include "engine/system/managermanager.h"
#include "engine/system/resourcemanager.h"
#include "engine/system/statemanager.h"
#include "teststate.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
class StateTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // Both SetUp and TearDown finalize, so each test's RegisterStateObject calls are made
        // between two finalizations of the manager.
        g_pStateManager->FinalizeManager();
        g_pStateManager->SetSaveDirectory("save");
        g_pResourceManager->m_CurrentRepository = TName("airport", true);
        // An empty pending repository means no switch has been asked for; several tests assert it
        // stays empty after a refused load.
        g_pResourceManager->m_PendingRepository = "";
    }
    void TearDown() override
    {
        g_pStateManager->FinalizeManager();
        g_pResourceManager->m_CurrentRepository.Clear();
        g_pResourceManager->m_PendingRepository = "";
        CommandTest::TearDown();
    }

    std::vector<u8> Image(TMemoryStream& stream)
    {
        // Copies GetSize bytes starting at GetData, so the image can be altered or cut without
        // touching the stream.
        return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize());
    }

    // The image is taken by value because the stream is attached to this vector's buffer, which
    // must live until _Load returns; the stream's name "image" is what GetPendingState reports
    // when a load waits for its repository.
    i32 LoadImage(std::vector<u8> image, TStateLoadCheck* check = nullptr)
    {
        TMemoryStream stream;
        stream.Open(TName("image", true), STREAM_READ);
        stream.Attach(image.data(), static_cast<i32>(image.size()));
        return g_pStateManager->_Load(stream, check);
    }
};
} // namespace

// The header names the repository cut to 31 characters; an image the program did not write, or
// of another version, is refused, and so is one an object fails to load.
TEST_F(StateTest, LoadTakesItsOwnImagesAndRefusesForeignOnes)
{
    g_pResourceManager->m_CurrentRepository = TName("a_repository_name_of_forty_characters_xx", true);
    TTestStateObject a(9, {2, 0, 0, 0, 0});
    g_pStateManager->RegisterStateObject(&a);
    TMemoryStream stream;
    ASSERT_EQ(g_pStateManager->_Save(stream), STATE_DONE);
    const std::vector<u8> image = Image(stream);
    // The repository name starts at byte 8 of the header; the 40-character name comes back as a
    // 31-character string, so it was cut and terminated.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(image.data() + 8)), 31u);
    // Long names match themselves: no switch is asked for.
    EXPECT_EQ(LoadImage(image), STATE_DONE);
    EXPECT_STREQ(g_pResourceManager->m_PendingRepository.GetText(), "");
    EXPECT_EQ(a.m_aLoadedPass.size(), 5u);

    std::vector<u8> foreign = image;
    foreign[0] = 'X';
    // A changed first byte and an image of only 20 bytes, shorter than the header's name field
    // alone (byte 8 plus 32), are both refused as bad magic.
    EXPECT_EQ(LoadImage(foreign), STATE_BAD_MAGIC);
    EXPECT_EQ(LoadImage(std::vector<u8>(image.begin(), image.begin() + 20)), STATE_BAD_MAGIC);
    std::vector<u8> older = image;
    // Byte 4 holds the version, so any other value there gives STATE_BAD_VERSION.
    older[4] = 102;
    EXPECT_EQ(LoadImage(older), STATE_BAD_VERSION);
    // Damaged markers: StateRollbackTest.
    a.m_nFailPass = 0;
    EXPECT_EQ(LoadImage(image), STATE_OBJECT_FAILED);
    EXPECT_EQ(g_ManagerManager.GetTrackStep(), 1000u);
}

TEST_F(StateTest, ASaveNamingARepositoryThatIsNoFileIsRefusedWithoutASwitch)
{
    TTestStateObject a(3, {1, 1, 1, 1, 1});
    g_pStateManager->RegisterStateObject(&a);
    Manager().ExecuteText("state.save one");
    // The image still names "airport", which now differs from the current repository, and no file
    // of that name exists under the test folder.
    g_pResourceManager->m_CurrentRepository = TName("harbour", true);
    m_Listener.lines.clear();
    Manager().ExecuteText("state.load one");
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "^Ierror: unable to load 'one': the level it names cannot be found");
    EXPECT_STREQ(g_pResourceManager->m_PendingRepository.GetText(), "");
    EXPECT_TRUE(a.m_aLoadedPass.empty());

    // A folder of that name is no level either.
    std::filesystem::create_directory(m_Path + "/airport");
    // A directory named "airport" counts as no repository, and still no switch is left pending.
    EXPECT_EQ(g_pStateManager->LoadFromFile("save/one.save"), STATE_NO_REPOSITORY);
    EXPECT_STREQ(g_pResourceManager->m_PendingRepository.GetText(), "");
}

TEST_F(StateTest, SaveFilesAreCompressedAndAFailedSaveKeepsThePreviousOne)
{
    TTestStateObject a(5, {10, 20, 0, 0, 3});
    g_pStateManager->RegisterStateObject(&a);
    // The file is checked to start with "INDA", the image's own header, and no ".comp" file is
    // left beside it after a save.
    ASSERT_EQ(g_pStateManager->SaveToFile("first"), STATE_DONE);
    const std::string saved = ReadFile("save/first.save");
    EXPECT_EQ(saved.substr(0, 4), "INDA");
    EXPECT_FALSE(std::filesystem::exists(m_Path + "/save/first.save.comp"));

    // The player who typed the save is told it failed.
    a.m_nFailPass = 1;
    m_Listener.lines.clear();
    Manager().ExecuteText("state.save first");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("error: unable to save 'first': "), std::string::npos) << Texts()[0];
    EXPECT_EQ(ReadFile("save/first.save"), saved);
    EXPECT_FALSE(std::filesystem::exists(m_Path + "/save/first.save.comp"));

    // A value of -1 turns failing off, and no mismatches means each pass loaded what was saved.
    a.m_nFailPass = -1;
    EXPECT_EQ(g_pStateManager->LoadFromFile("save/first.save"), STATE_DONE);
    EXPECT_EQ(a.m_nMismatches, 0);
    EXPECT_EQ(g_pStateManager->LoadFromFile("save/none.save"), STATE_CANNOT_OPEN);
}

TEST_F(StateTest, DamagedFilesAreRefusedBeforeAnyObjectLoads)
{
    TTestStateObject a(5, {64, 0, 0, 0, 0});
    g_pStateManager->RegisterStateObject(&a);
    ASSERT_EQ(g_pStateManager->SaveToFile("slot"), STATE_DONE);
    std::string saved = ReadFile("save/slot.save");
    // One file is cut by 5 bytes, one has a byte past the middle flipped, and one is plain text:
    // each must be refused while the object has loaded nothing.
    WriteFile("save/cut.save", saved.substr(0, saved.size() - 5));
    saved[saved.size() / 2 + 8] ^= 0x55;
    WriteFile("save/flipped.save", saved);
    WriteFile("save/foreign.save", "plain text, no image at all");
    a.m_aLoadedPass.clear();
    for (const char* name : {"cut", "flipped", "foreign"})
    {
        m_Listener.lines.clear();
        Manager().ExecuteText((std::string("state.load ") + name).c_str());
        EXPECT_NE(Texts().back().find(std::string("unable to load '") + name + "': "), std::string::npos) << name;
    }
    EXPECT_TRUE(a.m_aLoadedPass.empty());
}

TEST_F(StateTest, CommandsSaveLoadAndFindTheLatest)
{
    TTestStateObject a(5, {4, 0, 0, 0, 0});
    g_pStateManager->RegisterStateObject(&a);
    Manager().ExecuteText("state.loadlast");
    EXPECT_NE(Texts().back().find("unable to load"), std::string::npos);
    // The folder is the player root's: environment values expand.
    Manager().SetEnvironment(TName("statetestfolder", true), TName("saves", true));
    // "$(statetestfolder)2" expands to "saves2", which becomes the save folder.
    Manager().ExecuteText("set save.directory \"$(statetestfolder)2\"");
    EXPECT_STREQ(g_pStateManager->GetSaveDirectory(), "saves2");
    Manager().ExecuteText("state.save one");
    ASSERT_TRUE(std::filesystem::exists(m_Path + "/saves2/one.save"));
    Manager().ExecuteText("state.loadlast");
    EXPECT_EQ(a.m_aLoadedPass.size(), 5u);
    // The console completes a load with the saves of the folder whose names begin as typed, each
    // with its (empty) description.
    Manager().ExecuteText("state.save other");
    WriteFile("saves2/notes.txt", "not a save");
    const struct
    {
        const char* typed;
        std::vector<std::string> names;
    } completions[] = {{"state.load ", {"state.load one ", "state.load other "}},
                       {"state.load on", {"state.load one "}},
                       {"state.load x", {}}};
    for (const auto& c : completions)
    {
        TCompletionList candidates, descriptions;
        // The file notes.txt is not offered, and each offered name ends with a blank.
        Manager().Complete(c.typed, candidates, descriptions);
        std::vector<std::string> names;
        for (i32 i = 0; i < candidates.GetCount(); ++i)
            names.push_back(candidates[i].aText);
        EXPECT_EQ(names, c.names) << c.typed;
        EXPECT_EQ(descriptions.GetCount(), candidates.GetCount()) << c.typed;
    }

    // Saves stay inside the save folder: folders below it are made, and loaded from.
    for (const char* name : {"campaign/day1", "campaign\\day2", "a/b/c"})
    {
        m_Listener.lines.clear();
        // A backslash acts as a folder separator: "campaign\\day2" ends up as campaign/day2.save.
        Manager().ExecuteText((std::string("state.save \"") + name + "\"").c_str());
        EXPECT_TRUE(m_Listener.lines.empty()) << name << ": " << Texts().back();
    }
    for (const char* made : {"campaign/day1", "campaign/day2", "a/b/c"})
        EXPECT_TRUE(std::filesystem::exists(m_Path + "/saves2/" + made + ".save")) << made;
    a.m_aLoadedPass.clear();
    Manager().ExecuteText("state.load \"campaign/day1\"");
    EXPECT_EQ(a.m_aLoadedPass.size(), 5u);
    // No hidden ".save", no way out of the folder, no empty part.
    for (const char* name : {"", "../escaped", "campaign/../../escaped", "..", "/tmp/escaped", "\\escaped",
                             "campaign//day3", "campaign/", "campaign\\"})
        for (const char* command : {"state.save", "state.load"})
        {
            m_Listener.lines.clear();
            Manager().ExecuteText((std::string(command) + " \"" + name + "\"").c_str());
            // Each refused name gets the same single error from both commands, and no file is
            // made; the loop below checks that for the paths these names would reach.
            EXPECT_EQ(Texts(), std::vector<std::string>{"^Ierror: '" + std::string(name) +
                                                        "' is no save name (folders below the save folder only)"})
                << command << " " << name;
        }
    for (const std::string& refused :
         {m_Path + "/saves2/.save", m_Path + "/escaped.save", std::string("/tmp/escaped.save"),
          m_Path + "/saves2/campaign/day3.save"})
        EXPECT_FALSE(std::filesystem::exists(refused)) << refused;
}

namespace
{
// Three objects of different sizes, each writing in some passes and nothing in others.
class StateRollbackTest : public StateTest
{
protected:
    using TRecords = std::vector<std::vector<std::vector<u8>>>;

    void SetUp() override
    {
        StateTest::SetUp();
        // Objects are registered in array order, which is their order inside each pass of the
        // image.
        for (TTestRecordState& object : m_aObject)
            g_pStateManager->RegisterStateObject(&object);
    }

    TRecords Records() const
    {
        TRecords records;
        for (const TTestRecordState& object : m_aObject)
            records.push_back(object.m_aRecord);
        return records;
    }

    void Fill(u8 seed)
    {
        for (TTestRecordState& object : m_aObject)
            object.Fill(seed);
    }

    // The image of the objects as m_Saved, then the objects changed into m_Running: the state a
    // refused load must keep.
    std::vector<u8> SaveThenChange()
    {
        // Seeds 1 and 2 give two different sets of records: m_Saved is what the image holds, and
        // m_Running is what a refused load must leave in place.
        Fill(1);
        m_Saved = Records();
        TMemoryStream stream;
        EXPECT_EQ(g_pStateManager->_Save(stream), STATE_DONE);
        Fill(2);
        m_Running = Records();
        return Image(stream);
    }

    // Where each chunk's marker lies, in image order.
    std::vector<size_t> MarkerOffsets() const
    {
        std::vector<size_t> offsets;
        // Each non-empty record is followed by a 4-byte marker. With the sizes given to the
        // constructors and H as the header size, pass 0 puts object 0's 4 bytes before a marker at
        // H+4 and object 2's 1 byte before a marker at H+9. The five passes hold 2, 2, 3, 1 and 2
        // non-empty records, 10 markers in all.
        size_t offset = sizeof(TStateHeader);
        for (u32 pass = 0; pass < STATE_PASS_COUNT; ++pass)
            for (const TTestRecordState& object : m_aObject)
                if (!object.m_aRecord[pass].empty())
                {
                    offset += object.m_aRecord[pass].size();
                    offsets.push_back(offset);
                    offset += 4;
                }
        return offsets;
    }

    TTestRecordState m_aObject[3] = {TTestRecordState({4, 0, 3, 0, 2}), TTestRecordState({0, 5, 2, 0, 0}),
                                     TTestRecordState({1, 1, 1, 1, 1})};
    TRecords m_Saved;
    TRecords m_Running;
};
} // namespace

TEST_F(StateRollbackTest, AnImageRefusedPartWayLeavesEveryObjectAsItWas)
{
    const std::vector<u8> image = SaveThenChange();
    const std::vector<size_t> markers = MarkerOffsets();
    ASSERT_EQ(markers.size(), 10u);
    u32 lastMarker;
    std::memcpy(&lastMarker, image.data() + markers.back(), 4);
    // The marker's value is its own offset in the image.
    ASSERT_EQ(lastMarker, markers.back());

    // Every chunk after the first: the objects before it have loaded theirs by then.
    for (size_t chunk = 1; chunk < markers.size(); ++chunk)
    {
        std::vector<u8> damaged = image;
        // Flipping one bit of a marker from chunk 1 on means that objects earlier in the image
        // have already taken their data when the damage is found, so matching m_Running shows that
        // their data was rolled back.
        damaged[markers[chunk]] ^= 0x01;
        EXPECT_EQ(LoadImage(damaged), STATE_BAD_MARKER) << chunk;
        EXPECT_EQ(Records(), m_Running) << chunk;
    }
    // Cut inside the last chunk: its object reads short and its marker is missing.
    EXPECT_EQ(LoadImage(std::vector<u8>(image.begin(), image.begin() + markers.back())), STATE_BAD_MARKER);
    EXPECT_EQ(Records(), m_Running);

    // An object refusing its data in pass 3, after every object has loaded passes 0 to 2.
    m_aObject[2].m_nFailLoadPass = 3;
    EXPECT_EQ(LoadImage(image), STATE_OBJECT_FAILED);
    EXPECT_EQ(Records(), m_Running);

    EXPECT_EQ(LoadImage(image), STATE_DONE);
    EXPECT_EQ(Records(), m_Saved);
}

namespace
{
// A caller's check of the rest of an image: notes where it found the stream, answers as set.
class TNotingCheck : public TStateLoadCheck
{
public:
    // Records the stream position and whether the passes had been read, then answers with
    // m_bWhole.
    bool IsWhole(TStream& stream, bool passesRead) override
    {
        m_aCall.emplace_back(stream.GetPosition(), passesRead);
        return m_bWhole;
    }
    bool m_bWhole = true;
    std::vector<std::pair<i32, bool>> m_aCall;
};
using TChecks = std::vector<std::pair<i32, bool>>;
} // namespace

TEST_F(StateRollbackTest, TheCallersCheckAfterThePassesDecidesWhetherTheLoadIsKept)
{
    const std::vector<u8> image = SaveThenChange();
    const i32 end = static_cast<i32>(image.size());
    TNotingCheck check;
    check.m_bWhole = false;
    EXPECT_EQ(LoadImage(image, &check), STATE_NOT_WHOLE);
    EXPECT_EQ(Records(), m_Running);
    // The check is called once, at the image's end and after the passes; answering false undoes
    // the whole load.
    EXPECT_EQ(check.m_aCall, (TChecks{{end, true}}));

    // A load refused part-way is undone without asking.
    std::vector<u8> damaged = image;
    damaged[MarkerOffsets()[3]] ^= 0x01;
    EXPECT_EQ(LoadImage(damaged, &check), STATE_BAD_MARKER);
    // A load refused at a marker never reaches the check, so the call count stays at 1.
    EXPECT_EQ(check.m_aCall.size(), 1u);

    check.m_bWhole = true;
    EXPECT_EQ(LoadImage(image, &check), STATE_DONE);
    EXPECT_EQ(Records(), m_Saved);
    EXPECT_EQ(check.m_aCall, (TChecks{{end, true}, {end, true}}));
}

TEST_F(StateRollbackTest, ALoadWaitingForItsRepositoryIsCheckedBeforeTheSwitch)
{
    const std::vector<u8> image = SaveThenChange();
    ASSERT_EQ(LoadImage(image), STATE_DONE);
    Fill(2);
    g_pResourceManager->m_CurrentRepository = TName("harbour", true);
    // With "harbour" current and a file named "airport" present, loading the image calls for a
    // repository switch.
    WriteFile("airport", "a level");
    TNotingCheck check;
    check.m_bWhole = false;
    EXPECT_EQ(LoadImage(image, &check), STATE_NOT_WHOLE);
    // While waiting for its repository, the load asks the check right after the header, before any
    // pass, and the refusal leaves nothing pending.
    EXPECT_EQ(check.m_aCall, (TChecks{{static_cast<i32>(sizeof(TStateHeader)), false}}));
    EXPECT_STREQ(g_pResourceManager->m_PendingRepository.GetText(), "");
    EXPECT_STREQ(g_pStateManager->GetPendingState(), "");
    EXPECT_EQ(Records(), m_Running);

    check.m_bWhole = true;
    EXPECT_EQ(LoadImage(image, &check), STATE_DONE);
    // Once accepted, the switch is requested and the image is held under its stream name; objects
    // keep their running records until it loads.
    EXPECT_STREQ(g_pResourceManager->m_PendingRepository.GetText(), "airport");
    EXPECT_STREQ(g_pStateManager->GetPendingState(), "image");
    EXPECT_EQ(Records(), m_Running);

    // Waiting for a repository asked for already: a refused image leaves that request alone.
    g_pResourceManager->m_CurrentRepository = TName("airport", true);
    g_pResourceManager->m_PendingRepository = "harbour";
    check.m_bWhole = false;
    EXPECT_EQ(LoadImage(image, &check), STATE_NOT_WHOLE);
    EXPECT_STREQ(g_pResourceManager->m_PendingRepository.GetText(), "harbour");
    // The refused image leaves the "harbour" request in place; this is the check's third call in
    // this test.
    EXPECT_EQ(check.m_aCall.size(), 3u);
}
