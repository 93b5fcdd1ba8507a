// Adapter and display-mode enumeration on scripted adapters, the mode choice of device
// creation and the pixel-shader level.
#include <gtest/gtest.h>

#include "base/core/error_log.h"
#include "engine/render/ks_adapters.h"
#include "engine/render/ks_device.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Scripted adapters are installed first, then enumerated into the global adapter table, from which
// the mode choice and device creation take their answers. That table outlives a single enumeration
// and is reused by the next one, so a test that wants a fresh result calls KSResetAdapters in
// between. Some tests drive the enumeration directly with the fixture's own record, others go
// through MakeWorld. Fatal reports arrive as ExitGameException, and the tests compare their text.
class AdapterTest : public RenderTest {
 protected:
  // Enumerates the scripted adapters for a request like device creation makes.
  HRESULT Enumerate(int fullScreen) {
    m_Record = {};
    m_Record.FullScreen = fullScreen;
    m_Record.ZEnable = 1;
    ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));  // released also when the enumeration throws
    m_Record.pD3D = d3d.get();
    HRESULT hr = KSCheckVGAAdapters(&m_Record);
    // The interface is released when this function returns, while the record is a member and lives
    // on; clearing the pointer keeps it from dangling.
    m_Record.pD3D = nullptr;
    return hr;
  }
  // The mode creation would choose after enumerating for this request.
  KSDeviceMode Choose(int width, int height, int depth, int fullScreen) {
    // Enumerate resets the whole record, so size and depth can only be filled in afterwards.
    Enumerate(fullScreen);
    m_Record.Width = width;
    m_Record.Height = height;
    m_Record.ColorDepth = depth;
    KSDeviceMode mode{};
    KSChooseMode(&m_Record, &mode);
    return mode;
  }
  // Refers to the selected adapter's first device, so it is meaningful only after an enumeration
  // has filled the table.
  const KSDeviceInfo& Hal() { return g_Adapters[g_nSelectedAdapter].Devices[0]; }

  KSDeviceRecord m_Record{};
};

TEST_F(AdapterTest, RefreshRatesOfOneSizeGiveOneModeAndSmallModesAreDropped) {
  D3D9ScriptedAdapter a;
  for (UINT hz : {60u, 75u, 85u}) a.Modes.push_back({800, 600, hz, D3DFMT_X8R8G8B8});
  a.Modes.push_back({640, 400, 60, D3DFMT_X8R8G8B8});
  a.Modes.push_back({320, 240, 60, D3DFMT_X8R8G8B8});
  a.Modes.push_back({640, 480, 60, D3DFMT_X8R8G8B8});
  UseAdapters({a});
  ASSERT_EQ(Enumerate(1), 0);
  // Six scripted modes shrink to two: the three refresh rates of 800 x 600 count once, and 640 x
  // 400 and 320 x 240 are dropped while 640 x 480 is kept.
  ASSERT_EQ(Hal().ModeCount, 2u);
  EXPECT_EQ(Hal().Modes[0].Width, 640u);
  EXPECT_EQ(Hal().Modes[0].Height, 480u);
  EXPECT_EQ(Hal().Modes[1].Width, 800u);
  EXPECT_EQ(Hal().Modes[1].Height, 600u);
  EXPECT_EQ(Hal().Modes[1].DepthStencilFormat, D3DFMT_D16);
  EXPECT_STREQ(Hal().Name, "HAL");
  EXPECT_EQ(Hal().Windowed, 1);
}

TEST_F(AdapterTest, ModesSortByFormatDescendingThenSizeAndTheFirst16Bit640x480IsCurrent) {
  UseAdapters({MakeAdapter({{1024, 768}, {640, 480}, {800, 600}}, {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})});
  ASSERT_EQ(Enumerate(1), 0);
  const KSDeviceInfo& hal = Hal();
  ASSERT_EQ(hal.ModeCount, 6u);
  // R5G6B5 has the format value 23 and X8R8G8B8 has 22, so descending order puts the 16-bit modes
  // first. Within a format the sizes ascend, whatever order the adapter listed them in.
  const UINT expected[6][3] = {{640, 480, D3DFMT_R5G6B5},   {800, 600, D3DFMT_R5G6B5},   {1024, 768, D3DFMT_R5G6B5},
                               {640, 480, D3DFMT_X8R8G8B8}, {800, 600, D3DFMT_X8R8G8B8}, {1024, 768, D3DFMT_X8R8G8B8}};
  for (UINT i = 0; i < 6; ++i) {
    EXPECT_EQ(hal.Modes[i].Width, expected[i][0]) << i;
    EXPECT_EQ(hal.Modes[i].Height, expected[i][1]) << i;
    EXPECT_EQ(static_cast<UINT>(hal.Modes[i].Format), expected[i][2]) << i;
  }
  EXPECT_EQ(hal.CurrentMode, 0u);
}

