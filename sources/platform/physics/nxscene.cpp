/*
 * Runs the scene on a Bullet dynamics world. Actors and joints are held as raw pointers; materials
 * and scene queries are held by unique pointers. Filtering, contact tracking and queries go to
 * helper objects that are given the scene itself. simulate splits the elapsed time into sub-steps,
 * and each sub-step runs actors, joints, the world step, joint breaking and contact reports in
 * that order while simulating_ is set. An actor released during that time is only queued and is
 * destroyed at the end of the sub-step. All overlap queries share one helper that fills the
 * caller's array and/or hands the whole list to a callback.
 */
#include "platform/physics/nxscene.h"
#include <algorithm>
#include <cmath>
#include "platform/physics/bulletconvert.h"
#include "platform/physics/bulletworld.h"
#include "platform/physics/contacttracker.h"
#include "platform/physics/nxphysicssdk.h"
#include "platform/physics/scenequeries.h"

namespace {
// Sub-step counts are rounded with this much slack, so that steps summing to whole sub-steps
// in floating point are not carried over to the next call.
constexpr NxReal kStepSlack = 1e-4f;

// Material 0 gets these friction values; every other field keeps the descriptor's own default.
NxMaterialDesc defaultMaterial()
{
    NxMaterialDesc desc;
    desc.dynamicFriction = 0.5f;
    desc.staticFriction = 0.5f;
    return desc;
}

// Builds a rotation whose second column is the normalized axis, because a Bullet capsule runs
// along its local Y; btPlaneSpace1 supplies the two perpendicular columns. A zero axis (both
// capsule ends at one point) gives the identity, so normalize never sees a zero vector.
btMatrix3x3 capsuleBasis(const NxVec3& axis)
{
    btVector3 y = toBt(axis), x, z;
    if (y.length2() == 0)
        return btMatrix3x3::getIdentity();
    y.normalize();
    btPlaneSpace1(y, z, x);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
} // namespace

// Members initialize in declaration order, so world_, contacts_ and queriesEngine_ are built after
// sdk_ and desc_, and the last two are built after filter_ as well.
NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : userData(desc.userData), sdk_(sdk), desc_(desc), world_(std::make_unique<TBulletWorld>(*this)),
      contacts_(std::make_unique<TContactTracker>(*this)), queriesEngine_(std::make_unique<TSceneQueries>(*this)),
      step_(desc.maxTimestep), maxIter_(desc.maxIter), method_(desc.timeStepMethod)
{
    // Index 0 always exists, which keeps getHighestMaterialIndex's size() - 1 from underflowing.
    materials_.push_back(std::make_unique<NxMaterial>(*this, 0, defaultMaterial()));
    setGravity(desc.gravity);
    // Starts at four solver iterations; solverIterationsChanged overwrites this whenever it runs.
    world_->dynamics().getSolverInfo().m_numIterations = 4;
}

NxScene::~NxScene()
{
    // Joints are deleted before actors because a joint involves its actors; materials, queries and
    // the helpers are freed afterwards by their unique pointers.
    for (NxJoint* joint : joints_)
        delete joint;
    for (NxActor* actor : actors_)
        delete actor;
}

void NxScene::setGravity(const NxVec3& gravity)
{
    gravity_ = gravity;
    world_->dynamics().setGravity(toBt(gravity));
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    // Without a body the actor is static and must carry a shape; a dynamic actor may have none.
    if (!desc.body && desc.shapes.empty()) {
        reportError(NXE_INVALID_PARAMETER, "createActor: a static actor needs a shape");
        return nullptr;
    }
    // Negative mass or any negative inertia component is refused, while zero passes; refused
    // descriptors return null after reporting NXE_INVALID_PARAMETER.
    if (desc.body && (desc.body->mass < 0 || desc.body->massSpaceInertia.x < 0 || desc.body->massSpaceInertia.y < 0 ||
                      desc.body->massSpaceInertia.z < 0)) {
        reportError(NXE_INVALID_PARAMETER, "createActor: negative mass or inertia");
        return nullptr;
    }
    auto* actor = new NxActor(*this, desc);
    actors_.push_back(actor);
    return actor;
}

void NxScene::releaseActor(NxActor& actor)
{
    // An actor of another scene goes to the SDK's assert report and is left untouched.
    if (&actor.getScene() != this) {
        sdk_.reportAssertViolation("releaseActor: the actor belongs to another scene", __FILE__, __LINE__);
        return;
    }
    // While simulate runs, the actor is queued once (a repeated release is ignored) and destroyed
    // at the end of the current sub-step, so it stays valid for that sub-step's remaining reports.
    if (simulating_) {
        // Reports run between sub-steps while the back end's pairs are being walked.
        if (std::find(releaseAfterStep_.begin(), releaseAfterStep_.end(), &actor) == releaseAfterStep_.end())
            releaseAfterStep_.push_back(&actor);
        return;
    }
    destroyActor(actor);
}

// Tears down in dependency order: joints first, walking joints_ backwards so releaseJoint can
// erase the current entry without skipping one; then the tracker and filter entries; then the
// actor; and finally the solver iteration count is recomputed without it.
void NxScene::destroyActor(NxActor& actor)
{
    // Joints go with their actors.
    for (std::size_t i = joints_.size(); i-- > 0;)
        if (joints_[i]->involves(actor))
            releaseJoint(*joints_[i]);
    forget(&actor);
    // Each shape is forgotten as well as the actor, since forget takes either kind of pointer;
    // this must happen while the actor still exists to list its shapes.
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i)
        forget(actor.getShapes()[i]);
    actors_.erase(std::remove(actors_.begin(), actors_.end(), &actor), actors_.end());
    delete &actor;
    solverIterationsChanged();
}

