#include "core/math/curve.h"
#include "expectvector.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace
{
// Curve data in a buffer of exactly its size, so that a read past the points is caught by the
// address sanitizer.
class CurveData
{
public:
    CurveData(std::initializer_list<TVector> points)
        : size(sizeof(uint32_t) + points.size() * sizeof(TVector)), bytes(new unsigned char[size])
    {
        const auto count = static_cast<uint32_t>(points.size());
        std::memcpy(bytes.get(), &count, sizeof(count));
        if (count != 0)
            std::memcpy(bytes.get() + sizeof(count), points.begin(), points.size() * sizeof(TVector));
    }

    const TCurve& Curve() const { return *reinterpret_cast<const TCurve*>(bytes.get()); }

private:
    size_t size;
    std::unique_ptr<unsigned char[]> bytes;
};

struct Result
{
    TVector status;
    TVector point;
};

Result Evaluate(int kind, const CurveData& data, float t)
{
    Result r{};
    TCurve::Evaluate(kind, r.status, data.Curve(), r.point, t);
    return r;
}

const TVector A(0.0f, 0.0f, 0.0f, 1.0f);
const TVector B(4.0f, 0.0f, 0.0f, 1.0f);
const TVector C(4.0f, 4.0f, 0.0f, 1.0f);
const TVector D(0.0f, 4.0f, 2.0f, 1.0f);
const TVector E(-3.0f, 1.0f, 2.0f, 1.0f);
} // namespace

TEST(Curve, PolylinesAndBeziersInterpolateInsideTheirSegment)
{
    // A Bezier groups four points a segment.
    const CurveData one{A, B, C, D};
    // (A + 3B + 3C + D) / 8 at u = 0.5.
    ExpectVectorNear(TVector(3.0f, 2.0f, 0.25f, 1.0f), Evaluate(TCurve::Bezier, one, 0.5f).point);

    const CurveData two{A, B, C, D, E, A, B, C};
    const Result bezier = Evaluate(TCurve::Bezier, two, 0.5f);
    ExpectVectorNear(E, bezier.point);
    ExpectVectorNear(TVector(1.0f, 1.0f, 0.0f, 1.0f), bezier.status);

    // Four segments: the first, the middle and the last, each kind. A Catmull-Rom middle point
    // is (-P0 + 9 P1 + 9 P2 - P3) / 16; the ends extrapolate three segments out (one for the
    // even kind, whose neighbours also move to the segment's length).
    const CurveData five{A, B, C, D, E};
    struct
    {
        int kind;
        float t;
        TVector point;
        float segment, u;
    } cases[] = {
        {TCurve::Polyline, 0.1f, TVector(1.6f, 0.0f, 0.0f, 1.0f), 0, 0.4f},
        {TCurve::Polyline, 0.3f, TVector(4.0f, 0.8f, 0.0f, 1.0f), 1, 0.2f},
        {TCurve::Polyline, 0.6f, TVector(2.4f, 4.0f, 0.8f, 1.0f), 2, 0.4f},
        {TCurve::Polyline, 0.9f, TVector(-1.8f, 2.2f, 2.0f, 1.0f), 3, 0.6f},
        {TCurve::CatmullRom, 0.125f, TVector(2.75f, -0.25f, 0.0f, 1.0f), 0, 0.5f},
        {TCurve::CatmullRom, 0.375f, TVector(4.5f, 2.0f, -0.125f, 1.0f), 1, 0.5f},
        {TCurve::CatmullRom, 0.875f, TVector(-1.1875f, 3.0625f, 2.125f, 1.0f), 3, 0.5f},
        {TCurve::CatmullRomEven, 0.125f, TVector(2.25f, -0.25f, 0.0f, 1.0f), 0, 0.5f},
        {TCurve::CatmullRomEven, 0.375f, TVector(4.473607f, 2.0f, -0.1118034f, 1.0f), 1, 0.5f},
        {TCurve::CatmullRomEven, 0.875f, TVector(-1.549671f, 2.6875f, 2.118586f, 1.0f), 3, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " t " << c.t);
        const Result r = Evaluate(c.kind, five, c.t);
        ExpectVectorNear(c.point, r.point);
        ExpectVectorNear(TVector(1.0f, c.segment, c.u, 1.0f), r.status);
    }
}

TEST(Curve, EndsClampToTheFirstAndLastPointAndShortCurvesNeverReadPastThem)
{
    const CurveData path{A, B, C, D, E};
    for (int kind = 0; kind < 5; ++kind)
    {
        SCOPED_TRACE(kind);
        // One status kept from frame to frame, as a mover keeps it: each end writes all of it.
        Result r{};
        TCurve::Evaluate(kind, r.status, path.Curve(), r.point, 1.0f);
        ExpectVectorNear(E, r.point);
        ExpectVectorNear(TVector(2.0f, 0.0f, 0.0f, 1.0f), r.status);
        TCurve::Evaluate(kind, r.status, path.Curve(), r.point, -0.5f);
        ExpectVectorNear(A, r.point);
        ExpectVectorNear(TVector(0.0f, 0.0f, 0.0f, 1.0f), r.status);
    }
    // Short curves never read past their points.
    const CurveData none{};
    for (int kind = 0; kind < 4; ++kind)
        for (float t : {-1.0f, 0.0f, 0.5f, 1.0f})
            for (const TVector& answer : {Evaluate(kind, none, t).point, Evaluate(kind, none, t).status})
                ExpectVectorNear(TVector(0.0f, 0.0f, 0.0f, 1.0f), answer);

    const CurveData single{C};
    for (int kind = 0; kind < 4; ++kind)
        for (float t : {-1.0f, 0.0f, 0.3f, 0.99f, 1.0f})
            ExpectVectorNear(C, Evaluate(kind, single, t).point);
    ExpectVectorNear(TVector(1.0f, 0.0f, 0.3f, 1.0f), Evaluate(TCurve::Polyline, single, 0.3f).status);

    // A Bezier needs four points; with fewer the nearer end stands for it.
    const CurveData three{A, B, C};
    ExpectVectorNear(A, Evaluate(TCurve::Bezier, three, 0.2f).point);
    const Result nearer = Evaluate(TCurve::Bezier, three, 0.8f);
    ExpectVectorNear(C, nearer.point);
    ExpectVectorNear(TVector(1.0f, 0.0f, 0.8f, 1.0f), nearer.status);
    // An unknown kind answers the origin.
    const Result unknown = Evaluate(7, three, 0.5f);
    ExpectVectorNear(TVector(0.0f, 0.0f, 0.0f, 1.0f), unknown.point);
    ExpectVectorNear(TVector(1.0f, 0.0f, 0.5f, 1.0f), unknown.status);

    // Just below 1 the last segment is used, never one past it.
    ExpectVectorNear(C, Evaluate(TCurve::CatmullRom, three, 0.99999994f).point, 1e-4f);
}
