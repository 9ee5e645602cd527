// Saving and loading object graphs: the reference encodings, the load flags, listeners, reset
// pointers, handles and user ids.
#include "clusterfixture.h"

#include "core/cluster/clusterhandlelink.h"
#include "core/cluster/clusterloadhook.h"
#include "core/cluster/useridlink.h"
#include "core/system/name.h"

#include <new>

TEST_F(ClusterTest, GraphOfEveryLinkKindIsStoredInItsEncodingsAndLoadsAtNewAddresses)
{
    BuildGraph();
    // A plain word naming its own object holds this run's address: it is stored as 0, so that
    // the bytes do not depend on where the writer ran; another plain word is stored as it is.
    TTestGroup* groups = DynObjects<TTestGroup>(g_pGroupManager);
    groups[1].nFlags = static_cast<u32>(reinterpret_cast<uintptr_t>(&groups[1].nId));
    groups[2].nFlags = 7;
    const std::vector<u8> image = SaveAll();
    u32 groupCount = 0, groupsAt = 0;
    ASSERT_TRUE(FindImageArray(image, TEST_GROUP_TYPE, groupCount, groupsAt));
    EXPECT_EQ(std::tuple(0u, 7u), std::tuple(ImageWord(image, groupsAt + 16 + offsetof(TTestGroup, nFlags)),
                                             ImageWord(image, groupsAt + 32 + offsetof(TTestGroup, nFlags))));
    // Saving converts a copy: the live objects keep their pointers.
    EXPECT_EQ(g_ShapeManager.aShape[0]->pNext, g_ShapeManager.aShape[1]);
    std::vector<void*> before(g_ShapeManager.aShape.GetData(), g_ShapeManager.aShape.GetData() + 4);

    g_pCluster->Clear();
    EXPECT_EQ(g_ShapeManager.aShape.GetCount(), 0);
    ASSERT_EQ(Load(image), 0);
    ExpectGraph();
    EXPECT_EQ(g_ShapeManager.nToldCount, 4) << "a manager of a pointer array is told of its objects";
    // Shapes are used where they lie in the image.
    const u8* loaded = m_Images.back()->data();
    for (i32 i = 0; i < 4; ++i)
    {
        EXPECT_NE(g_ShapeManager.aShape[i], before[i]);
        const u8* shape = reinterpret_cast<const u8*>(g_ShapeManager.aShape[i]);
        EXPECT_TRUE(shape >= loaded && shape < loaded + image.size());
    }

    // The references' stored encodings.
    EXPECT_EQ(ImageWord(image, 0), 0x484D4349u);
    EXPECT_EQ(ImageWord(image, 12), 4u);
    EXPECT_EQ(image.size(), 20 + 8 * 4 + ImageWord(image, 8));

    u32 count = 0, shapes = 0;
    ASSERT_TRUE(FindImageArray(image, TEST_SHAPE_TYPE, count, shapes));
    ASSERT_EQ(count, 4u);
    const u32 size = sizeof(TTestShape);
    // Shape 0 -> shape 1: the byte offset from the first shape.
    EXPECT_EQ(ImageWord(image, shapes + offsetof(TTestShape, pNext)), size);
    // Shape 3 -> shape 0 closes the cycle.
    EXPECT_EQ(ImageWord(image, shapes + 3 * size + offsetof(TTestShape, pNext)), 0u);
    EXPECT_EQ(ImageWord(image, shapes + offsetof(TTestShape, pGroup)), sizeof(TTestGroup));
    // A type-0 reference to the third texture (type 36, 1,660 bytes).
    EXPECT_EQ(ImageWord(image, shapes + offsetof(TTestShape, pAny)), (36u << 24) | (2 * 1660 / 4));
    // Null and the uninitialised fill both save as null.
    EXPECT_EQ(ImageWord(image, shapes + size + offsetof(TTestShape, pGroup)), CLUSTER_NULL);
    EXPECT_EQ(ImageWord(image, shapes + 2 * size + offsetof(TTestShape, pGroup)), CLUSTER_NULL);
    // A type-0 reference into the scattered shape array: shape 3 is at 3 x 48 bytes.
    EXPECT_EQ(ImageWord(image, shapes + 2 * size + offsetof(TTestShape, pAny)), (40u << 24) | (3 * 48 / 4));
    EXPECT_EQ(ImageWord(image, shapes + offsetof(TTestShape, aGroup) + 8), 2 * sizeof(TTestGroup));
    EXPECT_EQ(ImageWord(image, shapes + size + offsetof(TTestShape, pLinks)), 2 * sizeof(TTestLink));
    // The embedded part's virtual table.
    EXPECT_EQ(ImageWord(image, shapes + offsetof(TTestShape, part)), CLUSTER_VIRTUAL_TABLE);
}

