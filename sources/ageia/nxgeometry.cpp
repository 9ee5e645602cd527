/*
 * Wraps one collision shape of a body. Each geometry builds a shape descriptor in place inside its
 * own byte buffer, and setters write to that descriptor and, when a live shape exists, to the
 * shape too, so a rebuilt actor gets the same settings. AddToActor fills the descriptor's pose
 * relative to the actor, its mesh data and user data, and hands it to an actor description. Wheel
 * geometries add wheel parameters with degree/radian conversion and keep bound skeleton bones in
 * step. UpdateWheelVisual offsets the pose by suspension and turns axle speed into roll, and the
 * DUpdateWheel node cause turns a steering bone's heading into a steer angle.
 */
#include "ageia/nxgeometry.h"

#include "ageia/nxbody.h"
#include "ageia/nxcollisionmesh.h"
#include "ageia/nxcollisionmeshdata.h"
#include "ageia/nxdynamics.h"
#include "ageia/nxreports.h"
#include "ageia/skeletonbinding.h"
#include "core/system/log.h"
#include "engine/system/node.h"
#include "engine/system/skeleton.h"
#include "engine/system/skeletonpose.h"
#include "platform/physics/nxactor.h"
#include "platform/physics/nxshapes.h"
#include "platform/physics/nxwheelshape.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Wheel angles are degrees to callers and radians in the descriptor and live shape.
constexpr f32 kDegrees = 57.29578f;
constexpr f32 kRadians = 0.017453292f;

// A value of a multi-value set: -1.0 keeps the current one.
void Keep(f32& target, f32 value)
{
    if (value != -1.0f)
        target = value;
}

void SetWheelFlag(u32& flags, u32 bit, f32 on)
{
    // Any nonzero value sets the bit, so 0.5 counts as on.
    flags = on != 0.0f ? flags | bit : flags & ~bit;
}

// The update cause of the wheels' steering constraint, made on first use.
const TName& DUpdateWheel()
{
    static const TName s_Name("DUpdateWheel", true);
    return s_Name;
}

NxShapeType KindOf(u32 type)
{
    // Only types that pass HasDescriptor reach this; any other value maps to the wheel kind.
    switch (type)
    {
    case GEOMETRY_BOX: return NX_SHAPE_BOX;
    case GEOMETRY_CAPSULE: return NX_SHAPE_CAPSULE;
    case GEOMETRY_CONVEX: return NX_SHAPE_CONVEX;
    case GEOMETRY_SPHERE: return NX_SHAPE_SPHERE;
    case GEOMETRY_TRIANGLE_MESH: return NX_SHAPE_MESH;
    default: return NX_SHAPE_WHEEL;
    }
}
} // namespace

TNxDynamicsGeometry::TNxDynamicsGeometry()
{
    // Zeroes everything after the first 12 bytes, then sets defaults: unit size, both bones
    // unbound (-1) and an identity local matrix.
    std::memset(reinterpret_cast<u8*>(this) + 12, 0, sizeof(*this) - 12);
    m_nClassName = g_NameTDynamicsGeometry.GetId();
    m_Size = TVector(1.0f, 1.0f, 1.0f, 1.0f);
    m_nReserved32 = 2;
    m_fReserved48 = 0.1f;
    m_anBone[0] = m_anBone[1] = -1;
    m_Local = TMatrix(1.0f);
}

bool TNxDynamicsGeometry::HasDescriptor(u32 type)
{
    // Types 3, 4 and anything above GEOMETRY_WHEEL have no descriptor, so the descriptor setters
    // below do nothing for them and the getters return 0.
    return type <= GEOMETRY_WHEEL && type != 3 && type != 4;
}