TEST_F(AdapterTest, SixteenBitsTakeX1R5G5B5FullScreenAndR5G6B5Windowed) {
  UseAdapters({MakeAdapter({{800, 600}}, {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})});
  EXPECT_EQ(Choose(800, 600, 16, 1).Format, D3DFMT_X1R5G5B5);
  // Without the reset the next request would be answered from the table made for full screen.
  KSResetAdapters();
  EXPECT_EQ(Choose(800, 600, 16, 0).Format, D3DFMT_R5G6B5);
  KSResetAdapters();
  EXPECT_EQ(Choose(800, 600, 32, 1).Format, D3DFMT_X8R8G8B8);
}

TEST_F(AdapterTest, FullScreenWithoutTheSizeFallsBackTo1024x768) {
  UseAdapters({MakeAdapter({{800, 600}, {1024, 768}}, {D3DFMT_R5G6B5})});
  // 1000 x 700 is not in the adapter's list, and full screen cannot use a size that is not listed.
  KSDeviceMode mode = Choose(1000, 700, 16, 1);
  EXPECT_EQ(mode.Width, 1024u);
  EXPECT_EQ(mode.Height, 768u);
  // The fallback is written back into the record too, so later steps that read the record see the
  // size really used.
  EXPECT_EQ(m_Record.Width, 1024);
  EXPECT_EQ(m_Record.Height, 768);
}

TEST_F(AdapterTest, FullScreenWithout1024x768EndsTheProgram) {
  UseAdapters({MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5})});
  try {
    Choose(1000, 700, 16, 1);
    // Reached only if the choice returns normally, which would mean that a missing fallback went
    // unreported.
    FAIL() << "no fatal report";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "!! display mode !!1024 X 768");
    EXPECT_EQ(e.File(), "KsWin32DX9");
  }
}

TEST_F(AdapterTest, WindowedWithoutTheSizeKeepsItAndTakesAFormatOfTheDepth) {
  UseAdapters({MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})});
  // A window does not need a listed size, so the request stays as it is and only the formats are
  // chosen.
  KSDeviceMode mode = Choose(1000, 700, 16, 0);
  EXPECT_EQ(mode.Width, 1000u);
  EXPECT_EQ(mode.Height, 700u);
  EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(mode.DepthStencilFormat, D3DFMT_D16);
}

TEST_F(AdapterTest, ASecondCreationEnumeratesNothing) {
  UseAdapters({MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5})});
  ASSERT_EQ(Enumerate(0), 0);
  UseAdapters({});  // an enumeration now would find no adapter and end the program
  EXPECT_EQ(Enumerate(0), 0);
  EXPECT_EQ(g_nAdapterCount, 1);
  EXPECT_EQ(g_nSelectedAdapter, 0);
}

TEST_F(AdapterTest, FatalEnumerationCases) {
  struct Case {
    const char* name;
    D3D9AdapterScript script;
    const char* message;
  };
  D3D9ScriptedAdapter deepOnly = MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5});
  deepOnly.DepthFormats = {D3DFMT_D24S8};  // the 16-bit depth search finds nothing
  D3D9ScriptedAdapter unreadable = MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5});
  unreadable.IdentifierFails = true;
  const Case cases[] = {
      {"no adapter", ScriptOf({}), "!! no VGA Adater !!"},
      {"no depth format", ScriptOf({deepOnly}), "!! NumAdapters == 0 !!"},
      {"identifier unreadable", ScriptOf({unreadable}), "!! NumAdapters == 0 !!"},
  };
  for (const Case& c : cases) {
    // Each case needs an empty table, or the enumeration would be skipped and the script never
    // consulted.
    KSResetAdapters();
    UseScript(c.script);
    try {
      Enumerate(1);
      ADD_FAILURE() << c.name << ": no fatal report";
    } catch (const ExitGameException& e) {
      // An adapter without a usable depth format and one whose identifier fails are both left out
      // of the table, so the two cases end in the same message about a count of zero.
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
  }
}

TEST_F(AdapterTest, WithTheStencilSwitchOnAD24S8OnlyAdapterIsUsable) {
  D3D9ScriptedAdapter a = MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5});
  a.DepthFormats = {D3DFMT_D24S8};
  UseAdapters({a});
  // The switch has to be set before the enumeration, because the depth format of each mode is
  // settled there.
  KSSetDeviceStencilDepth(1);
  ASSERT_EQ(Enumerate(1), 0);
  EXPECT_EQ(Hal().Modes[0].DepthStencilFormat, D3DFMT_D24S8);
}