TEST_F(ClusterTest, DataBlocksAreSavedOnlyForManagersThatHaveThemAndEmptyArraysLoadAsNull)
{
    BuildGraph();
    g_ShapeManager.block = "twelve bytes";
    std::vector<u8> image = Save({&g_ShapeManager});
    EXPECT_EQ(ImageWord(image, 16), 1u);
    g_ShapeManager.block.clear();
    ASSERT_EQ(Load(image), 0);
    EXPECT_EQ(g_ShapeManager.block, "twelve bytes");

    g_ShapeManager.nBlocks = 0;
    const std::vector<u8> without = Save({&g_ShapeManager});
    EXPECT_EQ(ImageWord(without, 16), 0u);
    EXPECT_EQ(without.size(), image.size() - 4 - 4 - 12);
    // The groups were not saved: references into their empty array load as null.
    g_pCluster->Clear();
    ASSERT_EQ(Load(without), 0);
    TTestShape* shape = g_ShapeManager.aShape[0];
    EXPECT_EQ(shape->pNext, g_ShapeManager.aShape[1]);
    EXPECT_EQ(shape->pGroup, nullptr);
    EXPECT_EQ(shape->aGroup[2], nullptr);
    EXPECT_EQ(shape->pAny, nullptr);
}

TEST_F(ClusterTest, LoadClearsFirstUnlessToldNotTo)
{
    TTestListener first("first", m_Journal), second("second", m_Journal);
    g_pCluster->AddListener(&first);
    g_pCluster->AddListener(&second);
    BuildGraph();
    const std::vector<u8> shapesOnly = Save({&g_ShapeManager});
    const std::vector<u8> groupsOnly = Save({g_pGroupManager});
    g_pCluster->Clear();
    m_Journal.clear();

    ASSERT_EQ(Load(shapesOnly, CLUSTER_LOAD_NO_CLEAR), 0);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first.load", "second.load"}));
    void* cached = g_ShapeManager.aShape[0];
    g_pCluster->AddResetPointer(&cached);

    // Flag 4: the shapes stay, nobody hears of an unload, the cached pointer survives.
    m_Journal.clear();
    ASSERT_EQ(Load(groupsOnly, CLUSTER_LOAD_NO_CLEAR), 0);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first.load", "second.load"}));
    EXPECT_EQ(std::tuple(4, g_ShapeManager.aShape[0], g_ShapeManager.aShape[1]),
              std::tuple(g_ShapeManager.aShape.GetCount(), cached, DynObjects<TTestGroup>(g_pGroupManager)[1].pFirst));

    // Without it: every listener hears of the unload, in order, the pointer is nulled and the
    // shapes are gone before the groups arrive.
    m_Journal.clear();
    ASSERT_EQ(Load(groupsOnly), 0);
    EXPECT_EQ(m_Journal,
              (std::vector<std::string>{"first.unload", "second.unload", "first.load", "second.load"}));
    EXPECT_EQ(std::tuple(0, nullptr, nullptr), std::tuple(g_ShapeManager.aShape.GetCount(), cached,
                                                          DynObjects<TTestGroup>(g_pGroupManager)[1].pFirst));

    // Flag 2: no load notification.
    m_Journal.clear();
    ASSERT_EQ(Load(shapesOnly, CLUSTER_LOAD_QUIET | CLUSTER_LOAD_NO_CLEAR), 0);
    EXPECT_TRUE(m_Journal.empty());
    g_pCluster->NotifyListeners();
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first.load", "second.load"}));
}

