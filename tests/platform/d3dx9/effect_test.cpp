/*
 * Checks effects built from text descriptions: parameters shared through a pool, error text for
 * malformed descriptions, annotations and parameter descriptions, and the states, constants,
 * material and light a pass sends. RecordingStateManager sits between a pass and the device,
 * forwarding calls and logging them as a name and two numbers, while keeping the last constants,
 * material and light it saw. Tests compare those logs with the order of the pass's lines. Passes
 * run as Begin, BeginPass, EndPass, End, or through the fixture's BeginFirstPass and EndFirstPass;
 * values set before Begin apply when the pass begins, and CommitChanges inside a pass resends the
 * constants.
 */
#include "d3dxfixture.h"

#include "platform/d3d9/shadingmodel.h"

#include <cstring>
#include <sstream>
#include <tuple>

namespace
{
// Declares Tint shared with a value and bound to pixel constant 0, beside an unshared Local.
const char kSharedA[] = R"(effect 1
parameter vector Tint shared = 1 1 1 1
parameter vector Local = 0 0 0 0
technique defaultshader
pass p0
  pixelconstant 0 Tint
)";

// Tint is shared again without a value and sits second here but first in kSharedA; Local shares
// its name with kSharedA's but not its storage, as the test checks.
const char kSharedB[] = R"(effect 1
parameter float Other
parameter vector Tint shared
parameter vector Local = 5 5 5 5
technique defaultshader
pass p0
  pixelconstant 2 Tint
)";

// Color0 carries three annotations, read back by name and by index; Unused is bound only in
// technique other, for the IsParameterUsed checks.
const char kAnnotated[] = R"(effect 1
parameter matrix WorldViewProjection shared
parameter texture Color0
  annotation string rid = "stone_wall"
  annotation int texturesampler = 3
  annotation string plugin = "TMaterialTexture"
parameter texture Unused
  annotation string rid = "nothing"
technique defaultshader
pass p0
  texture 3 Color0
  vertexconstant 0 WorldViewProjection
technique other
pass p0
  texture 0 Unused
)";

// One line of each state kind a pass can set; their order is the order the recorder must log, and
// fvf 0x142 is logged in decimal as 322.
const char kStates[] = R"(effect 1
parameter texture Color0
parameter matrix Final
parameter vector Colour = 0.25 0.5 0.75 1
technique defaultshader
pass p0
  renderstate AlphaBlendEnable = true
  samplerstate 2 AddressU = Clamp
  texture 2 Color0
  texturestagestate 0 ColorOp = Modulate
  vertexshader canvas3d
  pixelshader vertexcolour
  vertexconstant 4 Final
  pixelconstant 1 Colour
  fvf 0x142
  lightenable 1 = true
)";

// Records every call in order; forwards to the device, except textures when told to drop them.
class RecordingStateManager : public ID3DXEffectStateManager
{
public:
    // The device is held without a reference of its own and must outlive the recorder.
    explicit RecordingStateManager(IDirect3DDevice9* device) : device_(device) {}

