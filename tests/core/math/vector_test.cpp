/*
 * Checks the vector helpers against hand-worked values: normalizing and setting a length keep w
 * and leave zero or near-zero vectors as they are, a strided copy fills only the requested
 * elements, negation sets w to 1, and direction-to-angle conversion and the double-precision
 * normalizers are checked.
 */
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "expectvector.h"

#include <cmath>

TEST(Vector, NormalizeKeepsWAndLeavesTinyVectors)
{
    ExpectVectorNear(TVector(0.6f, 0.0f, 0.8f, 5.0f), TVector(3.0f, 0.0f, 4.0f, 5.0f).Normalized());
    const TVector zero(0.0f, 0.0f, 0.0f, 1.0f);
    ExpectVectorNear(zero, zero.Normalized()); // no NaN from the zero length

    TVector v(0.0f, 2.0f, 0.0f, 1.0f);
    v.SetLength(5.0f);
    ExpectVectorNear(TVector(0.0f, 5.0f, 0.0f, 1.0f), v);
    // A length this small is left alone by SetLength rather than scaled up to 5.
    TVector tiny(1e-31f, 0.0f, 0.0f, 1.0f);
    tiny.SetLength(5.0f);
    EXPECT_EQ(1e-31f, tiny.x);
    struct Record
    {
        float value[4];
        int tag;
    };
    const Record source[3] = {{{1, 2, 3, 4}, 0}, {{5, 6, 7, 8}, 0}, {{9, 10, 11, 12}, 0}};
    TVector packed[3] = {};
    packed[2] = TVector(-1.0f, -1.0f, -1.0f, -1.0f);
    // Takes the first four floats of each record, stepping by the record's size past the int tag;
    // only two vectors are written, so packed[2] keeps its -1 marker.
    CopyVector4Array(packed, source, sizeof(Record), 3, 2);
    ExpectVectorNear(TVector(1, 2, 3, 4), packed[0]);
    ExpectVectorNear(TVector(5, 6, 7, 8), packed[1]);
    ExpectVectorNear(TVector(-1, -1, -1, -1), packed[2]);
    // Turned round, its w made 1; as angles: pitch up from the ground, heading from +z towards +x.
    ExpectVectorNear(TVector(-3.0f, 0.0f, 4.0f, 1.0f), TVector(3.0f, 0.0f, -4.0f, 7.0f).Negated());
    // The horizontal length is sqrt(3) and the height is 1, so the pitch is atan(1/sqrt(3)) = 30;
    // x is positive with z at 0, so the heading is 90.
    ExpectVectorNear(TVector(30.0f, 90.0f, 0.0f, 1.0f), VectorToEulerDegrees(TVector(std::sqrt(3.0f), 1.0f, 0.0f, 1.0f)), 1e-4f);
    // Straight down gives a pitch of -90; the negative zero z gives a heading of 180, not 0.
    ExpectVectorNear(TVector(-90.0f, 180.0f, 0.0f, 1.0f), VectorToEulerDegrees(TVector(0.0f, -2.0f, -0.0f, 1.0f)), 1e-4f);
    f64 flat[2] = {3.0, 4.0}, solid[3] = {0.0, 0.0, 2.0}, none[3] = {};
    NormalizeDouble2(flat);
    NormalizeDouble3(solid);
    // An all-zero input stays zero instead of turning into NaN.
    NormalizeDouble3(none);
    EXPECT_EQ((std::vector<f64>{0.6, 0.8, 0.0, 0.0, 1.0, 0.0}), (std::vector<f64>{flat[0], flat[1], solid[0], solid[1], solid[2], none[2]}));
}