// Clears the contact tracker's and the pair filter's state for this address; it must run before
// the object is deleted.
void NxScene::forget(const void* actorOrShape)
{
    contacts_->forget(actorOrShape);
    filter_.forget(actorOrShape);
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    // Only both actors null is refused; a joint with one null actor is accepted.
    if (!desc.actor[0] && !desc.actor[1]) {
        reportError(NXE_INVALID_PARAMETER, "createJoint: a joint needs at least one actor");
        return nullptr;
    }
    NxJoint* joint = nullptr;
    // The type field picks the concrete class and the descriptor is cast down to it, so the
    // caller's descriptor must really be of the subtype that its type field names.
    switch (desc.type) {
    case NX_JOINT_PRISMATIC: joint = new NxPrismaticJoint(*this, static_cast<const NxPrismaticJointDesc&>(desc)); break;
    case NX_JOINT_REVOLUTE: joint = new NxRevoluteJoint(*this, static_cast<const NxRevoluteJointDesc&>(desc)); break;
    case NX_JOINT_CYLINDRICAL: joint = new NxCylindricalJoint(*this, static_cast<const NxCylindricalJointDesc&>(desc)); break;
    case NX_JOINT_SPHERICAL: joint = new NxSphericalJoint(*this, static_cast<const NxSphericalJointDesc&>(desc)); break;
    case NX_JOINT_POINT_ON_LINE: joint = new NxPointOnLineJoint(*this, static_cast<const NxPointOnLineJointDesc&>(desc)); break;
    case NX_JOINT_POINT_IN_PLANE: joint = new NxPointInPlaneJoint(*this, static_cast<const NxPointInPlaneJointDesc&>(desc)); break;
    case NX_JOINT_DISTANCE: joint = new NxDistanceJoint(*this, static_cast<const NxDistanceJointDesc&>(desc)); break;
    case NX_JOINT_FIXED: joint = new NxFixedJoint(*this, static_cast<const NxFixedJointDesc&>(desc)); break;
    case NX_JOINT_D6: joint = new NxD6Joint(*this, static_cast<const NxD6JointDesc&>(desc)); break;
    case NX_JOINT_PULLEY: joint = new NxPulleyJoint(*this, static_cast<const NxPulleyJointDesc&>(desc)); break;
    default:
        reportError(NXE_INVALID_PARAMETER, "createJoint: unknown joint kind; none was made");
        return nullptr;
    }
    joints_.push_back(joint);
    return joint;
}

// destroyActor and reportBrokenJoints rely on this erasing just that entry from joints_ before
// deleting it.
void NxScene::releaseJoint(NxJoint& joint)
{
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &joint), joints_.end());
    delete &joint;
}