    // No interface is offered, and the out pointer is cleared.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Counting starts at 1 for the stack object and Release never deletes, so tests compare
    // references with 1 once the effect is gone to see that it gave back each reference it took.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        // Logged calls forward first and hand the device's result back through Log.
        return Log("transform", state, 0, device_->SetTransform(state, matrix));
    }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override
    {
        // The material and light are copied before forwarding so tests can inspect them after the
        // pass.
        lastMaterial = *material;
        return Log("material", 0, 0, device_->SetMaterial(material));
    }
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override
    {
        lastLight = *light;
        return Log("light", index, light->Type, device_->SetLight(index, light));
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        return Log("lightenable", index, enable, device_->LightEnable(index, enable));
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return Log("renderstate", state, value, device_->SetRenderState(state, value));
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
    {
        // A dropped texture is logged with whether one was given and reported as set, but the
        // device's stage keeps what it had.
        if (dropTextures)
            return Log("texture dropped", stage, texture != nullptr, D3D_OK);
        return Log("texture", stage, texture != nullptr, device_->SetTexture(stage, texture));
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return Log("stagestate", stage, type, device_->SetTextureStageState(stage, type, value));
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        return Log("samplerstate", sampler, type, device_->SetSamplerState(sampler, type, value));
    }
    // N-patch mode and int and bool constants are forwarded without a log line, so they never
    // appear in calls.
    HRESULT SetNPatchMode(float segments) override { return device_->SetNPatchMode(segments); }
    HRESULT SetFVF(DWORD fvf) override { return Log("fvf", fvf, 0, device_->SetFVF(fvf)); }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override
    {
        return Log("vertexshader", shader != nullptr, 0, device_->SetVertexShader(shader));
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        // Each register is four floats, so count registers copy count x 4 values; only the last
        // call's values are kept.
        lastVertexConstants.assign(data, data + count * 4);
        return Log("vertexconstant", start, count, device_->SetVertexShaderConstantF(start, data, count));
    }
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override
    {
        return device_->SetVertexShaderConstantI(start, data, count);
    }
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override
    {
        return device_->SetVertexShaderConstantB(start, data, count);
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        return Log("pixelshader", shader != nullptr, 0, device_->SetPixelShader(shader));
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override
    {
        lastPixelConstants.assign(data, data + count * 4);
        return Log("pixelconstant", start, count, device_->SetPixelShaderConstantF(start, data, count));
    }
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override
    {
        return device_->SetPixelShaderConstantI(start, data, count);
    }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override
    {
        return device_->SetPixelShaderConstantB(start, data, count);
    }

    std::vector<std::string> calls;
    std::vector<float> lastVertexConstants, lastPixelConstants;
    D3DMATERIAL9 lastMaterial = {};
    D3DLIGHT9 lastLight = {};
    bool dropTextures = false;
    ULONG references = 1;

private:
    // Formats one line as the name, then a and b in decimal: the pass line fvf 0x142 becomes fvf
    // 322 0.
    HRESULT Log(const char* call, DWORD a, DWORD b, HRESULT result)
    {
        std::ostringstream line;
        line << call << " " << a << " " << b;
        calls.push_back(line.str());
        return result;
    }

    IDirect3DDevice9* device_;
};
} // namespace

TEST_F(D3DXTest, SharedParametersHoldOneValueAcrossThePool)
{
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateEffectPool(&pool));
    ID3DXEffect* a = MakeEffect(kSharedA, pool);
    ID3DXEffect* b = MakeEffect(kSharedB, pool);
    ASSERT_TRUE(a && b);

    // B's declaration gives no value: the pool keeps the one A declared first.
    D3DXVECTOR4 seen = {};
    EXPECT_EQ(D3D_OK, b->GetVector(b->GetParameterByName(nullptr, "Tint"), &seen));
    EXPECT_EQ(1.0f, seen.x);

    const D3DXVECTOR4 red = {1.0f, 0.0f, 0.0f, 0.5f};
    EXPECT_EQ(D3D_OK, a->SetVector(a->GetParameterByName(nullptr, "Tint"), &red));
    EXPECT_EQ(D3D_OK, b->GetVector(b->GetParameterByName(nullptr, "Tint"), &seen));
    EXPECT_EQ(0, std::memcmp(&red, &seen, sizeof red));

    // Unshared parameters of the same name stay apart.
    const D3DXVECTOR4 blue = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(D3D_OK, a->SetVector("Local", &blue));
    EXPECT_EQ(D3D_OK, b->GetVector("Local", &seen));
    EXPECT_EQ(5.0f, seen.x);

    // B's pass hands the value A set to the device.
    RecordingStateManager recorder(device);
    b->SetStateManager(&recorder);
    ASSERT_TRUE(BeginFirstPass(b));
    // One register of four floats reaches B's pixel constant, and its w is the 0.5 that A set.
    ASSERT_EQ(4u, recorder.lastPixelConstants.size());
    EXPECT_EQ(0.5f, recorder.lastPixelConstants[3]);
    EndFirstPass(b);

    // The value outlives the pool and the effect that declared it.
    a->Release();
    pool->Release();
    EXPECT_EQ(D3D_OK, b->GetVector("Tint", &seen));
    EXPECT_EQ(0.5f, seen.w);
    b->Release();
    // Back to 1: the effect gave back each reference it took on the recorder.
    EXPECT_EQ(1u, recorder.references);
}

