#include <algorithm>
#include <cmath>
#include <tuple>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "physicstestsupport.h"

namespace {
class Query : public ::testing::Test, public TPhysicsTest
{
};

NxRay down(NxReal x, NxReal z, NxReal y = 10)
{
    return {NxVec3(x, y, z), NxVec3(0, -1, 0)};
}

// A hit's impact point, normal and distance, to compare as one.
std::vector<NxReal> fields(const NxRaycastHit& hit)
{
    return {hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z, hit.worldNormal.x, hit.worldNormal.y,
            hit.worldNormal.z, hit.distance};
}
MATCHER_P(Near, expected, "")
{
    return testing::ExplainMatchResult(testing::Pointwise(testing::FloatNear(1e-5f), expected), arg, result_listener);
}

class TCollect : public NxUserRaycastReport
{
public:
    bool onHit(const NxRaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }
    std::vector<NxRaycastHit> hits;
};
} // namespace

TEST_F(Query, RaysHitTurnedBoxesExactlyOnTheirFacesNearEdges)
{
    NxActor* box = addStaticBox(NxVec3(1, 2, 3), NxVec3(1, 0.5f, 2));
    NxMat34 pose = box->getGlobalPose();
    pose.M.fromQuat(NxQuat(30, NxVec3(0, 1, 0)));
    box->setGlobalPose(pose);
    // Straight down onto the top face, a hair inside a corner of the turned box.
    const NxVec3 corner = pose * NxVec3(0.999f, 0.5f, 1.999f);
    NxRaycastHit hit;
    ASSERT_EQ(scene->raycastClosestShape(down(corner.x, corner.z), NX_ALL_SHAPES, hit), box->getShapes()[0]);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{corner.x, 2.5f, corner.z, 0, 1, 0, 7.5f}));
    // Sideways at the turned side face: the hit point lies on that face.
    const NxVec3 side = pose.M * NxVec3(1, 0, 0);
    const NxVec3 onFace = pose * NxVec3(1, 0.49f, 1.99f);
    ASSERT_EQ(scene->raycastClosestShape({onFace + side * 5, -side}, NX_ALL_SHAPES, hit), box->getShapes()[0]);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{onFace.x, onFace.y, onFace.z, side.x, side.y, side.z, 5}));
    // From below, onto the bottom face.
    ASSERT_NE(scene->raycastClosestShape({NxVec3(1, -5, 3), NxVec3(0, 1, 0)}, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{1, 1.5f, 3, 0, -1, 0, 6.5f}));
    // Just past the corner: nothing.
    const NxVec3 outside = pose * NxVec3(1.001f, 0.5f, 2.001f);
    EXPECT_EQ(scene->raycastClosestShape(down(outside.x, outside.z), NX_ALL_SHAPES, hit), nullptr);
}

TEST_F(Query, RaysFindSpheresAndCapsulesWithTheirNormals)
{
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 2;
    NxSphereShapeDesc sphere;
    sphere.radius = 1;
    sphere.localPose.t = NxVec3(5, 0, 0);
    NxBodyDesc body;
    addActor(NxVec3(0, 5, 0), {&capsule, &sphere}, &body);
    NxRaycastHit hit;
    // The capsule's top cap is 1 + 0.5 above its centre.
    ASSERT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit)->getType(), NX_SHAPE_CAPSULE);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{0, 6.5f, 0, 0, 1, 0, 3.5f}));
    // Its side, from the side.
    ASSERT_NE(scene->raycastClosestShape({NxVec3(-5, 5.8f, 0), NxVec3(1, 0, 0)}, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{-0.5f, 5.8f, 0, -1, 0, 0, 4.5f}));
    // Above the side, at the height of the top cap: the cap curves in.
    ASSERT_NE(scene->raycastClosestShape({NxVec3(-5, 6.3f, 0), NxVec3(1, 0, 0)}, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.x, -0.4f, 1e-5f);
    // The sphere, off its centre.
    ASSERT_EQ(scene->raycastClosestShape(down(5.6f, 0), NX_ALL_SHAPES, hit)->getType(), NX_SHAPE_SPHERE);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{5.6f, 5.8f, 0, 0.6f, 0.8f, 0, 4.2f}));
    // Static only: the dynamic actor is not seen; nor is it beyond the ray's length.
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_STATIC_SHAPES, hit), nullptr);
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit, 0xffffffff, 3.4f), nullptr);
}

