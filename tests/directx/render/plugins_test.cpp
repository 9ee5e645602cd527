// The shader-parameter plug-ins write their values into effect parameters.
#include "texturefixture.h"

#include "directx/render/dxcameramanager.h"
#include "directx/render/dxshaderparameter.h"
#include "directx/render/dxviewportmanager.h"
#include "engine/render/shaderparameterplugin.h"
#include "platform/d3dx9/d3dx9.h"

#include <cstring>

namespace
{
// SetUp makes an effect holding four vectors, a matrix and two matrices. Apply finds a
// TShaderParameterPlugin by name, binds a parameter to one of the effect's parameters and runs the
// plug-in with every other argument null. Vector then reads the result back.
class PluginTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        const char* text = "effect 1\nparameter vector[4] Vectors\nparameter matrix Matrix\nparameter matrix[2] Matrices\n";
        ASSERT_EQ(D3DXCreateEffectEx(m_pManager->GetDevice(), text, static_cast<UINT>(std::strlen(text)), nullptr,
                                     nullptr, nullptr, 0, nullptr, &m_pEffect, nullptr),
                  D3D_OK);
    }
    void TearDown() override
    {
        m_pEffect->Release();
        g_pDxViewportManager->Clear();
        TextureTest::TearDown();
    }

    void Apply(const char* plugin, const char* parameterName)
    {
        TPlugin* found = nullptr;
        g_pPluginManager->TryFindPlugin(found, TName(plugin), TName("TShaderParameterPlugin"));
        // An ASSERT inside this void helper returns only from the helper, and the caller carries
        // on.
        ASSERT_NE(found, nullptr) << plugin;
        TDxShaderParameter parameter;
        parameter.Bind(m_pEffect, parameterName);
        static_cast<TShaderParameterPlugin*>(found)->Apply(nullptr, nullptr, &parameter, nullptr, nullptr);
    }
    TVector Vector(u32 index)
    {
        D3DXVECTOR4 vectors[4] = {};
        // The whole array of four is read, and then the wanted element is copied out.
        m_pEffect->GetVectorArray("Vectors", vectors, 4);
        TVector vector;
        std::memcpy(&vector, &vectors[index], sizeof vector);
        return vector;
    }

    ID3DXEffect* m_pEffect = nullptr;
};

TEST_F(PluginTest, SizesFollowTheCurrentTargetAndCameraMatricesWaitForAViewport)
{
    // A 64 by 32 target made current. The plug-in is expected to write its height, 32, into
    // Vectors[0].y and the reciprocal width, 1/64, into Vectors[1].x.
    TRenderTarget* target = g_pDxRenderTargetManager->CreateRenderTarget(TName("half", true), 64, 32, 0x102, 0, 0, 0);
    target->SetRenderTarget(nullptr);
    Apply("TRenderTargetSize", "Vectors");
    EXPECT_EQ(Vector(0).y, 32.0f);
    EXPECT_EQ(Vector(1).x, 1.0f / 64.0f);

    TCamera* camera = g_pDxCameraManager->GetDefaultCamera();
    camera->m_View = TMatrix(2.0f);
    g_pDxCameraManager->SetCamera(camera);
    D3DXMATRIX matrix = {};
    // On the first pass no viewport is current, so the matrix is expected to stay 0. After a
    // viewport is made current, the second pass expects the camera view's 2.0.
    for (const f32 expected : {0.0f, 2.0f})
    {
        Apply("TCameraMatrix", "Matrix");
        m_pEffect->GetMatrix("Matrix", &matrix);
        EXPECT_EQ(matrix.m[0][0], expected);
        g_pDxViewportManager->SetCurrentViewport(g_pDxViewportManager->__CreateViewport(TName("v", true), 0));
    }
    // The camera is unset so later tests do not inherit it.
    g_pDxCameraManager->SetCamera(nullptr);
}
} // namespace
