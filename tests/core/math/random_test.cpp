#include "core/math/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>

TEST(Random, PublishedSequenceForSeed5489AndTheReferenceForOthers)
{
    auto random = std::make_unique<TRandom>();
    random->Seed(5489);
    EXPECT_EQ((std::vector<u32>{3499211612u, 581869302u, 3890346734u}),
              (std::vector<u32>{random->Next(), random->Next(), random->Next()}));
    for (int i = 4; i < 10000; ++i)
        random->Next();
    EXPECT_EQ(4123659995u, random->Next());
    // Other seeds follow the reference across regenerations.
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 19650218u})
    {
        auto random = std::make_unique<TRandom>(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 3 * TRandom::StateSize + 7; ++i)
            ASSERT_EQ(reference(), random->Next()) << "seed " << seed << " draw " << i;
    }
}

TEST(Random, DrawsStayInTheirRanges)
{
    // The largest word must not round up to the bound itself.
    EXPECT_LT(TRandom::WordToFloat(0xFFFFFFFFu, 1.0f), 1.0f);
    EXPECT_LT(TRandom::WordToFloat(0xFFFFFFFFu, 3.0e7f), 3.0e7f);
    EXPECT_EQ(std::tuple(0.0f, 2.5f), std::tuple(TRandom::WordToFloat(0, 5.0f), TRandom::WordToFloat(0x80000000u, 5.0f)));

    auto random = std::make_unique<TRandom>(1234);
    const f32 max = 7.0f;
    // Per axis: x, y, z.
    f32 low[3] = {}, high[3] = {};
    for (int i = 0; i < 2000; ++i)
    {
        const f64 unit = random->NextUnit();
        ASSERT_TRUE(unit >= 0.0 && unit < 1.0) << unit;
        const f32 value = random->GetFloat(&max);
        ASSERT_TRUE(value >= 0.0f && value < max) << value;
        const TVector v = random->NextVector(2.0f, 7);
        ASSERT_EQ(1.0f, v.w);
        const f32 c[3] = {v.x, v.y, v.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            ASSERT_TRUE(c[axis] >= -2.0f && c[axis] < 2.0f) << c[axis];
            low[axis] = std::min(low[axis], c[axis]);
            high[axis] = std::max(high[axis], c[axis]);
        }
        // A scale too small for any bit to spare rounds half the draws up to it: they stay below.
        const f32 tiny = std::numeric_limits<f32>::denorm_min();
        const TVector t = random->NextVector(tiny, 7);
        for (f32 component : {t.x, t.y, t.z})
            ASSERT_LT(component, tiny);
    }
    // The draws fill the range, to both ends, on every axis.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(low[axis] < -1.99f && high[axis] > 1.99f) << axis;
    // z is drawn first, then y, then x; the axes left out stay 0.
    TRandom first(99), second(99);
    const TVector all = first.NextVector(3.0f, 7);
    const TVector zOnly = second.NextVector(3.0f, 4);
    EXPECT_EQ(std::tuple(0.0f, 0.0f, all.z), std::tuple(zOnly.x, zOnly.y, zOnly.z));
    EXPECT_EQ(std::tuple(all.y, all.x), (std::tuple{second.NextVector(3.0f, 2).y, second.NextVector(3.0f, 1).x}));
}