TEST_F(Query, MeshHitsReportFaceAndBarycentricCoordinates)
{
    NxTriangleMesh* mesh = cookGrid(4, 8, 0, true); // quads of 2 m from -4 to 4
    addGround(mesh);
    NxRaycastHit hit;
    // Quad (1, 2): x from -2 to 0, z from 0 to 2; its first triangle is (a, c, b).
    ASSERT_NE(scene->raycastClosestShape(down(-1.2f, 0.3f), NX_ALL_SHAPES, hit), nullptr);
    const NxU32 quad = 2 * 4 + 1;
    EXPECT_EQ(hit.faceID, quad * 2);
    const NxU32* triangle = mesh->triangle(hit.faceID);
    const NxVec3 rebuilt = mesh->vertex(triangle[0]) * (1 - hit.u - hit.v) + mesh->vertex(triangle[1]) * hit.u +
                           mesh->vertex(triangle[2]) * hit.v;
    EXPECT_NEAR((rebuilt - hit.worldImpact).magnitude(), 0, 1e-5f);
    EXPECT_THAT(fields(hit), Near(std::vector<NxReal>{-1.2f, 0, 0.3f, 0, 1, 0, 10}));
    EXPECT_EQ(hit.materialIndex, mesh->getTriangleMaterial(hit.faceID));
    // The other triangle of the quad.
    scene->raycastClosestShape(down(-0.5f, 1.5f), NX_ALL_SHAPES, hit);
    EXPECT_EQ(hit.faceID, quad * 2 + 1);
    // The mesh's outer edges along both sides of a first triangle are hit; a ray beside one misses.
    for (const auto& [x, z, face] : {std::tuple{-4.0f, 0.3f, (quad - 1) * 2}, {-3.3f, -4.0f, 0u}, {-4.001f, 0.3f, ~0u}})
    {
        hit.faceID = ~0u;
        EXPECT_EQ(scene->raycastClosestShape(down(x, z), NX_ALL_SHAPES, hit) != nullptr, face != ~0u) << x << " " << z;
        EXPECT_EQ(hit.faceID, face) << x << " " << z;
    }
    // A mesh without triangle materials answers its shape's.
    NxTriangleMeshShapeDesc plain;
    plain.meshData = cookGrid(4, 8);
    plain.materialIndex = 3;
    addActor(NxVec3(20, 0, 0), {&plain});
    ASSERT_NE(scene->raycastClosestShape(down(19, 0.3f), NX_ALL_SHAPES, hit), nullptr);
    EXPECT_EQ(hit.materialIndex, 3);
}

TEST_F(Query, ShapesOutOfQueriesGroupsOrMasksAreNotHit)
{
    NxActor* top = addStaticBox(NxVec3(0, 2, 0), NxVec3(1, 0.1f, 1));
    NxActor* bottom = addStaticBox(NxVec3(0, 0, 0), NxVec3(1, 0.1f, 1));
    bottom->getShapes()[0]->setGroup(3);
    NxRaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit), top->getShapes()[0]);
    top->getShapes()[0]->setFlag(NX_SF_DISABLE_RAYCASTING, true);
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit), bottom->getShapes()[0]);
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit, ~(1u << 3)), nullptr);
    NxGroupsMask mask;
    mask.bits0 = 4;
    bottom->getShapes()[0]->setGroupsMask(mask);
    scene->setFilterConstant0(NxGroupsMask());
    scene->setFilterConstant1(NxGroupsMask());
    NxGroupsMask query;
    query.bits0 = 1;
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit, ~0u, 100, 0, &query), nullptr);
    query.bits0 = 5;
    EXPECT_EQ(scene->raycastClosestShape(down(0, 0), NX_ALL_SHAPES, hit, ~0u, 100, 0, &query), bottom->getShapes()[0]);
    // All hits, nearest first, the raycasting-off shape left out.
    top->getShapes()[0]->setFlag(NX_SF_DISABLE_RAYCASTING, false);
    TCollect all;
    EXPECT_EQ(scene->raycastAllShapes(down(0, 0), all, NX_ALL_SHAPES), 2u);
    ASSERT_EQ(all.hits.size(), 2u);
    EXPECT_EQ(std::vector<NxShape*>({all.hits[0].shape, all.hits[1].shape}),
              std::vector<NxShape*>({top->getShapes()[0], bottom->getShapes()[0]}));
}

