// Emitter data: their stored layouts, parameters and their propagation, textures through
// sub-emitters (a cycle of stored links included), force areas and the cuts of loaded counts.
#include "particlefixture.h"

#include "core/cluster/clustertypedecl.h"
#include "ifx/particletypes.h"
#include "support/loglines.h"

#include <string>
#include <tuple>
#include <vector>

using EmitterDataTest = ParticleTest;

// Each record pairs a declaration with the object size and type id it must report.
TEST_F(EmitterDataTest, StoredLayoutsAndDescriptors)
{
    const struct
    {
        const TClusterTypeDecl& decl;
        u32 size, typeId;
    } records[] = {{ParticleEmitterDataDecl(), 788, 85}, {ParticleEmitterAnimationDecl(), 6388, 86},
                   {ParticleEmitterDecl(), 156, 87},     {ParticleGlobalAreaDecl(), 68, 88},
                   {ParticleSystemDecl(), 252, 89},      {ParticleNodeSystemDecl(), 164, 90}};
    for (const auto& record : records)
    {
        // The type id is streamed with the size check so a failed size names its record.
        EXPECT_EQ(record.decl.GetObjectSize(), record.size) << record.typeId;
        EXPECT_EQ(record.decl.GetTypeId(), record.typeId);
    }
    EXPECT_EQ(ParticleEmitterDataDecl().GetMemberCount(), 6u);
    ASSERT_EQ(ParticleEmitterAnimationDecl().GetMemberCount(), 50u);
    // Where stored links lie: frame 0's texture links (named after the data they belong to), the
    // last frame's sound, an emitter's system, a system's sub-systems, a node system's driver.
    const std::tuple<const TClusterTypeDecl&, u32, u32> links[] = {
        {ParticleEmitterAnimationDecl(), 4, 84 + 436}, {ParticleEmitterAnimationDecl(), 49, 84 + 7 * 788 + 776},
        {ParticleEmitterDecl(), 3, 44}, {ParticleSystemDecl(), 2, 188}, {ParticleNodeSystemDecl(), 9, 160}};
    // Offsets in the animation are an 84-byte header plus 788-byte frames, the emitter data's own
    // size. So member 49 lies at 84 + 5516 + 776 = 6376, and 84 + 8 * 788 = 6388 is the
    // animation's whole size, which puts frame 7 at the end.
    for (const auto& [decl, member, offset] : links)
        EXPECT_EQ(decl.GetMember(member).nOffset, offset) << decl.GetName() << " " << member;
    // The member name keeps the data's type prefix rather than the animation's.
    EXPECT_STREQ(ParticleEmitterAnimationDecl().GetMember(4).szName, "TParticleEmitterData::aTexture");
}