void TNxDynamicsGeometry::InitDescriptor(u32 type)
{
    // The buffer is zeroed before placement construction; shapes other than the box keep the
    // constructor defaults until SetSize writes a new size.
    std::memset(m_aDescriptor, 0, sizeof m_aDescriptor);
    switch (type)
    {
    case GEOMETRY_BOX:
        // The stored size holds for the shape until the first SetSize, which skips an equal size.
        new (m_aDescriptor) NxBoxShapeDesc();
        reinterpret_cast<NxBoxShapeDesc*>(m_aDescriptor)->dimensions.set(m_Size.x, m_Size.y, m_Size.z);
        break;
    case GEOMETRY_CAPSULE: new (m_aDescriptor) NxCapsuleShapeDesc(); break;
    case GEOMETRY_CONVEX: new (m_aDescriptor) NxConvexShapeDesc(); break;
    case GEOMETRY_SPHERE: new (m_aDescriptor) NxSphereShapeDesc(); break;
    case GEOMETRY_TRIANGLE_MESH: new (m_aDescriptor) NxTriangleMeshShapeDesc(); break;
    case GEOMETRY_WHEEL:
        // A new wheel also resets its stored axle speed and suspension position.
        new (m_aDescriptor) NxWheelShapeDesc();
        m_fAxleSpeed = 0.0f;
        m_fSuspensionPosition = 0.0f;
        break;
    default: break;
    }
}

void TNxDynamicsGeometry::RefreshKind()
{
    // The descriptor's kind is rewritten from m_nType each time, so it follows any type change.
    Desc()->type = KindOf(m_nType);
}

void* TNxDynamicsGeometry::GetDescriptor(u32 flags)
{
    if (!HasDescriptor(m_nType))
        return nullptr;
    RefreshKind();
    // Flag bit 0x1 adds the low three shape-flag bits before the descriptor is handed out.
    if (flags & 0x1)
        Desc()->shapeFlags |= 0x7;
    return m_aDescriptor;
}

u32* TNxDynamicsGeometry::GetShapeFlags()
{
    return HasDescriptor(m_nType) ? &Desc()->shapeFlags : nullptr;
}

u32 TNxDynamicsGeometry::IsTrigger()
{
    return HasDescriptor(m_nType) && (Desc()->shapeFlags & 0x1) ? 1 : 0;
}

void TNxDynamicsGeometry::AddToActor(NxActorDesc& actor, const TMatrix& actorWorld)
{
    if (!HasDescriptor(m_nType))
        return;
    RefreshKind();
    if (pNode)
    {
        // Pose relative to the actor: geometry world times the inverse of the actor's world.
        // Without a node, the existing localPose is kept.
        const TMatrix local = TMatrix::MultiplyInverse(*GetMatrix(), actorWorld);
        Desc()->localPose.setRowMajor44(&local.aRow[0].x);
    }
    if (m_nType == GEOMETRY_CONVEX || m_nType == GEOMETRY_TRIANGLE_MESH)
    {
        TNxCollisionMeshData* data = pCollisionData;
        // Mesh data is required before its mesh is read; geometry without data gets a null mesh.
        if (data)
            data->Require();
        if (m_nType == GEOMETRY_CONVEX)
            reinterpret_cast<NxConvexShapeDesc*>(m_aDescriptor)->meshData = data ? data->ConvexMesh() : nullptr;
        else
            reinterpret_cast<NxTriangleMeshShapeDesc*>(m_aDescriptor)->meshData = data ? data->TriangleMesh() : nullptr;
    }
    // A stored callback word only says that the wheel wants one: it becomes the manager's.
    if (m_nType == GEOMETRY_WHEEL && WheelDesc()->wheelContactModify)
        WheelDesc()->wheelContactModify = &DynamicsWheelContactReport();
    m_UserData = {COLLISION_USER_GEOMETRY, this};
    // userData points into this object, and the actor description keeps a pointer to this buffer,
    // so the geometry must outlive both the description and the shape.
    Desc()->userData = &m_UserData;
    Desc()->name = nullptr;
    actor.shapes.push_back(Desc());
}

