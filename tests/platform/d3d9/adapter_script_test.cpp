// The scripted display hardware: adapters, modes per format, device types, format support,
// caps patches and texture memory; and a present that fails once with a healthy device.
#include <gtest/gtest.h>

#include "platform/d3d9/d3d9_adapter_script.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

// Puts two contrasting adapters behind one IDirect3D9, so a test tells scripted answers apart by
// adapter index: adapter 0 lists modes and texture formats, adapter 1 has only a reference device
// type and fails its identifier query. The interface is made anew for each test.
class D3D9AdapterScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3D9ScriptedAdapter first;
    first.Driver = "first.dll";
    first.Modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5}};
    first.TextureFormats = {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5};
    D3D9ScriptedAdapter second;
    second.IdentifierFails = true;
    second.HasHal = false;
    second.HasRef = true;
    second.DeviceTypeFormats = {D3DFMT_R5G6B5};
    m_Script.Adapters = {first, second};
    m_Script.PatchCaps = [](D3DCAPS9& caps) { caps.PixelShaderVersion = D3DPS_VERSION(1, 4); };
    m_Script.AvailableTextureMem = 4096;
    // The script goes in before Direct3DCreate9, so that the interface under test is made with it
    // already in force.
    D3D9SetAdapterScript(&m_Script);
    m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_pD3D, nullptr);
  }
  // GoogleTest calls this even after the ASSERT in SetUp fails, hence the null check. Clearing the
  // script matters because its pointer leads into this fixture, which is destroyed right after the
  // test.
  void TearDown() override {
    if (m_pD3D) m_pD3D->Release();
    D3D9SetAdapterScript(nullptr);
  }

  D3D9AdapterScript m_Script;
  IDirect3D9* m_pD3D = nullptr;
};

TEST_F(D3D9AdapterScriptTest, AdaptersAndModesPerFormat) {
  EXPECT_EQ(m_pD3D->GetAdapterCount(), 2u);
  D3DADAPTER_IDENTIFIER9 id{};
  EXPECT_EQ(m_pD3D->GetAdapterIdentifier(0, 0, &id), D3D_OK);
  EXPECT_STREQ(id.Driver, "first.dll");
  EXPECT_NE(m_pD3D->GetAdapterIdentifier(1, 0, &id), D3D_OK);
  EXPECT_EQ(m_pD3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
  EXPECT_EQ(m_pD3D->GetAdapterModeCount(0, D3DFMT_X1R5G5B5), 0u);
  D3DDISPLAYMODE mode{};
  // Mode indices count within one format: index 1 is the 75 Hz entry and index 2 is already past
  // the end, although the adapter lists three modes, since the third is R5G6B5.
  ASSERT_EQ(m_pD3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3D_OK);
  EXPECT_EQ(mode.RefreshRate, 75u);
  EXPECT_NE(m_pD3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3D_OK);
  EXPECT_EQ(m_pD3D->GetAdapterDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
}

TEST_F(D3D9AdapterScriptTest, DeviceTypesFormatsAndCaps) {
  // Adapter 0 sets no DeviceTypeFormats, yet R5G6B5, which has a mode, is accepted and X1R5G5B5,
  // which has none, is refused. Adapter 1 lists no modes and is judged by its DeviceTypeFormats.
  EXPECT_EQ(m_pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
  EXPECT_NE(m_pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE), D3D_OK);
  EXPECT_NE(m_pD3D->CheckDeviceType(1, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
  EXPECT_EQ(m_pD3D->CheckDeviceType(1, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
  EXPECT_NE(m_pD3D->CheckDeviceType(1, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
  const auto texture = [&](D3DFORMAT f) {
    return m_pD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, f);
  };
  EXPECT_EQ(texture(D3DFMT_R5G6B5), D3D_OK);
  EXPECT_NE(texture(D3DFMT_A4R4G4B4), D3D_OK);
  // D24S8 is absent from TextureFormats and still passes: that list limits plain textures, not
  // depth-stencil surfaces.
  EXPECT_EQ(m_pD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                      D3DFMT_D24S8),
            D3D_OK);
  EXPECT_NE(m_pD3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D32), D3D_OK);
  D3DCAPS9 caps{};
  EXPECT_EQ(m_pD3D->GetDeviceCaps(1, D3DDEVTYPE_REF, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(1, 4)));
  EXPECT_EQ(caps.AdapterOrdinal, 1u);
  EXPECT_NE(m_pD3D->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
}

TEST_F(D3D9AdapterScriptTest, DevicesOnAnyAdapterReportTheScriptedCapsAndMemory) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 32;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.Windowed = TRUE;
  ComPtr<IDirect3DDevice9> device;
  // A HAL device can be created on adapter 1 even though its HAL queries fail, so HasHal shapes
  // what is reported and not what CreateDevice accepts.
  ASSERT_EQ(m_pD3D->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
            D3D_OK);
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(1, 4)));
  EXPECT_EQ(device->GetAvailableTextureMem(), 4096u);
  ComPtr<IDirect3DDevice9> none;
  // With two adapters the valid indices are 0 and 1, so 2 is the first one refused.
  EXPECT_NE(m_pD3D->CreateDevice(2, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &none), D3D_OK);
}

// Uses no fixture and so no script. TestCooperativeLevel between the two presents tells this
// failure from a lost device, and the second present shows that the first used it up.
TEST(D3D9FailNextPresent, FailsOncePresentWhileTheDeviceStaysHealthy) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 32, 32));
  D3D9FailNextPresent(t.device.get());
  EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(t.device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