TEST_F(D3DXTest, AFailedEffectNamesTheLineInTheErrorBuffer)
{
    // A malformed description, and a shared parameter declared again in another shape.
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateEffectPool(&pool));
    ID3DXEffect* a = MakeEffect(kSharedA, pool);
    // Each case holds a pool, null for none, the description, and the exact error text expected,
    // line number included.
    const struct
    {
        ID3DXEffectPool* pool;
        std::string text;
        const char* error;
    } kCases[] = {
        {nullptr, "effect 1\nparameter vector v\ntechnique defaultshader\npass p0\nrenderstate Fog = 1\n",
         "line 5: unknown state 'Fog'"},
        {pool, "effect 1\nparameter matrix Tint shared\n",
         "line 2: shared parameter 'Tint' has another type or element count in an effect of the same pool"}};
    for (const auto& c : kCases)
    {
        // Seeded with a non-null dummy, so the check below sees the failed create write null
        // rather than leave the pointer alone.
        ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(this);
        ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXCreateEffectEx(device, c.text.data(), UINT(c.text.size()), nullptr,
                                                          nullptr, nullptr, 0, c.pool, &effect, &errors));
        EXPECT_EQ(nullptr, effect);
        ASSERT_NE(nullptr, errors);
        EXPECT_STREQ(c.error, static_cast<const char*>(errors->GetBufferPointer()));
        // The size counts the terminating null, so it is strlen + 1.
        EXPECT_EQ(errors->GetBufferSize(), std::strlen(c.error) + 1);
        errors->Release();
    }
    a->Release();
    pool->Release();
}

TEST_F(D3DXTest, AnnotationsAndParameterDescriptionsReadBack)
{
    ID3DXEffect* effect = MakeEffect(kAnnotated);
    ASSERT_NE(nullptr, effect);
    D3DXEFFECT_DESC effectDesc;
    ASSERT_EQ(D3D_OK, effect->GetDesc(&effectDesc));
    // Three parameters (WorldViewProjection, Color0, Unused) and two techniques.
    EXPECT_EQ(std::pair(3u, 2u), std::pair(effectDesc.Parameters, effectDesc.Techniques));

    // Index 1 is the second declared parameter, Color0.
    D3DXHANDLE texture = effect->GetParameter(nullptr, 1);
    EXPECT_EQ(texture, effect->GetParameterByName(nullptr, "Color0"));
    D3DXPARAMETER_DESC desc;
    ASSERT_EQ(D3D_OK, effect->GetParameterDesc(texture, &desc));
    // Three annotations and no shared flag, since Color0 is declared without shared.
    EXPECT_EQ(std::tuple(std::string("Color0"), D3DXPT_TEXTURE, 3u, 0u),
              std::tuple(std::string(desc.Name), desc.Type, desc.Annotations, desc.Flags & D3DX_PARAMETER_SHARED));

    LPCSTR text = nullptr;
    LPCSTR type = nullptr;
    INT sampler = -1;
    // Annotation index 2 is the third one, plugin.
    EXPECT_EQ(std::vector<HRESULT>(3, D3D_OK),
              std::vector<HRESULT>({effect->GetString(effect->GetAnnotationByName(texture, "rid"), &text),
                                    effect->GetInt(effect->GetAnnotationByName(texture, "texturesampler"), &sampler),
                                    effect->GetString(effect->GetAnnotation(texture, 2), &type)}));
    EXPECT_EQ(std::tuple(std::string("stone_wall"), 3, std::string("TMaterialTexture")),
              std::tuple(std::string(text), sampler, std::string(type)));
    EXPECT_EQ(nullptr, effect->GetAnnotationByName(texture, "missing"));
    // Index 3 is one past the three annotations, so no handle comes back.
    EXPECT_EQ(nullptr, effect->GetAnnotation(texture, 3));
    // A string is not an int, and an annotation is not a texture.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->GetInt(effect->GetAnnotationByName(texture, "rid"), &sampler));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetTexture(effect->GetAnnotationByName(texture, "rid"), nullptr));

    D3DXHANDLE matrix = effect->GetParameterByName(nullptr, "WorldViewProjection");
    ASSERT_EQ(D3D_OK, effect->GetParameterDesc(matrix, &desc));
    // Shared from its declaration; a 4 x 4 float matrix takes 64 bytes.
    EXPECT_EQ(std::tuple(DWORD(D3DX_PARAMETER_SHARED), D3DXPC_MATRIX_ROWS, 64u),
              std::tuple(desc.Flags, desc.Class, desc.Bytes));

    D3DXHANDLE technique = effect->GetTechniqueByName("defaultshader");
    ASSERT_NE(nullptr, technique);
    EXPECT_EQ(D3D_OK, effect->SetTechnique(technique));
    EXPECT_TRUE(effect->IsParameterUsed(texture, technique));
    EXPECT_TRUE(effect->IsParameterUsed(matrix, technique));
    // Unused is bound only by technique other, so it counts as used there alone.
    EXPECT_FALSE(effect->IsParameterUsed("Unused", technique));
    EXPECT_TRUE(effect->IsParameterUsed("Unused", "other"));
    EXPECT_EQ(nullptr, effect->GetTechniqueByName("missing"));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetTechnique("missing"));
    effect->Release();
}