NxWheelShape* TNxDynamicsGeometry::LiveWheel()
{
    return m_nType == GEOMETRY_WHEEL && m_pShape ? static_cast<NxWheelShape*>(m_pShape) : nullptr;
}

void TNxDynamicsGeometry::WakeBody()
{
    if (pBody)
        pBody->WakeUp(1.0f);
}

u32 TNxDynamicsGeometry::BodyIsDynamic()
{
    return pBody && pBody->IsDynamic();
}

void TNxDynamicsGeometry::OnEnable(u32 enabled)
{
    if (!HasDescriptor(m_nType))
        return;
    const u32 bits = NX_SF_DISABLE_COLLISION | NX_SF_DISABLE_RAYCASTING;
    // The flags change in the descriptor as well as on the live shape, so a rebuilt shape keeps
    // the enabled state.
    Desc()->shapeFlags = enabled ? Desc()->shapeFlags & ~bits : Desc()->shapeFlags | bits;
    if (m_pShape)
    {
        m_pShape->setFlag(NX_SF_DISABLE_COLLISION, !enabled);
        m_pShape->setFlag(NX_SF_DISABLE_RAYCASTING, !enabled);
    }
}

void TNxDynamicsGeometry::OnNodeUpdate(const TName* cause)
{
    // The wheel cause is checked before the synchronise flag, so steering follows even while
    // results are being written.
    if (cause && cause->GetId() == DUpdateWheel().GetId())
    {
        FollowSteeringConstraint();
        return;
    }
    // Poses that came from the simulation, or geometry without a shape, are not pushed back;
    // otherwise the shape takes the node's matrix and the body wakes.
    if (g_nDynamicsSynchronize || !m_pShape)
        return;
    NxMat34 pose;
    pose.setRowMajor44(&GetMatrix()->aRow[0].x);
    m_pShape->setGlobalPose(pose);
    WakeBody();
}

void TNxDynamicsGeometry::SetSize(const TVector& size)
{
    // Only x, y and z are compared; an equal size changes nothing.
    if (size.x == m_Size.x && size.y == m_Size.y && size.z == m_Size.z)
        return;
    m_Size = size;
    switch (m_nType)
    {
    case GEOMETRY_BOX: reinterpret_cast<NxBoxShapeDesc*>(m_aDescriptor)->dimensions.set(size.x, size.y, size.z); break;
    case GEOMETRY_CAPSULE:
        // Capsule: x is the radius and y the height. Sphere and wheel descriptors use only x.
        reinterpret_cast<NxCapsuleShapeDesc*>(m_aDescriptor)->radius = size.x;
        reinterpret_cast<NxCapsuleShapeDesc*>(m_aDescriptor)->height = size.y;
        break;
    case GEOMETRY_SPHERE: reinterpret_cast<NxSphereShapeDesc*>(m_aDescriptor)->radius = size.x; break;
    case GEOMETRY_WHEEL: WheelDesc()->radius = size.x; break;
    default: break;
    }
    if (!m_pShape)
        return;
    switch (m_nType)
    {
    case GEOMETRY_BOX: static_cast<NxBoxShape*>(m_pShape)->setDimensions(NxVec3(size.x, size.y, size.z)); break;
    case GEOMETRY_CAPSULE:
        static_cast<NxCapsuleShape*>(m_pShape)->setDimensions(size.x, size.y);
        break;
    case GEOMETRY_SPHERE: static_cast<NxSphereShape*>(m_pShape)->setRadius(size.x); break;
    case GEOMETRY_WHEEL:
        static_cast<NxWheelShape*>(m_pShape)->setRadius(size.x);
        // A live wheel also takes its suspension travel from y.
        static_cast<NxWheelShape*>(m_pShape)->setSuspensionTravel(size.y);
        break;
    case GEOMETRY_CONVEX: break;
    default:
        TLog::Print(g_pSystemLog, LOG_ERROR, "TNxDynamicsGeometry::SetSize(): error: ", "invalid geometry type %d",
                    static_cast<i32>(m_nType));
        break;
    }
}

