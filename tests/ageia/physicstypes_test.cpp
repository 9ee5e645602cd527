/*
 * Pins the stored layout of the physics cluster types. For each declaration it checks the type id,
 * the object size and a single virtual-table word, then the exact list of link members the
 * declaration names, given by LINK pins and, for mesh data, a resource use. Image round trips
 * place links by these declarations, so any change to a class's members or to its declaration
 * shows up here.
 */
#include "ageia/nxbody.h"
#include "ageia/nxcollisionmesh.h"
#include "ageia/nxcollisionmeshdata.h"
#include "ageia/nxcontroller.h"
#include "ageia/nxgeometry.h"
#include "ageia/nxjoint.h"
#include "ageia/physicstypes.h"
#include "support/declaredlinks.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(PhysicsTypes, DescriptorsHaveTheStoredIdsAndSizes)
{
    // Each row pairs a declaration with the id and byte size expected of its stored objects.
    struct
    {
        const TClusterTypeDecl& decl;
        u16 id;
        u32 size;
    } const expected[] = {
        {DynamicsMaterialDecl(), 78, 64}, {DynamicsGeometryDecl(), 79, 424},  {DynamicsBodyDecl(), 80, 540},
        {DynamicsJointDecl(), 82, 796},   {CollisionMeshDataDecl(), 64, 96}, {CollisionMeshDecl(), 65, 60},
        {ControllerDecl(), 27, 24},
    };
    // Each failure carries the declaration's name, so a mismatch shows which type changed.
    for (const auto& e : expected)
        EXPECT_EQ(std::make_tuple(e.id, e.size, 1),
                  std::make_tuple(e.decl.GetTypeId(), e.decl.GetObjectSize(), e.decl.GetVirtualTableWords()))
            << e.decl.GetName();
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The round trip of images takes its positions from the declarations: these pin them.
TEST(PhysicsTypes, EveryDeclaredLinkIsTheMemberItNames)
{
    // The material declares no links, so an empty list is expected.
    ExpectDeclaredLinks(DynamicsMaterialDecl(), std::vector<TLinkPin>{});
    ExpectDeclaredLinks(DynamicsGeometryDecl(),
                        {LINK(TNxDynamicsGeometry, pNode), LINK(TNxDynamicsGeometry, pBody),
                         LINK(TNxDynamicsGeometry, pSkeleton), LINK(TNxDynamicsGeometry, pCollisionData)});
    // The body's joint lists are pinned through their nested pFirst and pLast members, four links
    // for the two lists.
    ExpectDeclaredLinks(DynamicsBodyDecl(),
                        {LINK(TNxDynamicsBody, pNode), LINK(TNxDynamicsBody, pScript), LINK(TNxDynamicsBody, pMethods),
                         LINK(TNxDynamicsBody, aGeometry), LINK(TNxDynamicsBody, pSkeleton),
                         LINK(TNxDynamicsBody, pNext), LINK(TNxDynamicsBody, pPrev), LINK(TNxDynamicsBody, pNext2),
                         LINK(TNxDynamicsBody, pPrev2), LINK(TNxDynamicsBody, lJointA.pFirst),
                         LINK(TNxDynamicsBody, lJointA.pLast), LINK(TNxDynamicsBody, lJointB.pFirst),
                         LINK(TNxDynamicsBody, lJointB.pLast)});
    ExpectDeclaredLinks(DynamicsJointDecl(),
                        {LINK(TNxDynamicsJoint, pNode), LINK(TNxDynamicsJoint, pBodyA), LINK(TNxDynamicsJoint, pBodyB),
                         LINK(TNxDynamicsJoint, pPrev), LINK(TNxDynamicsJoint, pNext), LINK(TNxDynamicsJoint, pPrev2),
                         LINK(TNxDynamicsJoint, pNext2)});
    // Mesh data declares a resource use rather than node links.
    ExpectDeclaredLinks(CollisionMeshDataDecl(), {RESOURCE_USES(TNxCollisionMeshData)});
    ExpectDeclaredLinks(CollisionMeshDecl(), {LINK(TNxCollisionMesh, pNode), LINK(TNxCollisionMesh, pCollisionMeshData),
                                              LINK(TNxCollisionMesh, pGeometry)});
    ExpectDeclaredLinks(ControllerDecl(), {LINK(TNxController, pNode)});
}
#pragma GCC diagnostic pop
