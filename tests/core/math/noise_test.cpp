#include "core/math/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

TEST(Noise, VanishesOnTheLatticeStaysInRangeAndIsZeroOutOfRange)
{
    for (int i = -20; i <= 20; ++i)
        EXPECT_EQ(0.0f, Noise1(static_cast<float>(i)));
    bool varies = false;
    for (int i = 0; i < 2000; ++i)
    {
        const float value = Noise1(i * 0.0137f - 10.0f);
        ASSERT_LE(std::fabs(value), 1.0f);
        varies = varies || std::fabs(value) > 1e-3f;
    }
    EXPECT_TRUE(varies);
    // Input beyond the lattice's reach gives 0.
    for (float far : {1e12f, -1e12f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(0.0f, Noise1(far)) << far;
    // One octave is the noise itself; the vector of a line and of a point on the line's three
    // offsets are the same three octave sums.
    EXPECT_EQ(std::tuple(Noise1(0.37f), 0.0f), std::tuple(NoiseOctaves1(0.37f, 2.0f, 2.0f, 1), NoiseOctaves1(0.37f, 2.0f, 2.0f, 0)));
    const TVector line = NoiseVector1D(0.37f, 3.0f), point = NoiseVector3D(TVector(0.37f, 0.52f, 0.67f, 1.0f), 3.0f);
    EXPECT_EQ(std::tuple(line.x, line.y, line.z, 1.0f), std::tuple(point.x, point.y, point.z, point.w));
    EXPECT_NE(line.x, line.y);
}

// The lattice has 256 cells, each lattice point with a gradient of its own drawn from the table:
// the noise repeats after 256 units and not before, the slopes take many values, and each point's
// slope holds on both of its sides.
TEST(Noise, RepeatsAfter256CellsWithAGradientPerLatticePoint)
{
    std::set<float> slopes;
    const float near = 1.0f / 256.0f;
    for (int cell = 0; cell < 256; ++cell)
    {
        const float x = static_cast<float>(cell) + 0.25f;
        EXPECT_NEAR(Noise1(x), Noise1(x + 256.0f), 1e-4f) << cell;
        const float point = static_cast<float>(cell);
        slopes.insert(Noise1(point + near));
        EXPECT_NEAR(Noise1(point + near), -Noise1(point - near), 2e-4f) << cell;
    }
    EXPECT_GT(slopes.size(), 150u);
    // The tables take the C rand's draws in the reference's order: the same field on every run.
    for (const auto& [x, noise] : {std::pair{0.5f, 0.0810546875f}, {17.3f, -0.0741378367f}, {-100.7f, 0.239301592f},
                                   {255.9f, -0.0291696191f}})
        EXPECT_FLOAT_EQ(Noise1(x), noise) << x;
}