void NxScene::reportBrokenJoints(NxReal dt)
{
    // i advances only when the joint stays in joints_. When releaseJoint erases it, the next joint
    // slides into slot i and is checked without incrementing. Example: with joints A, B, C, where
    // B breaks and the listener returns true, i goes 0 (A kept), 1 (B released, C moves to 1), 1
    // (C checked).
    for (std::size_t i = 0; i < joints_.size();) {
        NxJoint* joint = joints_[i];
        if (!joint->checkBreak(dt)) {
            ++i;
            continue;
        }
        // Without a listener the joint breaks and stays, broken; a listener's true releases it.
        NxUserNotify* notify = desc_.userNotify;
        // A listener's false vetoes the break: breakOff is skipped, so the joint is tested again
        // on the next sub-step.
        if (notify && !notify->onJointBreak(joint->breakingImpulse(), *joint)) {
            ++i;
            continue;
        }
        joint->breakOff();
        if (notify)
            releaseJoint(*joint);
        else
            ++i;
    }
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    // The new index equals the current count, so indices stay dense: with three materials present,
    // the next one gets index 3.
    materials_.push_back(std::make_unique<NxMaterial>(*this, NxMaterialIndex(materials_.size()), desc));
    return materials_.back().get();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index) const
{
    // An index at or past the count gives null, not the default material.
    return index < materials_.size() ? materials_[index].get() : nullptr;
}

void NxScene::setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags)
{
    filter_.setActorPairFlags(a, b, flags);
    // Both actors are refiltered so their existing back-end pairs are judged again under the new
    // flags.
    a.refilter();
    b.refilter();
}

void NxScene::setShapePairFlags(NxShape& a, NxShape& b, NxU32 flags)
{
    filter_.setShapePairFlags(a, b, flags);
    // Refiltering is offered per actor, so both owning actors are refiltered.
    a.getActor().refilter();
    b.getActor().refilter();
}

void NxScene::setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable)
{
    // An unchanged flag returns early and skips a whole-scene refilter.
    if (filter_.groupCollision(a, b) == enable)
        return;
    filter_.setGroupCollision(a, b, enable);
    refilter();
}

void NxScene::setDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b, NxReal dominance0, NxReal dominance1)
{
    // The notice goes through the SDK once per scene, on the first call.
    if (!dominanceReported_) {
        dominanceReported_ = true;
        sdk_.print("dominance groups are stored but not simulated");
    }
    // Entries are keyed by the ordered pair: a repeated (a, b) overwrites in place, but (b, a)
    // makes a separate entry.
    for (TDominance& entry : dominance_)
        if (entry.a == a && entry.b == b) {
            entry.dominance0 = dominance0;
            entry.dominance1 = dominance1;
            return;
        }
    dominance_.push_back({a, b, dominance0, dominance1});
}

bool NxScene::getDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b, NxReal& dominance0, NxReal& dominance1) const
{
    for (const TDominance& entry : dominance_)
        if (entry.a == a && entry.b == b) {
            dominance0 = entry.dominance0;
            dominance1 = entry.dominance1;
            return true;
        }
    // An unset pair yields 1 for both dominances and returns false.
    dominance0 = dominance1 = 1;
    return false;
}

void NxScene::refilter()
{
    world_->refilterAll();
}

void NxScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    // The negated comparison also refuses a NaN step; on refusal the previous timing stays.
    if (!(maxTimestep > 0) || maxIter == 0) {
        reportError(NXE_INVALID_PARAMETER, "setTiming: the step must be above 0 and at least one sub-step allowed");
        return;
    }
    step_ = maxTimestep;
    maxIter_ = maxIter;
    method_ = method;
}

void NxScene::simulate(NxReal elapsedTime)
{
    // simulating_ stays set across all sub-steps, so a report that calls simulate again is caught
    // here.
    if (simulating_) {
        sdk_.reportAssertViolation("simulate: called from inside a report of the same scene", __FILE__, __LINE__);
        return;
    }
    // !(elapsedTime >= 0) rejects NaN as well as negative values; isfinite adds infinity.
    if (!(elapsedTime >= 0) || !std::isfinite(elapsedTime)) {
        reportError(NXE_INVALID_PARAMETER, "simulate: the elapsed time must be finite and not negative");
        return;
    }
    NxU32 count;
    NxReal dt;
    if (method_ == NX_TIMESTEP_FIXED) {
        accumulated_ += elapsedTime;
        // Example with step 1/60 and maxIter 8: 0.05 s with no carry gives floor(3.0001) = 3
        // sub-steps; 0.02 s gives floor(1.2001) = 1 and carries about 0.00333 s.
        count = NxU32(std::floor(accumulated_ / step_ + kStepSlack));
        if (count > maxIter_) {
            // More than the sub-steps allowed: the rest of the time is dropped.
            count = maxIter_;
            accumulated_ = 0;
        } else {
            // The slack can count a total that falls a hair short of whole sub-steps, making the
            // subtraction slightly negative; the clamp keeps that from eating into the next call's
            // time.
            accumulated_ = std::max(NxReal(0), accumulated_ - NxReal(count) * step_);
        }
        dt = step_;
    } else {
        // Variable timing runs one sub-step of the whole elapsed time, none for zero, and carries
        // nothing.
        count = elapsedTime > 0 ? 1 : 0;
        dt = elapsedTime;
    }
    simulating_ = true;
    for (NxU32 i = 0; i < count; ++i)
        subStep(dt, i, count);
    // afterSimulate runs once per call after the last sub-step, and only if a sub-step ran; a call
    // that only accumulates time leaves actors untouched.
    if (count)
        for (NxActor* actor : actors_)
            actor->afterSimulate();
    simulating_ = false;
    // Counts sub-steps over all calls, not per call.
    subStepCount_ += count;
}

