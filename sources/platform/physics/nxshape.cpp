/*
 * Shape base: stores the descriptor's settings, owns the back end's collision volume and points
 * that volume's user pointer back at the shape. Any change that affects collision tells the owning
 * actor to rebuild its compound or refilter. Global poses are always derived from the actor's pose
 * times the stored local pose.
 */
#include "platform/physics/nxshape.h"
#include <btBulletCollisionCommon.h>
#include "platform/physics/bulletconvert.h"
#include "platform/physics/bulletworld.h"
#include "platform/physics/nxscene.h"

NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, btCollisionShape* collisionShape)
    : collisionShape_(collisionShape), actor_(actor), type_(desc.type), localPose_(desc.localPose),
      flags_(desc.shapeFlags), group_(desc.group), material_(desc.materialIndex), groupsMask_(desc.groupsMask),
      density_(desc.density), mass_(desc.mass), skinWidth_(desc.skinWidth), name_(desc.name)
{
    userData = desc.userData;
    if (collisionShape_)
        collisionShape_->setUserPointer(this);
}

NxShape::~NxShape()
{
    delete collisionShape_;
}

// Called after collisionShape_ is replaced, so the new volume is tagged again before the actor
// rebuilds its compound.
void NxShape::collisionShapeChanged()
{
    if (collisionShape_)
        collisionShape_->setUserPointer(this);
    actor_.rebuildCollisionShape();
}

void NxShape::setLocalPose(const NxMat34& pose)
{
    localPose_ = pose;
    actor_.rebuildCollisionShape();
}

void NxShape::setGlobalPose(const NxMat34& pose)
{
    // Solving local = actorPose⁻¹ · pose makes getGlobalPose return the given pose while the actor
    // stays put.
    setLocalPose(actor_.getGlobalPose().inverseRT() * pose);
}

NxMat34 NxShape::getGlobalPose() const
{
    return actor_.getGlobalPose() * localPose_;
}

void NxShape::setGroup(NxCollisionGroup group)
{
    group_ = group;
    actor_.refilter();
}

void NxShape::setGroupsMask(const NxGroupsMask& mask)
{
    groupsMask_ = mask;
    actor_.refilter();
}

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    const NxU32 before = flags_;
    flags_ = value ? (flags_ | flag) : (flags_ & ~NxU32(flag));
    // Only a change of trigger state rebuilds the compound, and only a change of the
    // disable-collision bit refilters; other flags are just stored.
    if (((before & NX_TRIGGER_ENABLE) != 0) != isTrigger())
        actor_.rebuildCollisionShape();
    if ((before ^ flags_) & NX_SF_DISABLE_COLLISION)
        actor_.refilter();
}

NxBounds3 NxShape::boundsAt(const NxMat34& pose) const
{
    NxVec3 min, max;
    localBounds(min, max);
    const NxVec3 centre = pose * ((min + max) * 0.5f);
    const NxVec3 half = (max - min) * 0.5f;
    NxVec3 extent;
    // Each world half-extent sums the local half-extents weighted by the absolute rotation row,
    // giving the axis-aligned box around the rotated local box. Example: a 90° turn about Z swaps
    // the x and y half-extents.
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(pose.M.m[r][0]) * half.x + std::fabs(pose.M.m[r][1]) * half.y +
                    std::fabs(pose.M.m[r][2]) * half.z;
    return {centre - extent, centre + extent};
}

void NxShape::localBounds(NxVec3& min, NxVec3& max) const
{
    btVector3 a, b;
    // Bounds are taken at collisionOffset, so a volume shifted within its shape still reports
    // bounds in the shape's frame.
    collisionShape_->getAabb(toBt(collisionOffset()), a, b);
    min = toNx(a);
    max = toNx(b);
}