TEST_F(Query, OverlapsFindTheShapesThatTouchTheVolume)
{
    NxActor* a = addStaticBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1));
    NxActor* b = addStaticBox(NxVec3(5, 0, 0), NxVec3(1, 1, 1));
    NxShape* found[4] = {};
    // A sphere whose bounds reach box b's bounds but whose volume does not touch its corner.
    const NxSphere nearCorner{NxVec3(6.8f, 1.8f, 0), 1.0f};
    EXPECT_EQ(scene->overlapSphereShapes(nearCorner, NX_ALL_SHAPES, 4, found, nullptr, ~0u, nullptr, true), 0u);
    EXPECT_EQ(scene->overlapSphereShapes(nearCorner, NX_ALL_SHAPES, 4, found, nullptr, ~0u, nullptr, false), 1u);
    EXPECT_FALSE(scene->checkOverlapSphere(nearCorner));
    EXPECT_TRUE(scene->checkOverlapSphere({NxVec3(6.5f, 1.5f, 0), 1.0f}));
    // A box across both.
    NxBox across;
    across.center = NxVec3(2.5f, 0, 0);
    across.extents = NxVec3(2, 0.5f, 0.5f);
    EXPECT_EQ(scene->overlapOBBShapes(across, NX_ALL_SHAPES, 4, found, nullptr, ~0u, nullptr, true), 2u);
    EXPECT_TRUE((found[0] == a->getShapes()[0] && found[1] == b->getShapes()[0]) ||
                (found[1] == a->getShapes()[0] && found[0] == b->getShapes()[0]));
    // Turned a quarter round it spans neither.
    across.rot.fromQuat(NxQuat(90, NxVec3(0, 1, 0)));
    EXPECT_FALSE(scene->checkOverlapOBB(across));
    // A capsule from one box to the other; at most one shape asked for.
    const NxCapsule capsule{NxVec3(0, 0, 0), NxVec3(5, 0, 0), 0.2f};
    EXPECT_EQ(scene->overlapCapsuleShapes(capsule, NX_ALL_SHAPES, 1, found, nullptr, ~0u, nullptr, true), 1u);
    EXPECT_TRUE(scene->checkOverlapCapsule(capsule));
    EXPECT_FALSE(scene->checkOverlapCapsule({NxVec3(0, 3, 0), NxVec3(5, 3, 0), 0.2f}));
    // Excluded from queries, or outside the active groups: not found.
    b->getShapes()[0]->setFlag(NX_SF_DISABLE_SCENE_QUERIES, true);
    a->getShapes()[0]->setGroup(2);
    across.rot.id();
    EXPECT_FALSE(scene->checkOverlapOBB(across, NX_ALL_SHAPES, ~(1u << 2)));
}

// Capsules against boxes are answered without the back end's general narrow phase, as it sees
// them: the capsule's segment within its radius plus the box's margin of 0.04 of the box shrunk
// by that margin, so a box's corners and edges are rounded. Each case on both sides of its limit:
// along a face, at a corner, past an edge (nearest between the segment's ends), a capsule of no
// length, through the box; on a turned box, with capsules of radius 0.1.
TEST_F(Query, CapsulesTouchBoxesAsTheBackEndSeesThem)
{
    NxActor* box = addStaticBox(NxVec3(1, 2, 3), NxVec3(1, 0.5f, 2));
    NxMat34 pose = box->getGlobalPose();
    pose.M.fromQuat(NxQuat(30, NxVec3(0, 1, 0)));
    box->setGlobalPose(pose);
    // The box's core reaches 0.96, 0.46 and 1.96 from its centre; the capsules touch within 0.14 of it.
    const struct
    {
        NxVec3 p0, p1;
        bool touches;
    } cases[] = {{NxVec3(1.09f, 0, -1), NxVec3(1.09f, 0, 1), true},           {NxVec3(1.11f, 0, -1), NxVec3(1.11f, 0, 1), false},
                 {NxVec3(1.03f, 0.53f, 2.03f), NxVec3(1.03f, 0.53f, 2.03f), true}, {NxVec3(1.05f, 0.55f, 2.05f), NxVec3(1.05f, 0.55f, 2.05f), false},
                 {NxVec3(0, 1.55f, 1.05f), NxVec3(0, -0.45f, 3.05f), true},     {NxVec3(0, 1.57f, 1.07f), NxVec3(0, -0.43f, 3.07f), false},
                 {NxVec3(-3, 0, 0), NxVec3(3, 0, 0), true}};
    for (const auto& c : cases)
        EXPECT_EQ(scene->checkOverlapCapsule({pose * c.p0, pose * c.p1, 0.1f}), c.touches) << c.p0.x << " " << c.p0.y;
}