void TNxDynamicsGeometry::SetWheelParameter(u32 parameter, f32 a, f32 b, f32 c, f32 d, f32 e)
{
    if (m_nType != GEOMETRY_WHEEL)
        return;
    RefreshKind();
    NxWheelShapeDesc& w = *WheelDesc();
    NxWheelShape* live = LiveWheel();
    switch (parameter)
    {
    case WHEEL_MOTOR_TORQUE: w.motorTorque = a; break;
    case WHEEL_BRAKE_TORQUE: w.brakeTorque = a; break;
    // Degrees are stored as radians, for example 30 becomes about 0.5236.
    case WHEEL_STEER_ANGLE: w.steerAngle = a * kRadians; break;
    case WHEEL_AXLE_SPEED:
        m_fAxleSpeed = a;
        // Axle speed reaches the live wheel only when the body is dynamic. Nulling live skips the
        // full copy below, as it also does for suspension position and roll angle, which are
        // stored only here.
        if (live && BodyIsDynamic())
            live->setAxleSpeed(a);
        live = nullptr;
        break;
    case WHEEL_RADIUS: w.radius = a; break;
    case WHEEL_SUSPENSION_TRAVEL: w.suspensionTravel = a; break;
    case WHEEL_SUSPENSION_SPRING:
        // With the -1 sentinel, (500, -1, -1) changes only the spring and keeps damper and target.
        Keep(w.suspension.spring, a);
        Keep(w.suspension.damper, b);
        Keep(w.suspension.targetValue, c);
        break;
    case WHEEL_LONGITUDINAL_TIRE:
    case WHEEL_LATERAL_TIRE:
    {
        NxTireFunctionDesc& f =
            parameter == WHEEL_LATERAL_TIRE ? w.lateralTireForceFunction : w.longitudalTireForceFunction;
        Keep(f.asymptoteSlip, a);
        Keep(f.asymptoteValue, b);
        Keep(f.extremumSlip, c);
        Keep(f.extremumValue, d);
        Keep(f.stiffnessFactor, e);
        break;
    }
    case WHEEL_INVERSE_MASS: w.inverseWheelMass = a; break;
    case WHEEL_FLAG_CONTACT_NORMAL: SetWheelFlag(w.wheelFlags, 0x1, a); break;
    case WHEEL_FLAG_LATERAL_SLIP: SetWheelFlag(w.wheelFlags, 0x2, a); break;
    case WHEEL_FLAG_LONGITUDINAL_SLIP: SetWheelFlag(w.wheelFlags, 0x4, a); break;
    case WHEEL_FLAG_UNSCALED_SPRING: SetWheelFlag(w.wheelFlags, 0x8, a); break;
    case WHEEL_FLAG_AXLE_SPEED_OVERRIDE: SetWheelFlag(w.wheelFlags, 0x10, a); break;
    case WHEEL_FLAG_CLAMPED_FRICTION: SetWheelFlag(w.wheelFlags, 0x40, a); break;
    case WHEEL_SUSPENSION_POSITION: m_fSuspensionPosition = a; live = nullptr; break;
    case WHEEL_ROLL_ANGLE: m_fRollAngle = a; live = nullptr; break;
    // An unknown parameter returns without waking the body.
    default: return;
    }
    if (live)
    {
        // The whole wheel descriptor is re-sent, not only the parameter that changed.
        live->setMotorTorque(w.motorTorque);
        live->setBrakeTorque(w.brakeTorque);
        live->setSteerAngle(w.steerAngle);
        live->setRadius(w.radius);
        live->setSuspensionTravel(w.suspensionTravel);
        live->setSuspension(w.suspension);
        live->setLongitudalTireForceFunction(w.longitudalTireForceFunction);
        live->setLateralTireForceFunction(w.lateralTireForceFunction);
        live->setInverseWheelMass(w.inverseWheelMass);
        live->setWheelFlags(w.wheelFlags);
    }
    WakeBody();
}