// A listener's unload forgets what its load check made of the objects: it never reaches objects
// no listener was told of (a quiet load never announced), whose run-time words are the image's.
TEST_F(ClusterTest, ListenersUnloadOnlyObjectsAnnouncedToThem)
{
    TArrayWatcher watcher;
    g_pCluster->AddListener(&watcher);
    BuildGraph();
    const std::vector<u8> shapesOnly = Save({&g_ShapeManager});
    const std::vector<u8> groupsOnly = Save({g_pGroupManager});
    const u32 quiet = CLUSTER_LOAD_QUIET | CLUSTER_LOAD_NO_CLEAR;
    const struct
    {
        const char* what;
        u32 shapeFlags, groupFlags;
        bool notify;
        i32 seen;
    } cases[] = {
        {"announced", CLUSTER_LOAD_NO_CLEAR, CLUSTER_LOAD_NO_CLEAR, false, 7},
        {"never announced", quiet, quiet, false, 0},
        {"announced later", quiet, quiet, true, 7},
        // A repository's dependency loads quietly, then the repository itself is announced.
        {"announced with the next load", quiet, CLUSTER_LOAD_NO_CLEAR, false, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_pCluster->Clear();
        watcher.seen.clear();
        ASSERT_EQ(Load(shapesOnly, c.shapeFlags), 0);
        ASSERT_EQ(Load(groupsOnly, c.groupFlags), 0);
        EXPECT_EQ(g_ShapeManager.aShape.GetCount(), 4);
        if (c.notify)
            g_pCluster->NotifyListeners();
        {
            const TClusterManager gone; // one that held none of these types leaves meanwhile
        }
        g_pCluster->Clear();
        EXPECT_EQ(std::tuple(std::vector<i32>{c.seen}, 0, nullptr),
                  std::tuple(watcher.seen, g_ShapeManager.aShape.GetCount(), DynObjects<TTestGroup>(g_pGroupManager)));
    }
}

TEST_F(ClusterTest, CopyLoadFillsNoMoreObjectsThanTheArrayHolds)
{
    BuildGraph();
    const std::vector<u8> image = Save({g_pGroupManager});
    TTestGroup* groups = MakeDynObjects<TTestGroup>(g_pGroupManager, 2);
    ASSERT_EQ(Load(image, CLUSTER_LOAD_COPY | CLUSTER_LOAD_NO_CLEAR), 0);
    i32 count = 0;
    EXPECT_EQ(DynObjects<TTestGroup>(g_pGroupManager, &count), groups);
    EXPECT_EQ(std::tuple(2, 201u, &groups[0], g_ShapeManager.aShape[1]),
              std::tuple(count, groups[1].nId, groups[1].pParent, groups[1].pFirst));
}

// A hook clears what a type's objects held of the run that wrote the image: every loaded object
// of its type, the last too, and no other type's.
TEST_F(ClusterTest, ALoadHookRunsOnEveryLoadedObjectOfItsTypeOnly)
{
    BuildGraph();
    const std::vector<u8> image = SaveAll();
    SetClusterLoadHook(TEST_SHAPE_TYPE, [](void* object) { static_cast<TTestShape*>(object)->nId += 1000; });
    const i32 loaded = Load(image);
    SetClusterLoadHook(TEST_SHAPE_TYPE, nullptr);
    ASSERT_EQ(loaded, 0);
    std::vector<u32> ids = {DynObjects<TTestGroup>(g_pGroupManager)[2].nId};
    for (i32 i = 0; i < 4; ++i)
        ids.push_back(g_ShapeManager.aShape[i]->nId);
    EXPECT_EQ(ids, (std::vector<u32>{202, 1100, 1101, 1102, 1103}));
}

// A saved game's image inflates as it is read: it may not be read twice from its start.
TEST_F(ClusterTest, LoadFromStreamCopiesQuietlyWithoutClearingAndNeverGoesBack)
{
    TTestListener listener("listener", m_Journal);
    g_pCluster->AddListener(&listener);
    for (const bool forwardOnly : {false, true})
    {
        SCOPED_TRACE(forwardOnly);
        // The links' block moved since the last load that placed its arrays.
        MakeDynObjects<TTestLink>(g_pLinkManager, 64);
        BuildGraph();
        TTestStream stream;
        stream.Write("head", 4);
        TClusterManager* managers[] = {&g_ShapeManager, g_pGroupManager, g_pLinkManager, g_pTextureManager};
        ASSERT_EQ(g_pCluster->SaveToStream(stream, managers, 4), 0);
        const i32 end = stream.GetPosition();
        stream.Write("tail", 4);
        for (i32 i = 0; i < 4; ++i)
            g_ShapeManager.aShape[i]->pNext = nullptr;
        DynObjects<TTestLink>(g_pLinkManager)[0].pTarget = nullptr;
        m_Journal.clear();
        stream.Seek(4, STREAM_SEEK_SET);
        stream.SetForwardOnly(forwardOnly);
        ASSERT_EQ(g_pCluster->LoadFromStream(stream), 0);
        EXPECT_EQ(std::tuple(end, true), std::tuple(stream.GetPosition(), m_Journal.empty()));
        ExpectGraph();
        g_pCluster->Clear();
    }
}

namespace
{
struct TTestNote
{
    u32 nValue;
};
constexpr u16 TEST_NOTE_TYPE = 44;
// Below every other manager's id: the first entry of the cluster's id table.
constexpr i32 TEST_NOTE_MANAGER_ID = 0;
TClusterTypeDecl s_NoteDecl("TTestNote", TEST_NOTE_TYPE, sizeof(TTestNote), nullptr, 0);

// A manager that lives shorter than the program, as a scene's or a level's does.
class TNoteManager : public TClusterManager
{
public:
    explicit TNoteManager(i32 id)
    {
        RegisterArray(&s_NoteDecl, &aNote);
        m_nRegistered = RegisterId(id);
    }
    DArray<TTestNote*> aNote;
    i32 m_nRegistered;
};
} // namespace

// The manager a load or save reaches for a type is a living one, however many came before it.
TEST_F(ClusterTest, AManagerThatIsGoneLeavesItsTypeAndIdToTheNextOne)
{
    // Kept past the test: a cluster that still reaches the first manager writes here, not into freed memory.
    alignas(TNoteManager) static u8 s_FirstStorage[sizeof(TNoteManager)];
    auto* first = new (s_FirstStorage) TNoteManager(TEST_NOTE_MANAGER_ID);
    ASSERT_EQ(first->m_nRegistered, 0);
    std::vector<TTestNote> notes{{7}, {8}, {9}};
    first->aNote.SetCount(3);
    for (i32 i = 0; i < 3; ++i)
        first->aNote[i] = &notes[i];
    const std::vector<u8> image = Save({first});
    // Giving up its id while it lives (a stand-in saves its blocks) keeps its arrays.
    g_pCluster->ForgetManager(first);
    EXPECT_EQ(Save({first}), image);
    first->~TNoteManager();

    for (const char* which : {"second", "third"})
    {
        SCOPED_TRACE(which);
        TNoteManager next(TEST_NOTE_MANAGER_ID);
        EXPECT_EQ(std::tuple(0, &next), std::tuple(next.m_nRegistered, TClusterManager::FindId(TEST_NOTE_MANAGER_ID)));
        ASSERT_EQ(Load(image), 0);
        ASSERT_EQ(next.aNote.GetCount(), 3);
        EXPECT_EQ(next.aNote[2]->nValue, 9u);
        EXPECT_EQ(Save({&next}), image);
        g_pCluster->Clear();
        EXPECT_EQ(next.aNote.GetCount(), 0);
    }
    EXPECT_EQ(TClusterManager::FindId(TEST_NOTE_MANAGER_ID), nullptr);
}

TEST_F(ClusterTest, StreamsThatHoldNoImageOrRefuseBytesAreRefused)
{
    // Zeros, an image header that promises more than the stream holds, nothing.
    std::vector<u8> bytes(24, 0);
    SetImageWord(bytes, 0, CLUSTER_MAGIC);
    const f32 version = 1.0f;
    std::memcpy(bytes.data() + 4, &version, 4);
    SetImageWord(bytes, 8, 0x7FFFFF00);
    for (const std::vector<u8>& held : {std::vector<u8>(64, 0), bytes, std::vector<u8>()})
    {
        TTestStream stream(held);
        EXPECT_EQ(g_pCluster->LoadFromStream(stream), 1) << held.size();
    }
    // A save reports a stream that refuses bytes.
    BuildGraph();
    TTestStream full;
    full.SetLimit(100);
    TClusterManager* managers[] = {&g_ShapeManager};
    EXPECT_EQ(g_pCluster->SaveToStream(full, managers, 1), 1);
}

TEST_F(ClusterTest, HandleLinksResolveOnceAndAreForgottenAtAClearAndAddressesNameTheirObjectsHandle)
{
    BuildGraph();
    const std::vector<u8> image = SaveAll();
    ASSERT_EQ(Load(image), 0);
    EXPECT_TRUE(g_pCluster->IsLoaded()) << "a run that loaded data saves its settings";
    TClusterHandleLink link(TClusterHandle(2, TEST_SHAPE_TYPE));
    EXPECT_EQ(link.Get(), g_ShapeManager.aShape[2]);
    // The cache answers from then on, and it is registered for reset once.
    link.Handle = TClusterHandle(1, TEST_SHAPE_TYPE);
    EXPECT_EQ(link.Get(), g_ShapeManager.aShape[2]);
    EXPECT_EQ(g_pCluster->AddResetPointer(&link.pObject), 1);
    g_pCluster->Clear();
    EXPECT_EQ(link.pObject, nullptr);

    ASSERT_EQ(Load(image), 0);
    EXPECT_EQ(link.Get(), g_ShapeManager.aShape[1]);
    // An address inside a loaded object, its first or its last byte, names that object's handle;
    // one outside every object names none.
    for (u16 i = 0; i < 4; ++i)
    {
        const u8* shape = reinterpret_cast<const u8*>(g_ShapeManager.aShape[i]);
        for (const u8* at : {shape, shape + sizeof(TTestShape) - 1})
            EXPECT_EQ(TClusterHandle(i, TEST_SHAPE_TYPE), g_pCluster->GetHandle(at)) << i;
    }
    EXPECT_TRUE(g_pCluster->GetHandle(&link).IsNull());
    EXPECT_TRUE(g_pCluster->GetHandle(nullptr).IsNull());
    // Neither the null handle nor one past the array links anything, nor is registered.
    TClusterHandleLink none;
    EXPECT_EQ(none.Get(), nullptr);
    TClusterHandleLink past(TClusterHandle(4, TEST_SHAPE_TYPE));
    EXPECT_EQ(past.Get(), nullptr);
    EXPECT_EQ(g_pCluster->AddResetPointer(&past.pObject), 0);
    EXPECT_EQ(TClusterHandle(3, TEST_GROUP_TYPE).GetObject(), nullptr) << "one past a block of three";
    // The last registered pointer is taken off too: a clear leaves it alone.
    g_pCluster->RemoveResetPointer(&past.pObject);
    i32 kept = 0;
    past.pObject = &kept;
    g_pCluster->Clear();
    EXPECT_EQ(past.pObject, &kept);
    EXPECT_EQ(link.pObject, nullptr);
}

class ClusterUserIdTest : public ClusterTest
{
protected:
    std::vector<u8> ImageNaming(u16 shape)
    {
        BuildGraph();
        std::vector<u8> image = Save({&g_ShapeManager});
        // Ids sorted as signed integers.
        std::vector<std::pair<u32, u32>> pairs = {
            {m_Name.GetId(), TClusterHandle(shape, TEST_SHAPE_TYPE).GetWord()}};
        if (static_cast<i32>(m_Other.GetId()) < static_cast<i32>(m_Name.GetId()))
            pairs.insert(pairs.begin(), {m_Other.GetId(), TClusterHandle(0, TEST_SHAPE_TYPE).GetWord()});
        else
            pairs.push_back({m_Other.GetId(), TClusterHandle(0, TEST_SHAPE_TYPE).GetWord()});
        SetUserIds(image, pairs);
        return image;
    }

    TName m_Name{"ShapeTwo", true};
    TName m_Other{"ShapeZero", true};
};

TEST_F(ClusterUserIdTest, LinkResolvesOnceAndAgainAfterAClearAndSavedImagesCarryTheTable)
{
    ASSERT_EQ(Load(ImageNaming(2)), 0);
    EXPECT_EQ(g_pCluster->GetUserIds().GetCount(), 2u);
    TUserIdLink link(m_Name.GetId());
    EXPECT_EQ(std::tuple(g_ShapeManager.aShape[2], g_ShapeManager.aShape[2]), (std::tuple{link.GetObject(), link.pObject}));
    // The cache is registered for reset exactly once.
    EXPECT_EQ(g_pCluster->AddResetPointer(&link.pObject), 1);
    EXPECT_EQ(link.GetObject(), g_ShapeManager.aShape[2]);

    g_pCluster->Clear();
    EXPECT_EQ(std::tuple(nullptr, 0u), std::tuple(link.pObject, g_pCluster->GetUserIds().GetCount()));
    ASSERT_EQ(Load(ImageNaming(1)), 0);
    EXPECT_EQ(link.GetObject(), g_ShapeManager.aShape[1]);
    EXPECT_EQ(TClusterHandle::FromUserId(m_Other.GetId()).GetObject(), g_ShapeManager.aShape[0]);

    // An unknown id finds nothing; an object set by hand is forgotten at a clear.
    TUserIdLink unknown(12345);
    EXPECT_EQ(unknown.FindObject(), nullptr);
    int other = 0;
    unknown.SetObject(&other);
    EXPECT_EQ(unknown.FindObject(), &other);
    g_pCluster->Clear();
    EXPECT_EQ(unknown.pObject, nullptr);
    ASSERT_EQ(Load(ImageNaming(3)), 0);
    const std::vector<u8> image = Save({&g_ShapeManager});
    ASSERT_EQ(ImageWord(image, image.size() - 20), 2u);
    g_pCluster->Clear();
    ASSERT_EQ(Load(image), 0);
    EXPECT_EQ(TClusterHandle::FromUserId(m_Name.GetId()).GetIndex(), 3);
}

using ClusterUserIdDeathTest = ClusterUserIdTest;

TEST_F(ClusterUserIdDeathTest, StaleIdsDoNotResolveAfterAClear)
{
    ASSERT_EQ(Load(ImageNaming(2)), 0);
    g_pCluster->Clear();
    TUserIdLink link(m_Name.GetId());
    EXPECT_DEATH(link.GetObject(),
                 "unable to find cluster object with user id 0x[0-9a-f]{8} \\('ShapeTwo'\\)");
}

using ClusterDeathTest = ClusterTest;

TEST_F(ClusterDeathTest, LinkingRefusesDescriptorsOrNamesThatDoNotFit)
{
    // Each descriptor lives until its link has run.
    EXPECT_DEATH((TClusterTypeDecl("TOutside", 60, 8, nullptr, 0, {TClusterField(1, 4, 60, 2, "aPair")}),
                  g_pCluster->LinkTypes()),
                 "'TOutside': invalid descriptor");
    EXPECT_DEATH((TClusterTypeDecl("TMissing", 61, 8, nullptr, 0, {TClusterField(4, 4, 62, 1, "__vfptr")}),
                  g_pCluster->LinkTypes()),
                 "'TMissing': invalid descriptor");
    EXPECT_DEATH((TClusterTypeDecl("TEmpty", 63, 0, nullptr, 0), g_pCluster->LinkTypes()),
                 "'TEmpty': invalid descriptor");
    EXPECT_DEATH((TClusterTypeDecl("TFar", 1024, 8, nullptr, 0), g_pCluster->LinkTypes()),
                 "'TFar': type id 1024 out of range");
    EXPECT_DEATH(TClusterField(1, 0, 0, 1, std::string(58, 'm').c_str(), "TOwner"), "member name too long");
    EXPECT_DEATH(SetClusterLoadHook(1024, nullptr), "Terminal error: .type id 1024 out of range");
}

TEST_F(ClusterDeathTest, SavingAReferenceOutsideItsArrayIsFatal)
{
    BuildGraph();
    TTestGroup outside = {};
    g_ShapeManager.aShape[1]->aGroup[2] = &outside;
    EXPECT_DEATH(SaveAll(), "TTestShape\\[1\\]\\.TTestShape::aGroup\\(3:\\[2\\]\\) : member is invalid");
    g_ShapeManager.aShape[1]->aGroup[2] = nullptr;
    g_ShapeManager.aShape[3]->pAny = &outside;
    EXPECT_DEATH(SaveAll(), "TTestShape\\[3\\]\\.TTestShape::pAny\\(2:\\[0\\]\\) : member is invalid");
}