// Actors and joints push their state first, the world advances one step, and actors read back the
// results. Breaks and contact reports follow, and queued releases run last so that no report of
// this sub-step sees a deleted actor.
void NxScene::subStep(NxReal dt, NxU32 index, NxU32 count)
{
    for (NxActor* actor : actors_)
        actor->beforeSubStep(dt, index, count);
    for (NxJoint* joint : joints_)
        joint->beforeSubStep();
    // maxSubSteps 0 makes Bullet take exactly one step of dt without its own interpolation, since
    // the scene does the sub-stepping itself.
    world_->dynamics().stepSimulation(dt, 0, dt);
    for (NxActor* actor : actors_)
        actor->afterSubStep();
    reportBrokenJoints(dt);
    contacts_->afterSubStep(dt);
    if (!releaseAfterStep_.empty()) {
        std::vector<NxActor*> released;
        // Swapping the queue out first means an actor released while these are destroyed lands in
        // a fresh releaseAfterStep_, not in the vector being walked.
        released.swap(releaseAfterStep_);
        for (NxActor* actor : released)
            destroyActor(*actor);
    }
}

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState)
{
    // The sub-steps already ran inside simulate, so completion with no error is reported whatever
    // status or block asks for.
    if (errorState)
        *errorState = 0;
    return true;
}

NxSceneQuery* NxScene::createSceneQuery(const NxSceneQueryDesc& desc)
{
    // The scene owns every query until it is destroyed; the returned pointer stays valid because
    // the vector holds unique pointers.
    queries_.push_back(std::make_unique<NxSceneQuery>(*this, desc));
    return queries_.back().get();
}

NxShape* NxScene::raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxRaycastHit& hit, NxU32 groups,
                                      NxReal maxDist, NxU32, const NxGroupsMask* groupsMask, NxShape**) const
{
    // hintFlags and cache are accepted and ignored; the shape type, groups and groups mask travel
    // to the engine as one filter.
    return queriesEngine_->closestHit(worldRay, maxDist, {shapeType, groups, groupsMask}, hit);
}

NxU32 NxScene::raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType shapeType, NxU32 groups,
                                NxReal maxDist, NxU32, const NxGroupsMask* groupsMask) const
{
    const std::vector<NxRaycastHit> hits = queriesEngine_->allHits(worldRay, maxDist, {shapeType, groups, groupsMask});
    NxU32 reported = 0;
    for (const NxRaycastHit& hit : hits) {
        // The count includes the hit whose onHit returned false, so stopping at the first hit
        // returns 1; no hits returns 0.
        ++reported;
        if (!report.onHit(hit))
            break;
    }
    return reported;
}

namespace {
// Copies at most nbShapes results into shapes, skipping the copy when shapes is null. A callback,
// if given, gets the full list when it is not empty. The return is the full number found, which
// can exceed nbShapes.
NxU32 deliver(const std::vector<NxShape*>& found, NxU32 nbShapes, NxShape** shapes, NxUserEntityReport<NxShape*>* callback)
{
    for (NxU32 i = 0; i < found.size() && i < nbShapes && shapes; ++i)
        shapes[i] = found[i];
    if (callback && !found.empty())
        callback->onEvent(NxU32(found.size()), const_cast<NxShape**>(found.data()));
    return NxU32(found.size());
}
} // namespace

