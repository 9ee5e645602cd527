// Fixed-capacity containers: bounds, fatal assertions, ownership of foreign storage.
#include "core/system/name.h"
#include "core/system/templates/darray.h"
#include "core/system/templates/marray.h"
#include "core/system/templates/sarray.h"
#include "core/system/templates/sset.h"

#include "testdirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// 16-byte elements, as the managers' pools move them.
struct TQuad
{
    int a[4];
};

using TIntSet = SSet<TMapKey<int, int>, 8, int, 0>;

// Counts the elements alive, as a manager's array of systems holds owners of memory.
struct TCounted
{
    static inline int s_nLive = 0;
    TCounted() { ++s_nLive; }
    TCounted(const TCounted&) { ++s_nLive; }
    TCounted& operator=(const TCounted&) = default;
    ~TCounted() { --s_nLive; }
};

TEST(SArrayDeathTest, TextAndFormatsAreCutAtCapacityNullIsEmptyAndACountTooBigIsFatal)
{
    SArray<char, 256, 0> text;
    std::string longest(255, 'x');
    text = longest.c_str();
    SArray<char, 256, 0> copy;
    EXPECT_STREQ(copy.GetText(), "");
    copy = text;
    EXPECT_EQ(std::tuple(256u, longest), std::tuple(copy.GetCount(), std::string(copy.GetText())));
    text = static_cast<const char*>(nullptr);
    EXPECT_EQ(std::tuple(1u, std::string()), std::tuple(text.GetCount(), std::string(text.GetText())));
    SString<8> formatted;
    formatted.Format("%d-%s", 1234, "abcdef");
    EXPECT_EQ(std::tuple(8u, std::string("1234-ab")), std::tuple(formatted.GetCount(), std::string(formatted.GetText())));
    EXPECT_EXIT(text.SetCount(257), testing::ExitedWithCode(1), "Terminal error: 'count too big'");
    std::string tooLong(256, 'y');
    EXPECT_EXIT(text = tooLong.c_str(), testing::ExitedWithCode(1), "count too big");
    SArray<char, 4, 0> small;
    small = "ab";
    small.Append("c");
    EXPECT_STREQ(small.GetText(), "abc");
    EXPECT_EXIT(small.Append("d"), testing::ExitedWithCode(1), "count too big");
}

// Each element of an object array lives from the count's growth to its cut: a cut, an
// assignment and the array's end each end those they drop.
TEST(SArray, ObjectElementsLiveFromTheCountsGrowthToItsCut)
{
    {
        SArray<TCounted, 4, 1> array;
        array.SetCount(4);
        EXPECT_EQ(TCounted::s_nLive, 4);
        array.SetCount(1);
        EXPECT_EQ(TCounted::s_nLive, 1);
        SArray<TCounted, 4, 1> other;
        other.SetCount(3);
        other = array;
        EXPECT_EQ(TCounted::s_nLive, 2);
    }
    EXPECT_EQ(TCounted::s_nLive, 0);
}

TEST(DArray, ForeignStorageIsNeverFreedAndIsCopiedOnGrowth)
{
    char buffer[4] = {'a', 'b', 'c', 0};
    u32 releases = g_MemoryReleases;
    {
        DArray<char> text;
        text.Attach(buffer, 4);
        EXPECT_FALSE(text.IsOwned());
        EXPECT_STREQ(text.GetText(), "abc");
        text.SetLength(5);
        EXPECT_EQ(std::tuple(true, 6), std::tuple(text.IsOwned(), text.GetCount())); // the NUL counts
        text[4] = 'e';
        // Handed on whole: the copy moves, to be freed once, by its new owner.
        DArray<char> taken;
        taken.Swap(text);
        EXPECT_EQ(std::tuple(0, 6, std::string("abc\0e", 5)), std::tuple(text.GetCount(), taken.GetCount(), std::string(taken.GetData(), 5)));
    }
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(g_MemoryReleases - releases, 1u); // only the owned copy
}

// A size from data that the allocator refuses, or whose bytes pass 32 bits, leaves the array as
// it was.
TEST(DArray, StorageThatCannotBeHadLeavesTheArrayUnchanged)
{
    DArray<TQuad> array;
    array.Add({{7, 0, 0, 0}});
    for (const i32 n : {0x0FFFFFFF, 0x10000000, 0x7FFFFFFF})
        EXPECT_EQ(std::tuple(false, 1, 7), std::tuple(array.TrySetCapacity(n), array.GetCount(), array[0].a[0])) << n;
}