f32 TNxDynamicsGeometry::GetWheelParameter(u32 parameter)
{
    if (m_nType != GEOMETRY_WHEEL)
        return -1.0f;
    const NxWheelShapeDesc& w = *WheelDesc();
    NxWheelShape* live = LiveWheel();
    switch (parameter)
    {
    case WHEEL_MOTOR_TORQUE: return w.motorTorque;
    case WHEEL_BRAKE_TORQUE: return w.brakeTorque;
    // The live angle is read when there is one, then converted back to degrees.
    case WHEEL_STEER_ANGLE: return (live ? live->getSteerAngle() : w.steerAngle) * kDegrees;
    case WHEEL_AXLE_SPEED: return live && BodyIsDynamic() ? live->getAxleSpeed() : m_fAxleSpeed;
    case WHEEL_RADIUS: return w.radius;
    case WHEEL_SUSPENSION_TRAVEL: return w.suspensionTravel;
    case WHEEL_INVERSE_MASS: return w.inverseWheelMass;
    case WHEEL_FLAG_CONTACT_NORMAL: return (w.wheelFlags & 0x1) ? 1.0f : 0.0f;
    case WHEEL_FLAG_LATERAL_SLIP: return (w.wheelFlags & 0x2) ? 1.0f : 0.0f;
    case WHEEL_FLAG_LONGITUDINAL_SLIP: return (w.wheelFlags & 0x4) ? 1.0f : 0.0f;
    case WHEEL_FLAG_UNSCALED_SPRING: return (w.wheelFlags & 0x8) ? 1.0f : 0.0f;
    case WHEEL_FLAG_AXLE_SPEED_OVERRIDE: return (w.wheelFlags & 0x10) ? 1.0f : 0.0f;
    case WHEEL_FLAG_CLAMPED_FRICTION: return (w.wheelFlags & 0x40) ? 1.0f : 0.0f;
    case WHEEL_SUSPENSION_POSITION:
    {
        if (!live || !BodyIsDynamic())
            return m_fSuspensionPosition;
        NxWheelContactData contact;
        // With contact, this is the contact position minus the radius; without contact, the full
        // suspension travel.
        return live->getContact(contact) ? contact.contactPosition - w.radius : w.suspensionTravel;
    }
    case WHEEL_ROLL_ANGLE: return m_fRollAngle;
    default: return -1.0f;
    }
}

void TNxDynamicsGeometry::SetMass(f32 mass)
{
    // Mass is set only before a live shape exists.
    if (!m_pShape && HasDescriptor(m_nType))
        Desc()->mass = mass;
}

f32 TNxDynamicsGeometry::GetMass()
{
    return HasDescriptor(m_nType) ? Desc()->mass : 0.0f;
}

void TNxDynamicsGeometry::SetGroup(u16 group)
{
    if (!HasDescriptor(m_nType))
        return;
    Desc()->group = group;
    if (m_pShape)
        m_pShape->setGroup(group);
}

u16 TNxDynamicsGeometry::GetGroup()
{
    return HasDescriptor(m_nType) ? Desc()->group : 0;
}

void TNxDynamicsGeometry::SetGroupsMask(u16 mask)
{
    if (!HasDescriptor(m_nType))
        return;
    // Only the low 16 bits of bits0 are set or read; the other mask words keep their values.
    Desc()->groupsMask.bits0 = mask;
    if (m_pShape)
        m_pShape->setGroupsMask(Desc()->groupsMask);
}

u16 TNxDynamicsGeometry::GetGroupsMask()
{
    return HasDescriptor(m_nType) ? static_cast<u16>(Desc()->groupsMask.bits0) : 0;
}

void TNxDynamicsGeometry::SetSkinWidth(f32 width)
{
    if (!HasDescriptor(m_nType))
        return;
    Desc()->skinWidth = width;
    if (m_pShape)
        m_pShape->setSkinWidth(width);
}

