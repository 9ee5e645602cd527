/*
 * Tests for the effect compiler, which reads a text effect description into parameters with their
 * annotations and initial values, and into techniques whose passes hold statements in source
 * order. One test compiles a full description and reads the values back. One test checks that each
 * refused text yields an error that begins with "line N:" and its reason, and leaves the
 * description with no parameters. One test takes each limit at its last accepted value and at the
 * first refused one.
 */
#include "platform/d3d9/d3d9types.h"
#include "platform/d3dx9/effectcompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace
{
// Uses every pass statement kind and writes values in several forms. "transform World Bones0"
// names a parameter that is not declared here, so this text compiles only after the first test
// inserts Bones0.
const char kCanvasEffect[] = R"(effect 1
// the textured canvas, alpha blended
parameter vector[3] ScreenMatrix shared
  annotation string plugin = "TScreenMatrix"
parameter vector CanvasColor shared = 1 1 1 1
parameter texture Color0 shared
  annotation string rid = "canvas_white"
  annotation int texturesampler = 0
  annotation float weight = 0.25
parameter matrix[2] Bones
parameter int[3] Flags = 1 -2 3
parameter float Alpha = 0.5

technique defaultshader
pass p0
  renderstate AlphaBlendEnable = true
  renderstate SrcBlend = SrcAlpha
  renderstate DestBlend = invsrcalpha
  renderstate ZFunc = 4
  renderstate PointSize = 2.5
  samplerstate 0 AddressU = Clamp
  texturestagestate 1 ColorOp = Modulate
  texture 0 Color0
  vertexshader canvas2d
  pixelshader textured
  vertexconstant 0 ScreenMatrix
  pixelconstant 0 CanvasColor
  transform World Bones0
  fvf 0x142
  npatchmode 3
  lightenable 2 = false
)";

// Expects compilation to fail and returns the error text. The description is passed in so that the
// caller can check what a failed compile leaves in it.
std::string Compile(const std::string& text, TEffectDescription& description)
{
    std::string error;
    EXPECT_FALSE(TEffectCompiler::Compile(text.data(), text.size(), description, error));
    return error;
}

// Initial values and statement values are stored as raw 32-bit words, so a float is read back by
// copying its bit pattern. memcpy does this without breaking aliasing rules.
float Bits(DWORD word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
} // namespace