TEST_F(D3DXTest, PassStatesReachTheStateManagerInOrderAndDroppedTexturesNeverTheDevice)
{
    ID3DXEffect* effect = MakeEffect(kStates);
    ASSERT_NE(nullptr, effect);
    // An all-zero 4 x 4 texture; only its pointer matters here.
    IDirect3DTexture9* texture = Texture32(4, 4, 1, D3DFMT_A8R8G8B8, [](UINT, UINT, UINT) { return 0u; });
    ASSERT_EQ(D3D_OK, effect->SetTexture("Color0", texture));
    // It reads back with a reference of its own; a matrix is no texture.
    IDirect3DBaseTexture9* read = nullptr;
    ASSERT_EQ(D3D_OK, effect->GetTexture("Color0", &read));
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(texture), read);
    // GetTexture added a reference, which is released here.
    read->Release();
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->GetTexture("Final", &read));
    D3DXMATRIX final = {};
    // Element m[r][c] holds 4r + c, so where each number lands shows the order in which the
    // constants arrive.
    for (int i = 0; i < 16; ++i)
        final.m[i / 4][i % 4] = float(i);
    // Values set before Begin apply in the pass.
    ASSERT_EQ(D3D_OK, effect->SetMatrix("Final", &final));

    RecordingStateManager recorder(device);
    // Textures stop at the recorder, so the device's stage 2 stays empty, as checked after
    // BeginPass.
    recorder.dropTextures = true;
    ASSERT_EQ(D3D_OK, effect->SetStateManager(&recorder));
    UINT passes = 0;
    // With DONOTSAVESTATE, End leaves the pass's states on the device.
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, D3DXFX_DONOTSAVESTATE));
    EXPECT_EQ(1u, passes);
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    // In the order of the pass's lines: D3DRS_ALPHABLENDENABLE is 27; D3DSAMP_ADDRESSU and
    // D3DTSS_COLOROP are 1 and are logged as the type, not the value; the texture is non-null; the
    // matrix takes 4 registers from 4 and Colour one from 1.
    const std::vector<std::string> expected = {
        "renderstate 27 1", "samplerstate 2 1",   "texture dropped 2 1", "stagestate 0 1", "vertexshader 1 0",
        "pixelshader 1 0",  "vertexconstant 4 4", "pixelconstant 1 1",   "fvf 322 0",      "lightenable 1 1",
    };
    EXPECT_EQ(expected, recorder.calls);
    // Matrices arrive by columns.
    ASSERT_EQ(16u, recorder.lastVertexConstants.size());
    // Register 4 starts with column 0, m[0..3][0] = 0, 4, 8, 12, so element 1 is 4; element 4
    // starts the next register with m[0][1] = 1; 0.75 is Colour's z.
    EXPECT_EQ(std::tuple(4.0f, 1.0f, 0.75f),
              std::tuple(recorder.lastVertexConstants[1], recorder.lastVertexConstants[4],
                         recorder.lastPixelConstants[2]));

    // The dummy seed shows GetTexture writing null: the dropped texture never reached the device.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(this);
    EXPECT_EQ(D3D_OK, device->GetTexture(2, &bound));
    EXPECT_EQ(nullptr, bound);
    DWORD blend = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(1u, blend);
    EXPECT_EQ(D3D_OK, effect->EndPass());
    EXPECT_EQ(D3D_OK, effect->End());
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(1u, blend) << "nothing saved, nothing put back";

    // Without a state manager the pass sets the device itself.
    effect->SetStateManager(nullptr);
    // Without the recorder the texture reaches stage 2 and reads back with a reference, released
    // below.
    ASSERT_TRUE(BeginFirstPass(effect));
    EXPECT_EQ(D3D_OK, device->GetTexture(2, &bound));
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(texture), bound);
    bound->Release();
    EndFirstPass(effect);
    effect->Release();
    EXPECT_EQ(1u, recorder.references);
}