TEST_F(EmitterDataTest, SetParameterMarksChangesAndPropagatesOneLevel)
{
    TIParticleEmitterData* data = MakeData("parent");
    TIParticleEmitterData* first = MakeData("first");
    TIParticleEmitterData* second = MakeData("second");
    data->aSubEmitter[0] = first;
    data->aSubEmitter[1] = second;
    data->m_nSubEmitterCount = 2;
    const f32 value = 7.0f;

    // Ids outside 1 to 19 change nothing but the mark; id 4 is nothing, and answers 1.
    for (i32 id : {0, 20})
    {
        // Flags are cleared first, so the equality proves that the changed mark is the only bit
        // the call sets.
        data->m_nFlags = 0;
        EXPECT_EQ(data->SetParameter(id, &value, 1.0f, 1), 2);
        EXPECT_EQ(data->m_nFlags, PARTICLE_PARAMETER_CHANGED);
        // Out-of-range ids do not touch sub-emitters even with propagation asked for.
        EXPECT_EQ(first->m_nFlags & PARTICLE_PARAMETER_CHANGED, 0u);
    }
    EXPECT_EQ(data->SetParameter(PARTICLE_PARAMETER_NONE, &value, 1.0f, 1), 1);

    // The rate with propagation: all three records, each marked as changed.
    EXPECT_EQ(data->SetParameter(PARTICLE_PARAMETER_RATE, &value, 3.0f, 1), 2);
    // The rate was set with the last argument 1, so base 7 and spread 3 reach both sub-emitters as
    // well as the data.
    for (TIParticleEmitterData* record : {data, first, second})
    {
        EXPECT_EQ(std::pair(record->Rate.fBase, record->Rate.fSpread), std::pair(7.0f, 3.0f));
        EXPECT_NE(record->m_nFlags & PARTICLE_RATE_CHANGED, 0u);
    }
    const f32 scale = 0.5f;
    // With the last argument 0, the scale stays on the data: the data reads back 0.5 while first
    // keeps 1.0.
    data->SetParameter(PARTICLE_PARAMETER_RATE_SCALE, &scale, 0.0f, 0);
    EXPECT_EQ(std::pair(data->GetParameter(PARTICLE_PARAMETER_RATE_SCALE), first->m_fRateScale), std::pair(0.5f, 1.0f));

    // The base velocity, scaled by the data's scale, its w as given.
    data->m_fBaseVelocityScale = 2.0f;
    // Only x, y and z are multiplied by the scale of 2: (1, -2, 3) becomes (2, -4, 6), and w stays
    // 0.25.
    const f32 velocity[4] = {1.0f, -2.0f, 3.0f, 0.25f};
    data->SetParameter(PARTICLE_PARAMETER_BASE_VELOCITY, velocity, 0.0f, 0);
    const TVector& base = data->m_BaseVelocity;
    EXPECT_EQ(std::vector<f32>({base.x, base.y, base.z, base.w}), std::vector<f32>({2.0f, -4.0f, 6.0f, 0.25f}));
    // Without propagation, first's base velocity keeps its zero x.
    EXPECT_EQ(first->m_BaseVelocity.x, 0.0f);

    // The pairs each id sets; a sub parameter reaches only the sub-emitter named, sub 0 only the
    // data itself.
    const std::pair<i32, TParticleRange TParticleEmitterData::*> pairs[] = {
        {PARTICLE_PARAMETER_CONE, &TParticleEmitterData::ConeAngle},
        {PARTICLE_PARAMETER_START_DELAY, &TParticleEmitterData::StartDelay},
        {PARTICLE_PARAMETER_PRE_ADVANCE, &TParticleEmitterData::PreAdvance},
        {PARTICLE_PARAMETER_START_BURST, &TParticleEmitterData::StartBurst},
        {PARTICLE_PARAMETER_TIME_SCALE, &TParticleEmitterData::TimeScale},
        {PARTICLE_PARAMETER_LIFETIME, &TParticleEmitterData::Lifetime},
        {PARTICLE_PARAMETER_SPEED, &TParticleEmitterData::Speed},
        {PARTICLE_PARAMETER_SPIN, &TParticleEmitterData::Spin},
        {PARTICLE_PARAMETER_ACCELERATION, &TParticleEmitterData::Acceleration}};
    // Sub index 2 writes to second, which is aSubEmitter[1], so sub n maps to aSubEmitter[n - 1].
    // The data's own spread must not become 9.
    for (const auto& [id, member] : pairs)
    {
        EXPECT_EQ(data->SetSubParameter(id, 2, &value, 9.0f), 2);
        EXPECT_EQ(std::tuple((second->*member).fBase, (second->*member).fSpread, (data->*member).fSpread == 9.0f),
                  std::tuple(7.0f, 9.0f, false)) << id;
        // Sub 0 writes spread 8 on the data and leaves second's 9 alone.
        EXPECT_EQ(data->SetSubParameter(id, 0, &value, 8.0f), 2);
        EXPECT_EQ(std::pair((data->*member).fSpread, (second->*member).fSpread), std::pair(8.0f, 9.0f)) << id;
    }
    // Sub 3 names a slot beyond the count of 2, yet the call still answers 2.
    EXPECT_EQ(data->SetSubParameter(PARTICLE_PARAMETER_SPEED, 3, &value, 0.0f), 2);
}