NxU32 NxScene::overlapSphereShapes(const NxSphere& worldSphere, NxShapesType shapeType, NxU32 nbShapes, NxShape** shapes,
                                   NxUserEntityReport<NxShape*>* callback, NxU32 activeGroups,
                                   const NxGroupsMask* groupsMask, bool accurateCollision) const
{
    const btSphereShape volume(worldSphere.radius);
    // A sphere needs no rotation, so its pose is the identity at the centre.
    const btTransform pose(btMatrix3x3::getIdentity(), toBt(worldSphere.center));
    // The engine is given nbShapes as its limit only when there is no callback; with one it gets
    // 0.
    return deliver(queriesEngine_->overlaps(volume, pose, {shapeType, activeGroups, groupsMask}, accurateCollision,
                                            callback ? 0 : nbShapes),
                   nbShapes, shapes, callback);
}

NxU32 NxScene::overlapOBBShapes(const NxBox& worldBox, NxShapesType shapeType, NxU32 nbShapes, NxShape** shapes,
                                NxUserEntityReport<NxShape*>* callback, NxU32 activeGroups,
                                const NxGroupsMask* groupsMask, bool accurateCollision) const
{
    // extents go straight to btBoxShape, which takes half extents.
    const btBoxShape volume(toBt(worldBox.extents));
    const btTransform pose(toBt(worldBox.rot), toBt(worldBox.center));
    return deliver(queriesEngine_->overlaps(volume, pose, {shapeType, activeGroups, groupsMask}, accurateCollision,
                                            callback ? 0 : nbShapes),
                   nbShapes, shapes, callback);
}

NxU32 NxScene::overlapCapsuleShapes(const NxCapsule& worldCapsule, NxShapesType shapeType, NxU32 nbShapes,
                                    NxShape** shapes, NxUserEntityReport<NxShape*>* callback, NxU32 activeGroups,
                                    const NxGroupsMask* groupsMask, bool accurateCollision) const
{
    const NxVec3 axis = worldCapsule.p1 - worldCapsule.p0;
    // Bullet's capsule is centred on its origin, so the pose sits at the segment midpoint.
    // Example: p0 (0,0,0), p1 (0,2,0), radius 0.5 gives height 2 and centre (0,1,0).
    const btCapsuleShape volume(worldCapsule.radius, axis.magnitude());
    const btTransform pose(capsuleBasis(axis), toBt((worldCapsule.p0 + worldCapsule.p1) * 0.5f));
    return deliver(queriesEngine_->overlaps(volume, pose, {shapeType, activeGroups, groupsMask}, accurateCollision,
                                            callback ? 0 : nbShapes),
                   nbShapes, shapes, callback);
}

bool NxScene::checkOverlapSphere(const NxSphere& worldSphere, NxShapesType shapeType, NxU32 activeGroups,
                                 const NxGroupsMask* groupsMask) const
{
    NxShape* shape;
    // Asks for one accurate result with no callback; any overlap makes the count non-zero, and the
    // one-entry buffer is then discarded.
    return overlapSphereShapes(worldSphere, shapeType, 1, &shape, nullptr, activeGroups, groupsMask, true) != 0;
}

bool NxScene::checkOverlapOBB(const NxBox& worldBox, NxShapesType shapeType, NxU32 activeGroups,
                              const NxGroupsMask* groupsMask) const
{
    NxShape* shape;
    return overlapOBBShapes(worldBox, shapeType, 1, &shape, nullptr, activeGroups, groupsMask, true) != 0;
}

bool NxScene::checkOverlapCapsule(const NxCapsule& worldCapsule, NxShapesType shapeType, NxU32 activeGroups,
                                  const NxGroupsMask* groupsMask) const
{
    NxShape* shape;
    return overlapCapsuleShapes(worldCapsule, shapeType, 1, &shape, nullptr, activeGroups, groupsMask, true) != 0;
}

NxReal NxScene::defaultSleepLinearVelocity() const
{
    // The SDK stores squared thresholds; the square root turns them into speeds.
    return std::sqrt(sdk_.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
}

NxReal NxScene::defaultSleepAngularVelocity() const
{
    return std::sqrt(sdk_.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
}

void NxScene::solverIterationsChanged()
{
    // The world has one iteration count for all bodies, so it takes the largest count among
    // dynamic actors, or 1 when there are none.
    NxU32 iterations = 1;
    for (NxActor* actor : actors_)
        if (actor->isDynamic())
            iterations = std::max(iterations, actor->getSolverIterationCount());
    world_->dynamics().getSolverInfo().m_numIterations = int(iterations);
}

void NxScene::reportError(NxErrorCode code, const char* message) const
{
    // The location passed on is this file and line, not the caller's.
    sdk_.reportError(code, message, __FILE__, __LINE__);
}
