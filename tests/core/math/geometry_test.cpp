#include "core/math/boundbox.h"
#include "core/math/quaternion.h"
#include "core/math/ray.h"
#include "core/math/scalar.h"
#include "expectvector.h"

#include <cmath>
#include <tuple>

namespace
{
TQuaternion AxisAngle(float x, float y, float z, float degrees)
{
    const float half = degrees * DegreesToRadians * 0.5f;
    return TQuaternion(x * std::sin(half), y * std::sin(half), z * std::sin(half), std::cos(half));
}

TVector Components(const TQuaternion& q)
{
    return TVector(q.x, q.y, q.z, q.w);
}
} // namespace

// Along the shorter arc (a turn of 250 degrees goes back 110), past both ends too, and where
// the two nearly agree.
TEST(Quaternion, SlerpTurnsAlongTheShorterArc)
{
    const auto turn = [](float degrees) { return AxisAngle(0.48f, 0.6f, 0.64f, degrees); };
    for (const auto& [to, t, expected] : {std::tuple{90.0f, 0.25f, 22.5f}, {90.0f, 1.0f, 90.0f}, {90.0f, -0.5f, -45.0f},
                                          {90.0f, 1.5f, 135.0f}, {250.0f, 0.5f, 305.0f}, {0.01f, 0.5f, 0.005f}})
    {
        SCOPED_TRACE(testing::Message() << to << " degrees, t " << t);
        ExpectVectorNear(Components(turn(expected)), Components(TQuaternion::Slerp(turn(0.0f), turn(to), t)), 1e-6f);
    }
}

// Rows are the images of the axes: a quarter turn about z, a half turn about a tilted axis and
// a third of a turn about the diagonal, which cycles the axes.
TEST(Quaternion, ToMatrixTurnsTheAxesAsTheRotationDoes)
{
    struct
    {
        TQuaternion rotation;
        TVector rows[3];
    } cases[] = {
        {AxisAngle(0.0f, 0.0f, 1.0f, 90.0f), {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}}},
        {AxisAngle(0.6f, 0.8f, 0.0f, 180.0f), {{-0.28f, 0.96f, 0, 0}, {0.96f, 0.28f, 0, 0}, {0, 0, -1, 0}}},
        {AxisAngle(0.57735027f, 0.57735027f, 0.57735027f, 120.0f), {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        TMatrix expected(1.0f);
        for (int row = 0; row < 3; ++row)
            expected.aRow[row] = c.rows[row];
        ExpectMatrixNear(expected, c.rotation.ToMatrix());
    }
}

TEST(Ray, SetGivesUnitDirectionAndLengthAndNoNumberlessDirectionForNoLength)
{
    const TRay ray(TVector(1.0f, 2.0f, 3.0f, 1.0f), TVector(4.0f, 6.0f, 3.0f, 1.0f));
    ExpectVectorNear(TVector(1.0f, 2.0f, 3.0f, 1.0f), ray.origin);
    ExpectVectorNear(TVector(0.6f, 0.8f, 0.0f, 5.0f), TVector(ray.direction[0], ray.direction[1], ray.direction[2], ray.length));
    TRay empty;
    empty.Set(TVector(1.0f, 1.0f, 1.0f, 1.0f), TVector(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(std::tuple(0.0f, 0.0f), std::tuple(empty.length, empty.direction[0]));
}

// A copied box takes the corners (its minimum's w made 1) and derives the rest on every axis;
// the same box copied again derives them afresh.
TEST(BoundBox, CopyTakesTheCornersAndDerivesCentreSizeDiagonalAndRadius)
{
    const struct
    {
        TVector minimum, maximum, centre, size;
    } cases[] = {{TVector(-1.0f, 2.0f, 10.0f, 0.0f), TVector(1.0f, 5.0f, 22.0f, 1.0f), TVector(0.0f, 3.5f, 16.0f, 1.0f),
                  TVector(2.0f, 3.0f, 12.0f, 12.529964f)},
                 {TVector(4.0f, -8.0f, -30.0f, 0.0f), TVector(10.0f, -6.0f, -27.0f, 1.0f), TVector(7.0f, -7.0f, -28.5f, 1.0f),
                  TVector(6.0f, 2.0f, 3.0f, 7.0f)}};
    TBoundBox box{};
    for (const auto& c : cases)
    {
        TBoundBox source{};
        source.minimum = c.minimum;
        source.maximum = c.maximum;
        box.Copy(source);
        EXPECT_EQ(1.0f, box.minimum.w);
        ExpectVectorNear(c.centre, TVector(box.centre[0], box.centre[1], box.centre[2], 1.0f));
        ExpectVectorNear(c.size, TVector(box.size[0], box.size[1], box.size[2], box.diagonal));
        EXPECT_FLOAT_EQ(c.size.w * 0.5f, box.radius);
    }
}