TEST(MArrayDeathTest, ShrinkingIntoForeignElementsIsFatal)
{
    TQuad loaded[2];
    TQuad* foreign[2] = {&loaded[0], &loaded[1]};
    MArray<TQuad, 1, 1024> array;
    array.AttachForeign(foreign, 2);
    // The room cut down to the foreign elements is allowed: only the owned one goes.
    array.Add();
    array.SetCapacity(2);
    EXPECT_EQ(std::tuple(2, &loaded[1]), std::tuple(array.GetCount(), array[1]));
    array.Add();
    EXPECT_EXIT(array.SetCount(1), testing::ExitedWithCode(1),
                "Terminal error: 'unable to shrink foreign array'");
}

// Grown a step at a time past its room, and at once past it, every element stays its own.
TEST(MArray, GrowingPastItsRoomKeepsEveryElement)
{
    MArray<TQuad, 1, 4> array;
    for (i32 n = 1; n <= 20; ++n)
    {
        array.SetCount(n);
        array[n - 1]->a[0] = n;
    }
    array.SetCount(100);
    array[99]->a[0] = 100;
    for (i32 n = 1; n <= 20; ++n)
        EXPECT_EQ(array[n - 1]->a[0], n);
    EXPECT_EQ(array[99]->a[0], 100);
}

TEST(SSetDeathTest, InsertKeepsSortedSignedOrderAndRefusesDuplicatesAndAFullSetOrResizeBeyondTheCapacityIsFatal)
{
    TIntSet sorted;
    for (int key : {0, 5, static_cast<int>(0x80000000u), -3})
        sorted.Insert({key, key / 2});
    ASSERT_EQ(sorted.GetCount(), 4u);
    EXPECT_EQ(std::vector<int>({sorted[0].key, sorted[1].key, sorted[2].key, sorted[3].key}),
              std::vector<int>({static_cast<int>(0x80000000u), -3, 0, 5}));
    EXPECT_EQ(std::tuple(1, 2, 4u), (std::tuple{sorted.Insert({5, 99}), sorted[3].value, sorted.GetCount()}));
    TTestDirectory directory;
    SSet<TMapKey<int, int>, 2, int, 0> full;
    full.Insert({1, 1});
    full.Insert({2, 2});
    EXPECT_EXIT(full.Insert({3, 3}), testing::ExitedWithCode(1), "Terminal error: 'count too big'");
    TLog::Print(g_pSystemLog, LOG_INFO, "", "opened");
    TIntSet set;
    set._Resize(8);
    EXPECT_EXIT(set._Resize(9), testing::ExitedWithCode(1), "Terminal error: 'invalid operation'");
    SSet<TMapKey<TName, float>, 6, TName, 1> scales;
    EXPECT_EXIT(scales._SetCount(7), testing::ExitedWithCode(1), "count too big");
    const std::string log = directory.ReadFile("system.log");
    for (const char* line : {"core/system/templates/sset.h(",
                             ") : abort in SSet<class TMapKey<int,int>,8,int,0>::_Resize: invalid operation",
                             ") : abort in SSet<class TMapKey<class TName,float>,6,class TName,1>::_SetCount: count too big"})
        EXPECT_NE(log.find(line), std::string::npos) << log;
}

TEST(MArray, MoveItemsIsSafeForOverlapsBothWays)
{
    // Down by two and up by two, each over itself (up from the last element backwards), and a
    // forward move that stops at the end of its room: the first words of the eight after it.
    const std::pair<std::array<i32, 4>, std::vector<int>> cases[] = {
        {{1, 8, 3, 5}, {0, 3, 4, 5, 6, 7, 6, 7}},
        {{3, 8, 1, 5}, {0, 1, 2, 1, 2, 3, 4, 5}},
        {{0, 2, 4, 4}, {4, 5, 2, 3, 4, 5, 6, 7}}};
    for (const auto& [move, expected] : cases)
    {
        std::vector<TQuad> items(8);
        for (int i = 0; i < 8; ++i)
            items[i] = {{i, i, i, i}};
        MArray<TQuad, 0, 1024>::_MoveItems(items.data(), move[0], move[1], move[2], move[3]);
        std::vector<int> firsts;
        for (const TQuad& item : items)
            firsts.push_back(item.a[0]);
        EXPECT_EQ(firsts, expected) << move[0] << " " << move[2];
    }
}

TEST(Memory, BlocksAreAlignedTo16Bytes)
{
    void* a = MemoryAllocate(24);
    void* b = MemoryAllocate(3);
    EXPECT_EQ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) % 16, 0u);
    MemoryFree(a);
    MemoryFree(b);
    MemoryFree(nullptr);
}