TEST(EffectCompilerTest, ReadsParametersAnnotationsAndPassesInOrder)
{
    // Inserting Bones0 before "\ntechnique" makes it the seventh parameter (index 6) and pushes
    // every pass line down by one.
    std::string text = kCanvasEffect;
    // "transform" needs a single matrix: give it one.
    text.insert(text.find("\ntechnique"), "\nparameter matrix Bones0");
    TEffectDescription description;
    std::string error;
    ASSERT_TRUE(TEffectCompiler::Compile(text.data(), text.size(), description, error)) << error;

    // Names, types, sharing and string and int annotations read back through the effect's own
    // tests; here what only the description shows.
    ASSERT_EQ(description.parameters.size(), 7u);
    // ScreenMatrix is a vector[3], so it takes three registers, one per vector.
    EXPECT_EQ(EffectParameterRegisters(description.parameters[0]), 3u);
    ASSERT_EQ(description.parameters[1].initial.size(), 4u);
    EXPECT_EQ(Bits(description.parameters[1].initial[3]), 1.0f);
    ASSERT_EQ(description.parameters[2].annotations.size(), 3u);
    EXPECT_EQ(description.parameters[2].annotations[2].floatValue, 0.25f);

    // Bones is a matrix[2]: 2 × 4 = 8 registers and 8 × 4 = 32 words.
    EXPECT_EQ(EffectParameterRegisters(description.parameters[3]), 8u);
    EXPECT_EQ(EffectParameterWords(description.parameters[3]), 32u);
    // An int initial value keeps its integer bits rather than a float's, so a plain cast gives
    // back -2.
    EXPECT_EQ(INT(description.parameters[4].initial[1]), -2);
    EXPECT_EQ(Bits(description.parameters[5].initial[0]), 0.5f);

    ASSERT_EQ(description.techniques.size(), 1u);
    EXPECT_EQ(description.techniques[0].name, "defaultshader");
    ASSERT_EQ(description.techniques[0].passes.size(), 1u);
    const std::vector<TPassStatement>& s = description.techniques[0].passes[0].statements;
    // The order and the kinds of the statements reach the state manager in the effect's tests;
    // here values written another way (a name in small letters, a number, a float), the
    // statements no game effect has, and the line kept for messages.
    ASSERT_EQ(s.size(), 16u);
    // Statement indices follow the pass lines: 0 is AlphaBlendEnable and 15 is lightenable.
    // "invsrcalpha" matches SrcBlend's value names regardless of case, and ZFunc's bare 4 is taken
    // as the value itself.
    EXPECT_EQ(std::vector<DWORD>({D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_LESSEQUAL}),
              std::vector<DWORD>({s[1].value, s[2].value, s[3].value}));
    EXPECT_EQ(Bits(s[4].value), 2.5f);
    // pixelconstant names CanvasColor, which is parameter 1.
    EXPECT_EQ(s[11].parameter, 1);
    EXPECT_EQ(std::tuple(s[12].state, s[12].parameter), std::tuple(DWORD(D3DTS_WORLD), 6));
    // The npatchmode count is kept as a float in floatValue.
    EXPECT_EQ(s[14].floatValue, 3.0f);
    // "lightenable 2 = false" gives light index 2 and value 0. Its line is 32 because the inserted
    // Bones0 line counts too.
    EXPECT_EQ(std::tuple(s[15].index, s[15].value, s[15].line), std::tuple(2u, 0u, 32));
}