TEST_F(D3DXTest, BeginWithoutDoNotSaveStatePutsTheStatesBackAtEnd)
{
    ID3DXEffect* effect = MakeEffect(kStates);
    ASSERT_NE(nullptr, effect);
    // Values the pass overrides, set first so their return after End can be checked.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    UINT passes = 0;
    // With flags 0, Begin saves the states the pass sets and End restores them.
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, 0));
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    DWORD blend = 0, address = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(1u, blend);
    EndFirstPass(effect);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(0u, blend);
    device->GetSamplerState(2, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(DWORD(D3DTADDRESS_MIRROR), address);
    // Misuse is refused, not followed.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->End());
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, D3DXFX_DONOTSAVESTATE));
    // The technique has one pass, so index 1 is out of range.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(1));
    effect->End();
    effect->Release();
}

TEST_F(D3DXTest, UnknownShadingModelFallsBack)
{
    // hologram names no shading model, so the pass binds the fallback pixel shader, recognised by
    // reading its tokens.
    const std::string text =
        "effect 1\ntechnique defaultshader\npass p0\nvertexshader hologram\npixelshader hologram\n";
    ID3DXEffect* effect = MakeEffect(text);
    ASSERT_NE(nullptr, effect);
    ASSERT_TRUE(BeginFirstPass(effect));
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(D3D_OK, device->GetPixelShader(&shader));
    ASSERT_NE(nullptr, shader);
    DWORD tokens[64];
    // GetFunction takes the buffer size in bytes: 256 for 64 tokens.
    UINT size = sizeof tokens;
    ASSERT_EQ(D3D_OK, shader->GetFunction(tokens, &size));
    UINT length = 0;
    EXPECT_STREQ("fallback", ShadingModelName(tokens, true, &length));
    shader->Release();
    EndFirstPass(effect);
    effect->Release();
}

TEST_F(D3DXTest, MaterialAndLightComeFromVectorArrays)
{
    // Surface fills the five parts of a material in order, with Power from the fifth vector's x.
    // Sun's first vector gives the light's Type 3 and Range 100, the second Diffuse, the sixth
    // Direction and the seventh Attenuation0.
    const std::string text = R"(effect 1
parameter vector[5] Surface = 1 0 0 1  0.5 0.5 0.5 1  0 0 0 0  0 0 0 0  8 0 0 0
parameter vector[8] Sun = 3 100 1 0  1 1 0.5 1  0 0 0 0  0.1 0.1 0.1 1  0 0 0 0  0 -1 0 0  1 0 0 0  0 0 0 0
technique defaultshader
pass p0
  material Surface
  light 2 Sun
)";
    ID3DXEffect* effect = MakeEffect(text);
    ASSERT_NE(nullptr, effect);
    RecordingStateManager recorder(device);
    effect->SetStateManager(&recorder);
    ASSERT_TRUE(BeginFirstPass(effect));
    // The material line carries no numbers; the light line carries index 2 and type 3.
    EXPECT_EQ((std::vector<std::string>{"material 0 0", "light 2 3"}), recorder.calls);
    const D3DLIGHT9& light = recorder.lastLight;
    EXPECT_EQ(std::tuple(0.5f, 8.0f, D3DLIGHT_DIRECTIONAL, 100.0f, -1.0f, 0.5f, 1.0f),
              std::tuple(recorder.lastMaterial.Ambient.g, recorder.lastMaterial.Power, light.Type, light.Range,
                         light.Direction.y, light.Diffuse.b, light.Attenuation0));
    EndFirstPass(effect);

    // A light type far out of range is passed on saturated, not through an undefined conversion.
    const D3DXVECTOR4 wild[9] = {{3e30f, 0, 0, 0}};
    // Nine vectors are refused against an array of eight.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetVectorArray("Sun", wild, 9));
    ASSERT_EQ(D3D_OK, effect->SetVectorArray("Sun", wild, 8));
    ASSERT_TRUE(BeginFirstPass(effect));
    EXPECT_EQ(0x7FFFFFFFu, DWORD(recorder.lastLight.Type));
    EndFirstPass(effect);
    effect->Release();
}