TEST_F(AdapterTest, AnAdapterThatCannotDrawWindowedOnItsDesktopIsRefusedWindowed) {
  D3D9ScriptedAdapter a = MakeAdapter({{800, 600}}, {D3DFMT_R5G6B5});
  a.DeviceTypeFormats = {D3DFMT_R5G6B5};  // not the X8R8G8B8 desktop
  UseAdapters({a});
  // This refusal is a return value and not a fatal report; the caller decides what follows.
  EXPECT_EQ(Enumerate(0), E_FAIL);
  EXPECT_EQ(g_nSelectedAdapter, 0);
  KSResetAdapters();
  // The same adapter works full screen, where the desktop format plays no part.
  EXPECT_EQ(Enumerate(1), 0);
}

TEST_F(AdapterTest, DeviceCreationEndsTheProgramWhenNoAdapterFits) {
  D3D9ScriptedAdapter a = MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5});
  a.DeviceTypeFormats = {D3DFMT_R5G6B5};
  UseAdapters({a});
  try {
    // The refusal that Enumerate returned as E_FAIL in the test before becomes a fatal report once
    // it passes through device creation.
    MakeWorld(640, 480, 16, 0);
    FAIL() << "no fatal report";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "!! KSCheckVGAAdapters Failed !!");
  }
}

TEST_F(AdapterTest, ACreationAfterOneOnASecondAdapterIsForcedFullScreen) {
  D3D9ScriptedAdapter first = MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5});
  first.HasHal = false;  // only a reference rasteriser: the HAL of the second adapter wins
  first.HasRef = true;
  UseAdapters({first, MakeAdapter({{640, 480}, {1024, 768}}, {D3DFMT_R5G6B5})});
  KsID world = MakeWorld(640, 480, 16, 1);
  ASSERT_NE(world, 0u);
  EXPECT_EQ(g_nSelectedAdapter, 1);
  // A window is requested with the last argument 0, yet the record and the world both report full
  // screen because the selected adapter is not the first.
  KsID second = MakeWorld(640, 480, 16, 0);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(RecordOf(second)->FullScreen, 1);
  EXPECT_EQ(KSGetWorld(second)->IsFullScreen(), 1);
}

TEST_F(AdapterTest, HasDisplayModeAnswersFromTheChosenInformationAlsoWindowed) {
  UseAdapters({MakeAdapter({{800, 600}, {1024, 768}}, {D3DFMT_R5G6B5})});
  KsID world = MakeWorld(800, 600, 16, 0);
  ASSERT_NE(world, 0u);
  const int device = KSGetWorld(world)->GetGraphicsSystemID();
  // The world runs at 800 x 600 in a window; the answer comes from the enumerated modes, not from
  // the current size.
  EXPECT_EQ(KSHasDisplayMode(device, 1024, 768), 1);
  EXPECT_EQ(KSHasDisplayMode(device, 1000, 700), 0);
  // A device number that was not handed out answers 0, even for a size the adapter has.
  EXPECT_EQ(KSHasDisplayMode(device + 1, 1024, 768), 0);
}

TEST_F(AdapterTest, PixelShaderLevelsByExactVersion) {
  // Versions are matched one by one and not by range: 1.1 and 1.4 give level 1, but 1.3, which
  // lies between them, gives 0.
  const std::pair<DWORD, int> cases[] = {{D3DPS_VERSION(0, 0), 0}, {D3DPS_VERSION(1, 1), 1}, {D3DPS_VERSION(1, 3), 0},
                                         {D3DPS_VERSION(1, 4), 1}, {D3DPS_VERSION(2, 0), 2}, {D3DPS_VERSION(3, 0), 3},
                                         {D3DPS_VERSION(4, 0), 4}};
  for (const auto& c : cases) {
    const DWORD version = c.first;
    const int level = c.second;
    D3D9AdapterScript script = ScriptOf({MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5})});
    script.PatchCaps = [version](D3DCAPS9& caps) { caps.PixelShaderVersion = version; };
    UseScript(script);
    KsID world = MakeWorld();
    ASSERT_NE(world, 0u);
    const int device = KSGetWorld(world)->GetGraphicsSystemID();
    EXPECT_EQ(KSGetPixelShaderVersion(device), level) << std::hex << version;
    // The record's flag follows a different rule from the level: 1.3 has level 0 and still sets
    // the flag, since the flag is clear only for version 0.0.
    EXPECT_EQ(RecordOf(world)->PixelShader, version != D3DPS_VERSION(0, 0) ? 1 : 0);
    // The world is deleted before the next round installs another script.
    KSDeleteWorld(world);
  }
  EXPECT_EQ(KSGetPixelShaderVersion(0), 0);
}

}  // namespace
}  // namespace wq7::test
