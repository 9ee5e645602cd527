#include "core/math/noise.h"

#include "core/math/scalar.h"
#include "core/system/name.h"

#include <cstdlib>
#include <utility>

namespace
{
constexpr int B = 256;
constexpr int BM = 255;
constexpr float N = 4096.0f;
constexpr int TableSize = B + B + 2;
constexpr int UnusedDrawsPerPoint = 2 + 3; // a 2-D and a 3-D gradient

float Gradient()
{
    return static_cast<float>(std::rand() % (B + B) - B) / B;
}

// The reference tables: the permutation and the 1-D gradients. The reference's 2-D and 3-D
// gradients are drawn and left unused, so the permutation takes its place in the rand sequence.
struct TNoiseTables
{
    int p[TableSize];
    float g1[TableSize];

    TNoiseTables()
    {
        // The noise source's name goes into the name table first, so its text can be printed.
        TName("sources/core/math/noise.inl", true);
        for (int i = 0; i < B; ++i)
        {
            p[i] = i;
            g1[i] = Gradient();
            for (int unused = 0; unused < UnusedDrawsPerPoint; ++unused)
                std::rand();
        }
        for (int i = B - 1; i > 0; --i)
            std::swap(p[i], p[std::rand() % B]);
        // The copies let a lookup index up to 2B + 1 without wrapping.
        for (int i = 0; i < B + 2; ++i)
        {
            p[B + i] = p[i];
            g1[B + i] = g1[i];
        }
    }
};

const TNoiseTables& Tables()
{
    static const TNoiseTables tables;
    return tables;
}

// Built at start-up, so the tables do not depend on rand draws made later in the run.
[[maybe_unused]] const TNoiseTables& builtAtStart = Tables();

float SCurve(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}
} // namespace

float Noise1(float x)
{
    const TNoiseTables& tables = Tables();
    const float t = x + N;
    // Beyond the integer range (or for a NaN) the lattice cell has no index.
    if (!(Abs(t) < 2147483520.0f))
        return 0.0f;
    const int whole = static_cast<int>(t);
    const int b0 = whole & BM;
    const int b1 = (b0 + 1) & BM;
    const float r0 = t - static_cast<float>(whole);
    const float r1 = r0 - 1.0f;
    const float u = r0 * tables.g1[tables.p[b0]];
    const float v = r1 * tables.g1[tables.p[b1]];
    return Lerp(SCurve(r0), u, v);
}

float NoiseOctaves1(float x, float alpha, float beta, int octaves)
{
    float sum = 0.0f;
    float scale = 1.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += Noise1(x) / scale;
        scale *= alpha;
        x *= beta;
    }
    return sum;
}

TVector NoiseVector1D(float x, float factor)
{
    return TVector(NoiseOctaves1(x, 2.0f, 2.0f, 3) * factor, NoiseOctaves1(x + 0.15f, 2.0f, 2.0f, 3) * factor,
                   NoiseOctaves1(x + 0.3f, 2.0f, 2.0f, 3) * factor, 1.0f);
}

TVector NoiseVector3D(const TVector& point, float factor)
{
    return TVector(NoiseOctaves1(point.x, 2.0f, 2.0f, 3) * factor,
                   NoiseOctaves1(point.y, 2.0f, 2.0f, 3) * factor,
                   NoiseOctaves1(point.z, 2.0f, 2.0f, 3) * factor, 1.0f);
}