// Ints and floats read and set through each other (a float cut towards zero, saturating) and
// int arrays of their length; inside a pass a commit sends the values again, not the states.
TEST_F(D3DXTest, ValuesCrossIntAndFloatAndACommitSendsTheValuesAlone)
{
    ID3DXEffect* effect = MakeEffect(R"(effect 1
parameter int Count = 3
parameter float Scale = -2.75
parameter int[3] Flags = 1 -2 3
parameter matrix M
technique defaultshader
pass p0
  renderstate ZEnable = false
  vertexconstant 4 M
  pixelconstant 0 Scale
)");
    ASSERT_NE(nullptr, effect);
    INT count = 0, scale = 0, flags[3] = {};
    FLOAT countFloat = 0.0f, scaleFloat = 0.0f;
    EXPECT_EQ(D3D_OK, effect->GetFloat("Count", &countFloat));
    EXPECT_EQ(D3D_OK, effect->GetInt("Scale", &scale));
    EXPECT_EQ(D3D_OK, effect->SetFloat("Count", -3e10f));
    EXPECT_EQ(D3D_OK, effect->SetInt("Scale", 7));
    EXPECT_EQ(D3D_OK, effect->GetInt("Count", &count));
    EXPECT_EQ(D3D_OK, effect->GetFloat("Scale", &scaleFloat));
    // Count 3 reads as 3.0; -2.75 cut towards zero is -2; -3e10 lies below the int range and
    // saturates to 0x80000000; 7 reads back as 7.0.
    EXPECT_EQ(std::tuple(3.0f, -2, INT(0x80000000), 7.0f), std::tuple(countFloat, scale, count, scaleFloat));
    // A matrix takes no int.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetInt("M", 1));
    const INT set[3] = {4, 5, -6};
    // Four elements are refused against an array of three.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->GetIntArray("Flags", flags, 4));
    EXPECT_EQ(D3D_OK, effect->SetIntArray("Flags", set, 3));
    EXPECT_EQ(D3D_OK, effect->GetIntArray("Flags", flags, 3));
    EXPECT_EQ(std::vector<INT>(set, set + 3), std::vector<INT>(flags, flags + 3));

    RecordingStateManager recorder(device);
    effect->SetStateManager(&recorder);
    // Outside a pass, CommitChanges is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->CommitChanges());
    ASSERT_TRUE(BeginFirstPass(effect));
    D3DXMATRIX m = {}, read = {};
    m.m[3][0] = 9.0f;
    effect->SetMatrix("M", &m);
    effect->SetFloat("Scale", 0.5f);
    // The log is cleared after BeginFirstPass, so only what the commit sends remains.
    recorder.calls.clear();
    EXPECT_EQ(D3D_OK, effect->CommitChanges());
    // Both constant bindings are resent, M as four registers from 4 and Scale as one from 0, but
    // the ZEnable render state is not.
    EXPECT_EQ((std::vector<std::string>{"vertexconstant 4 4", "pixelconstant 0 1"}), recorder.calls);
    EXPECT_EQ(0.5f, recorder.lastPixelConstants[0]);
    EXPECT_EQ(D3D_OK, effect->GetMatrix("M", &read));
    EXPECT_EQ(0, std::memcmp(&m, &read, sizeof m));
    EndFirstPass(effect);
    effect->Release();
}