// Several cases fail only after some parameters were read, such as the duplicate 'f'. The
// emptiness check at the end shows that a failed compile keeps none of them.
TEST(EffectCompilerTest, ErrorsNameTheLineAndTheReason)
{
    const struct
    {
        const char* text;
        const char* error;
    } kCases[] = {
        {"", "line 1: the description is empty"},
        {"// nothing\n\n", "line 1: the description is empty"},
        {"parameter float a", "line 1: the description must begin with 'effect 1'"},
        {"effect 2", "line 1: effect format version 2 is not supported"},
        {"effect 1\nparameter matrx m", "line 2: unknown parameter type 'matrx'"},
        {"effect 1\nparameter float[2] f", "line 2: a float parameter cannot be an array"},
        {"effect 1\nparameter vector[0] v", "line 2: 'vector[0]' has no valid element count"},
        {"effect 1\nparameter vector[513] v",
         "line 2: parameter 'v' is larger than the 512 constant registers"},
        {"effect 1\nparameter vector v = 1 2 3", "line 2: parameter 'v' needs 4 values, not 3"},
        {"effect 1\nparameter float f = abc", "line 2: 'abc' is not a number"},
        {"effect 1\nparameter float f = nan", "line 2: 'nan' is not a number"},
        {"effect 1\nparameter int i = 1.5", "line 2: '1.5' is not an integer"},
        {"effect 1\nparameter texture t = 1", "line 2: texture parameter 't' cannot have a value"},
        {"effect 1\nparameter float f\nparameter int f", "line 3: parameter 'f' is declared twice"},
        {"effect 1\nannotation int a = 1", "line 2: an annotation must follow its parameter"},
        {"effect 1\nparameter float f\n\nannotation string a = 1",
         "line 4: a string annotation takes a quoted value"},
        {"effect 1\nparameter float f\nannotation string a = \"open", "line 3: a string is not closed"},
        {"effect 1\npass p", "line 2: a pass must be inside a technique"},
        {"effect 1\ntechnique t\nrenderstate ZEnable = true", "line 3: 'renderstate' outside a pass"},
        {"effect 1\ntechnique t\npass p\nrenderstate ZEnabled = true", "line 4: unknown state 'ZEnabled'"},
        {"effect 1\ntechnique t\npass p\nrenderstate SrcBlend = Sometimes",
         "line 4: 'Sometimes' is not a value of state 'SrcBlend'"},
        {"effect 1\ntechnique t\npass p\nsamplerstate 16 AddressU = Wrap", "line 4: '16' is not a sampler"},
        {"effect 1\ntechnique t\npass p\ntexture 0 Missing", "line 4: unknown parameter 'Missing'"},
        {"effect 1\nparameter float f\ntechnique t\npass p\ntexture 0 f",
         "line 5: parameter 'f' is not a texture"},
        {"effect 1\nparameter matrix m\ntechnique t\npass p\nvertexconstant 510 m",
         "line 5: parameter 'm' does not fit from register 510"},
        {"effect 1\nparameter float f\ntechnique t\npass p\npixelconstant 512 f",
         "line 5: '512' is not a constant register (0 to 511)"},
        {"effect 1\ntechnique t\npass p\nvertexconstant 0 Missing", "line 4: unknown parameter 'Missing'"},
        {"effect 1\ntechnique t\npass p\nvertexshader", "line 4: 'vertexshader' takes 1 words, not 0"},
        {"effect 1\ntechnique t\npass p\nwobble 3", "line 4: unknown statement 'wobble'"},
        {"effect 1\ntechnique t\ntechnique t", "line 3: technique 't' is declared twice"},
        {"effect 1\ntechnique t-1", "line 2: 't-1' is not a technique name"},
        {"effect 1\ntechnique t\npass p.1", "line 3: 'p.1' is not a pass name"},
        {"effect 1\nparameter vector[4] m\ntechnique t\npass p\nmaterial m",
         "line 5: parameter 'm' is not a vector[5]"},
        {"effect 1\nparameter vector[8] l\ntechnique t\npass p\nlight 8 l",
         "line 5: '8' is not a light (0 to 7)"},
    };
    for (const auto& c : kCases)
    {
        TEffectDescription description;
        const std::string error = Compile(c.text, description);
        // rfind with position 0 returns 0 only when the error starts with the expected text, so
        // the compiler may append more after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "text: " << c.text << "\nerror: " << error;
        EXPECT_TRUE(description.parameters.empty());
    }
}

// Each pair holds the last accepted value and the first refused one for a limit.
TEST(EffectCompilerTest, LimitsTakeTheirLastAndRefuseTheFirstPast)
{
    // most declares 1024 float parameters, p0 to p1023. tooMany adds p1024 as the 1025th.
    std::string most = "effect 1\n", tooMany;
    for (int i = 0; i < 1024; ++i)
        most += "parameter float p" + std::to_string(i) + "\n";
    tooMany = most + "parameter float p1024\n";
    // m is a matrix and takes four registers. From 508 it ends exactly at register 511, while from
    // 509 it would need register 512.
    const std::string pass = "effect 1\nparameter matrix m\ntechnique t\npass p\n";
    const struct
    {
        std::string text;
        bool accepted;
    } kCases[] = {
        {most, true},
        {tooMany, false},
        {pass + "vertexconstant 508 m", true},
        {pass + "vertexconstant 509 m", false},
        {pass + "samplerstate 15 AddressU = Wrap", true},
        {pass + "samplerstate 16 AddressU = Wrap", false},
        {"effect 1\nparameter float\tf = 1", true},
        {std::string("effect 1\nparameter float f\0 = 1", 30), false}, // not read past
        {"effect 1\n// \x7f, in a comment too\nparameter float f = 1", false},
    };
    for (const auto& c : kCases)
    {
        TEffectDescription description;
        std::string error;
        // The failure message prints only the last 30 characters. The shortest text here, the tab
        // case, is exactly 30 long, so substr never starts past the end.
        EXPECT_EQ(TEffectCompiler::Compile(c.text.data(), c.text.size(), description, error), c.accepted)
            << c.text.substr(c.text.size() - 30) << "\nerror: " << error;
    }
}
