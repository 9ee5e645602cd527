// The imposters' vertex model: each imposter type takes its column of the shared texture, the
// whole texture when its column has no width, is no number, or its type lies beyond the table.
#include "platform/d3d9/shadingmodel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr int kTypes = 5;

// The texture coordinates of an imposter's corner (0 bottom left, 1 bottom right, 5 top left).
std::pair<float, float> Corner(const float (*f)[4], int type, int corner)
{
    std::vector<signed char> registerOf(D3DDECLUSAGE_COUNT * 16, -1);
    registerOf[D3DDECLUSAGE_POSITION * 16] = 0;
    registerOf[D3DDECLUSAGE_TEXCOORD * 16] = 1;
    registerOf[D3DDECLUSAGE_COLOR * 16] = 2;
    const float attributes[3][4] = {{0, 0, 0, float(corner)}, {0, 0, 50, float(type)}, {1, 1, 1, 1}};
    TVertexInput input;
    input.registers = attributes;
    input.registerOf = registerOf.data();
    const int i[16][4] = {};
    const BOOL b[16] = {};
    const TShaderConstants constants = {f, i, b};
    TVertexOutput output = {};
    FindVertexModel("forwardimposter")->function(input, constants, output);
    return {output.varying[1][0], output.varying[1][1]};
}

// The left and right texture coordinate across an imposter of the type.
std::pair<float, float> Across(const float (*f)[4], int type)
{
    return {Corner(f, type, 0).first, Corner(f, type, 1).first};
}

TEST(ForwardImposterModel, EachTypeTakesItsColumnOfTheSharedTexture)
{
    ASSERT_NE(FindVertexModel("forwardimposter"), nullptr);
    static float f[kConstantRegisters][4] = {};
    // Type 1 the right half, type 39 (the last in the table) the second quarter, type 2 no width.
    f[kTypes + 3][0] = 0.5f;
    f[kTypes + 3][1] = 0.5f;
    f[kTypes + 3 * 39][0] = 0.25f;
    f[kTypes + 3 * 39][1] = 0.25f;
    f[kTypes + 3 * 2][0] = 0.75f;
    EXPECT_EQ(Across(f, 1), std::make_pair(0.5f, 1.0f));
    EXPECT_EQ(Across(f, 39), std::make_pair(0.25f, 0.5f));
    EXPECT_EQ(Across(f, 2), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(Across(f, 0), std::make_pair(0.0f, 1.0f));
    // The texture stands upright: its top row at the imposter's top.
    EXPECT_EQ(Corner(f, 1, 0).second, 1.0f);
    EXPECT_EQ(Corner(f, 1, 5), std::make_pair(0.5f, 0.0f));
    // Beyond the table (its registers hold other values): the whole texture.
    f[kTypes + 3 * 40][1] = 0.5f;
    EXPECT_EQ(Across(f, 40), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(Across(f, 255), std::make_pair(0.0f, 1.0f));
    // A damaged column (no number, or without end): the whole texture.
    f[kTypes + 3][0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Across(f, 1), std::make_pair(0.0f, 1.0f));
    f[kTypes + 3][0] = 0.5f;
    f[kTypes + 3][1] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Across(f, 1), std::make_pair(0.0f, 1.0f));
    f[kTypes + 3][1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Across(f, 1), std::make_pair(0.0f, 1.0f));
}
} // namespace