TEST_F(EmitterDataTest, TexturesReachEverySubEmitterOnceEvenThroughACycle)
{
    TIParticleEmitterData* top = MakeData("top");
    TIParticleEmitterData* middle = MakeData("middle");
    TIParticleEmitterData* bottom = MakeData("bottom");
    // The stored links lead back to the top.
    const auto link = [](TIParticleEmitterData* from, TIParticleEmitterData* to) {
        from->aSubEmitter[0] = to;
        from->m_nSubEmitterCount = 1;
    };
    link(top, middle);
    link(middle, bottom);
    link(bottom, top);
    // The test only compares this address and never uses it as a texture.
    auto* texture = reinterpret_cast<TTexture*>(0x1000);
    top->SetTexture(texture, 1);
    // Slot 1 reaches middle and bottom, and the walk ends at the link back to top. Slot 0 stays
    // empty on all three.
    for (TIParticleEmitterData* data : {top, middle, bottom})
        EXPECT_TRUE(data->GetTexture(1) == texture && !data->GetTexture(0));
    // Slot 3 is refused, so top still reads null there.
    top->SetTexture(texture, 3);
    EXPECT_EQ(top->GetTexture(3), nullptr);

    // Nine levels of sub-emitters: the ninth is below the walk's depth.
    std::vector<TIParticleEmitterData*> chain{top};
    for (int level = 1; level <= 9; ++level)
    {
        chain.push_back(MakeData(("level" + std::to_string(level)).c_str()));
        // The first link overwrites top's link to middle. That leaves a plain chain top, level1,
        // …, level9 with no cycle.
        link(chain[level - 1], chain.back());
    }
    top->SetTexture(texture, 2);
    // chain[8], eight links below top, gets the texture; chain[9], nine links below, does not.
    EXPECT_TRUE(chain[8]->GetTexture(2) == texture && !chain[9]->GetTexture(2));
}

TEST_F(EmitterDataTest, AreasStopAtFourAndLoadedCountsAreCut)
{
    TIParticleEmitterData* data = MakeData("areas");
    const f32 offset[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    TLogLines lines;
    // Ids 100 to 103 are accepted, and the count grows as id - 99 up to 4. Id 104 gets null while
    // the count stays 4.
    for (u32 id = 100; id < 105; ++id)
    {
        TParticleAreaRecord* area = data->AddArea(&id, PARTICLE_AREA_PULL, offset, 5.0f, 2.0f);
        // The record's nId must equal the id passed by pointer.
        EXPECT_EQ(std::tuple(area != nullptr, area ? area->nId : id, data->GetAreaCount()),
                  std::tuple(id < 104, id, std::min<i32>(id - 99, 4))) << id;
    }
    // The refusal writes exactly one line, caught by the log capture begun above.
    EXPECT_EQ(lines.Count("a fifth force area refused"), 1u);

    // What a damaged image may hold: each count cut with a line, the last accepted kept.
    const struct
    {
        // The counts are as loaded, the values CheckLoaded must leave, and the lines it must
        // write.
        i32 areas, subs, particles;
        i32 areasKept, subsKept, particlesKept;
        std::vector<const char*> said;
    } cases[] = {
        {4, 16, -PARTICLE_MAX_PARTICLES, 4, 16, -PARTICLE_MAX_PARTICLES, {}},
        {5, 17, PARTICLE_MAX_PARTICLES + 1, 4, 16, PARTICLE_MAX_PARTICLES,
         {"17 sub-emitters cut to 16", "5 force areas cut to 4", "65537 particles cut to 65536"}},
        {-1, -3, INT32_MIN, 0, 0, -PARTICLE_MAX_PARTICLES, {"-3 sub-emitters cut to 0"}},
    };
    for (const auto& c : cases)
    {
        // Each row's particle count differs, so the trace tells the rows apart.
        SCOPED_TRACE(c.particles);
        data->m_nAreaCount = c.areas;
        data->m_nSubEmitterCount = c.subs;
        data->m_nMaxParticles = c.particles;
        // Clearing the lines means only this call's lines are counted.
        lines.lines.clear();
        data->CheckLoaded();
        EXPECT_EQ(std::vector<i32>({data->m_nAreaCount, data->m_nSubEmitterCount, data->m_nMaxParticles}),
                  std::vector<i32>({c.areasKept, c.subsKept, c.particlesKept}));
        // Capacity stays 65536 whether the stored count is -65536, 65536 or the cut INT32_MIN.
        EXPECT_EQ(data->GetParticleCapacity(), PARTICLE_MAX_PARTICLES);
        // A row expecting no lines must produce none. In the third row, areas of -1 and INT32_MIN
        // particles are cut silently, and only the sub-emitter count is reported.
        EXPECT_TRUE(!c.said.empty() || lines.lines.empty());
        for (const char* line : c.said)
            EXPECT_EQ(lines.Count(line), 1u) << line;
    }
}