f32 TNxDynamicsGeometry::GetSkinWidth()
{
    return HasDescriptor(m_nType) ? Desc()->skinWidth : 0.0f;
}

void TNxDynamicsGeometry::SetMaterial(u16 index)
{
    if (!HasDescriptor(m_nType))
        return;
    Desc()->materialIndex = index;
    // The live material changes only when it differs.
    if (m_pShape && m_pShape->getMaterial() != index)
        m_pShape->setMaterial(index);
}

u16 TNxDynamicsGeometry::GetMaterial()
{
    return HasDescriptor(m_nType) ? Desc()->materialIndex : 0;
}

void TNxDynamicsGeometry::FollowSteeringConstraint()
{
    if (m_nType != GEOMETRY_WHEEL)
        return;
    // Only constraint codes name constraints: -2 to -9 name nothing.
    const TSkeletonConstraint* constraint = BoundConstraint(pSkeleton, m_anBone[1]);
    if (!constraint)
        return;
    TSkeletonPose* pose = pSkeleton->pSkeletonPose;
    if (constraint->nBone < 0 || static_cast<u32>(constraint->nBone) >= pose->GetBoneCount(pSkeleton))
        return;
    // Heading is atan2 of the bone's z axis in degrees: z = (1, 0, 0) gives 90.
    const TVector& z = pose->m_pWorkingPrevious[constraint->nBone].aRow[2];
    const f32 heading = std::atan2(z.x, z.z) * kDegrees;
    // Changes under 0.5 degrees are ignored; 89.8 against 90 keeps the current angle and does not
    // wake the body.
    if (std::fabs(GetWheelParameter(WHEEL_STEER_ANGLE) - heading) > 0.5f)
        SetWheelParameter(WHEEL_STEER_ANGLE, heading, -1.0f, -1.0f, -1.0f, -1.0f);
}

void TNxDynamicsGeometry::SetSkeletonBone(u32 which, const TMatrix& matrix)
{
    // Only bones 0 and 1 are written, and only when bound (not negative); the geometry's local
    // matrix is applied first.
    if (which < 2 && m_anBone[which] >= 0)
        WriteBoundMatrix(pSkeleton, m_anBone[which], TMatrix::Multiply(m_Local, matrix));
}

void TNxDynamicsGeometry::UpdateWheelVisual(TMatrix pose, f32 dt, bool simulated)
{
    if (m_nType != GEOMETRY_WHEEL || !pSkeleton)
        return;
    const TVector up = pose.aRow[1];
    // The offset moves the pose along its up row. Example: up (0, 1, 0) with offset -0.2 lowers
    // the wheel by 0.2.
    const f32 offset = (m_nWheelUpdateFlags & WHEEL_UPDATE_STORED_SUSPENSION)
                           ? m_fSuspensionPosition
                           : -GetWheelParameter(WHEEL_SUSPENSION_POSITION);
    pose.aRow[3] = TVector(pose.aRow[3].x + up.x * offset, pose.aRow[3].y + up.y * offset,
                           pose.aRow[3].z + up.z * offset, 1.0f);
    // Roll grows by axle speed × dt in degrees: 10 × 0.01 adds about 5.73.
    m_fRollAngle += GetWheelParameter(WHEEL_AXLE_SPEED) * dt * kDegrees;
    const TMatrix rotation = WheelRotation(m_fRollAngle, GetWheelParameter(WHEEL_STEER_ANGLE));
    // A bound steering bone is written directly; otherwise a simulated update runs the wheel
    // cause, which steers from the constraint.
    if (m_anBone[1] >= 0)
        SetSkeletonBone(1, pose);
    else if (simulated)
        OnNodeUpdate(&DUpdateWheel());
    if (m_anBone[0] != SKELETON_NO_BONE)
        WriteBoundMatrix(pSkeleton, m_anBone[0], TMatrix::Multiply(TMatrix::Multiply(m_Local, rotation), pose));
}