TEST_F(Query, AMeshRayCachedAlongAPathHitsWhatTheTreeWalkHits)
{
    NxTriangleMesh* mesh = cookGrid(16, 8, 0, true); // quads of 0.5 m from -4 to 4
    auto& shape = static_cast<NxTriangleMeshShape&>(*addGround(mesh)->getShapes()[0]);
    NxVec3 dir(0.3f, -1, 0.2f);
    dir.normalize();
    NxMeshRayCache cache;
    int refills = 0;
    NxVec3 lastMin(1e9f);
    // Steps of 1/64 m: every 32nd ray starts on a grid line, where two triangles are equally near.
    for (int i = 0; i <= 448; ++i) {
        const NxReal x = -3.5f + NxReal(i) / 64.0f;
        const NxVec3 origin(x, 0.6f, x * 0.5f);
        NxRaycastHit walked, cached;
        const bool hit = shape.raycastLocal(origin, dir, 1.0f, walked);
        ASSERT_EQ(shape.raycastLocalCached(origin, dir, 1.0f, cached, cache), hit) << i;
        ASSERT_TRUE(hit) << i;
        const auto fields = [](const NxRaycastHit& h) {
            return std::make_tuple(h.distance, h.faceID, h.u, h.v, h.materialIndex, h.worldNormal.y);
        };
        EXPECT_EQ(fields(cached), fields(walked)) << i;
        if (!(cache.min == lastMin))
            ++refills;
        lastMin = cache.min;
        // Only the triangles about the ray are kept.
        EXPECT_LE(cache.triangles.size(), 64u) << i;
    }
    // 7 m along x: refilled as the ray left each box, not at every ray.
    EXPECT_GT(refills, 2);
    EXPECT_LT(refills, 20);
    // Too short to reach the ground: no hit either way.
    NxRaycastHit hit;
    EXPECT_FALSE(shape.raycastLocalCached(NxVec3(0, 0.6f, 0), dir, 0.3f, hit, cache));
    // Another mesh's shape does not answer from this one's triangles.
    auto& other = static_cast<NxTriangleMeshShape&>(*addGround(cookGrid(2, 8, 0.4f))->getShapes()[0]);
    ASSERT_TRUE(other.raycastLocalCached(NxVec3(0, 0.6f, 0), NxVec3(0, -1, 0), 1.0f, hit, cache));
    EXPECT_NEAR(hit.distance, 0.2f, 1e-5f);
    ASSERT_TRUE(shape.raycastLocalCached(NxVec3(0, 0.6f, 0), NxVec3(0, -1, 0), 1.0f, hit, cache));
    EXPECT_NEAR(hit.distance, 0.6f, 1e-5f);
    // A long ray walks the tree; one that is no number finds nothing.
    ASSERT_TRUE(shape.raycastLocalCached(NxVec3(1, 50, 1), NxVec3(0, -1, 0), 100.0f, hit, cache));
    EXPECT_NEAR(hit.distance, 50.0f, 1e-4f);
    EXPECT_FALSE(shape.raycastLocalCached(NxVec3(std::nanf(""), 0.6f, 0), NxVec3(0, -1, 0), 1.0f, hit, cache));
}

// Rays queued on a batch are answered in their order at execute, each with its user data, until
// the report stops them all.
TEST_F(Query, QueuedRaysAreAnsweredInOrderUntilTheReportStopsThemAll)
{
    addStaticBox(NxVec3(0, -1, 0), NxVec3(10, 1, 10));
    struct TReport : NxSceneQueryReport
    {
        std::vector<std::pair<void*, NxU32>> answers;
        NxQueryReportResult result = NX_SQR_CONTINUE;
        NxQueryReportResult onBooleanQuery(void*, bool) override { return result; }
        NxQueryReportResult onRaycastQuery(void* userData, NxU32 count, const NxRaycastHit*) override
        {
            answers.emplace_back(userData, count);
            return result;
        }
        NxQueryReportResult onShapeQuery(void*, NxU32, NxShape**) override { return result; }
        NxQueryReportResult onSweepQuery(void*, NxU32, void*) override { return result; }
    } report;
    NxSceneQueryDesc desc;
    desc.report = &report;
    NxSceneQuery* query = scene->createSceneQuery(desc);
    int hits = 0, misses = 0;
    for (NxQueryReportResult result : {NX_SQR_CONTINUE, NX_SQR_ABORT_ALL_QUERIES}) {
        report = {};
        report.result = result;
        NxRaycastHit hit;
        query->raycastClosestShape({NxVec3(0, 5, 0), NxVec3(0, -1, 0)}, NX_ALL_SHAPES, hit, 0xffffffff, 100.0f, 0,
                                   nullptr, nullptr, &hits);
        query->raycastClosestShape({NxVec3(20, 5, 0), NxVec3(0, -1, 0)}, NX_ALL_SHAPES, hit, 0xffffffff, 100.0f, 0,
                                   nullptr, nullptr, &misses);
        query->execute();
        std::vector<std::pair<void*, NxU32>> expected = {{&hits, 1u}, {&misses, 0u}};
        expected.resize(result == NX_SQR_CONTINUE ? 2 : 1);
        EXPECT_EQ(report.answers, expected) << result;
    }
}
