// The screen transitions on the real game window (headless): fades draw their frames, end on
// the plain colour or on the picture again, also after a device reset; the game's three faders
// come from its resource manager and play to black, a slot without one does nothing. And the
// facial animation on the sample figure: the face object is found through the character and
// its two-frame texture switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/device/wq_graphics.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/shell_globals.h"
#include "game/field3d/facial_data.h"
#include "game/shell/full_screen_effect.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr DWORD kBlue = 0x0000FF, kGreen = 0x00FF00, kBlack = 0x000000, kWhite = 0xFFFFFF;

class ScreenEffectsTest : public GameFixture {
 protected:
  void SetUp() override {
    D3D9SetRecordingLog(&m_Log);
    ASSERT_EQ(StartGame(), 1);
    D3D9SetRecordingLog(nullptr);
    ASSERT_NE(g_pFullScreenEffect, nullptr);
  }
  void TearDown() override { EndGame(); }

  IDirect3DDevice9* Device() const { return KSGetWorldDevice(g_WorldID); }
  IDirect3DSurface9* BackBuffer() const { return KSGetWorldBackBuffer(g_WorldID); }

  // The picture the caller leaves on screen: blue on the left half, green on the right.
  void PaintPicture() {
    D3DSURFACE_DESC desc{};
    BackBuffer()->GetDesc(&desc);
    const RECT left = {0, 0, static_cast<LONG>(desc.Width / 2), static_cast<LONG>(desc.Height)};
    const RECT right = {left.right, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    ASSERT_EQ(Device()->ColorFill(BackBuffer(), &left, 0xFF000000 | kBlue), D3D_OK);
    ASSERT_EQ(Device()->ColorFill(BackBuffer(), &right, 0xFF000000 | kGreen), D3D_OK);
  }

  // The back buffer as RGB pixels, in rows of `width`.
  struct ScreenPixels {
    std::vector<DWORD> pixels;
    UINT width = 0;
  };

  // The back buffer; with WQ7_SAVE_FRAMES_DIR set, also saved as a PNG of that name in that
  // folder, to look at (the current folder is the shared sample data set).
  ScreenPixels ReadScreen(const char* pngName) {
    D3DSURFACE_DESC desc{};
    BackBuffer()->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr),
              D3D_OK);
    if (!copy) return {};
    EXPECT_EQ(Device()->GetRenderTargetData(BackBuffer(), copy), D3D_OK);
    ScreenPixels frame{std::vector<DWORD>(static_cast<size_t>(desc.Width) * desc.Height), desc.Width};
    std::vector<DWORD>& pixels = frame.pixels;
    D3DLOCKED_RECT locked{};
    if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
          pixels[y * desc.Width + x] =
              static_cast<const DWORD*>(static_cast<const void*>(static_cast<const BYTE*>(locked.pBits) +
                                                                 y * locked.Pitch))[x] & 0xFFFFFF;
      copy->UnlockRect();
    }
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + pngName).c_str(), D3DXIFF_PNG, copy, nullptr, nullptr);
    copy->Release();
    return frame;
  }

  // How many pixels differ from the colour (or from the picture when `picture` is set) by more
  // than the rounding of a full-opacity blend in a 16-bit back buffer.
  static int CountOff(const ScreenPixels& frame, DWORD colour, bool picture = false) {
    const std::vector<DWORD>& pixels = frame.pixels;
    const UINT width = frame.width;
    if (pixels.empty() || width == 0) return -1;
    int off = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      const DWORD want = picture ? (i % width < width / 2 ? kBlue : kGreen) : colour;
      for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((pixels[i] >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
        if (d > 3 || d < -3) {
          ++off;
          break;
        }
      }
    }
    return off;
  }

  D3D9CallLog m_Log;
};

// Presents recorded on the game's device since the mark.
int PresentsSince(const D3D9CallLog& log, size_t mark) {
  const std::vector<std::string> names = log.Names();
  int n = 0;
  for (size_t i = mark; i < names.size(); ++i) n += names[i] == "Present";
  return n;
}

TEST_F(ScreenEffectsTest, FadesDrawTheirFramesAndEndOnTheColourOrThePicture) {
  PaintPicture();
  ASSERT_EQ(CountOff(ReadScreen("fade_before.png"), 0, true), 0);
  size_t mark = m_Log.Calls.size();
  g_pFullScreenEffect->FadeOut(1);
  EXPECT_EQ(PresentsSince(m_Log, mark), 56);
  EXPECT_EQ(CountOff(ReadScreen("fade_out.png"), kBlack), 0);
  // The caller draws the next picture, then fades it in from the colour.
  PaintPicture();
  mark = m_Log.Calls.size();
  g_pFullScreenEffect->FadeIn(1);
  EXPECT_EQ(PresentsSince(m_Log, mark), 10);
  EXPECT_EQ(CountOff(ReadScreen("fade_in.png"), 0, true), 0);
}

TEST_F(ScreenEffectsTest, AfterADeviceResetTheFadeCapturesAndRestoresThePicture) {
  // Lost and reset as the 2D layer restores it (the engine's shared reset runs inside).
  D3D9SimulateDeviceLost(Device());
  D3D9SetDeviceReady(Device());
  ASSERT_EQ(GetWQGraphics()->RestoreDevice(), 1);
  EXPECT_EQ(g_pFullScreenEffect->m_pCaptureSurface, nullptr);  // the fade makes its own
  PaintPicture();
  g_pFullScreenEffect->FadeIn(0);
  EXPECT_EQ(CountOff(ReadScreen("fade_in_reset.png"), 0, true), 0);
  // The fades' last frame covers the picture with the colour, drawn at full opacity.
  g_pFullScreenEffect->StartFadeOut(0);
  g_pFullScreenEffect->m_fFadeOutOpacity = 1.08f;
  g_pFullScreenEffect->m_dwFadeOutTime -= 20;
  g_pFullScreenEffect->StepTransition();
  EXPECT_EQ(CountOff(ReadScreen("fade_white.png"), kWhite), 0);
}

// Whether the capture surface was held at each present since the counters were cleared.
int g_nPresentsWithCapture = 0, g_nPresentsWithoutCapture = 0;
void CountCaptureAtPresent() {
  ++(g_pFullScreenEffect && g_pFullScreenEffect->m_pCaptureSurface ? g_nPresentsWithCapture
                                                                    : g_nPresentsWithoutCapture);
}

TEST_F(ScreenEffectsTest, TheCaptureSurfaceLivesOnlyWhileABlockingTransitionRuns) {
  struct Case {
    const char* what;
    void (*run)();
    bool bPresents;
  } cases[] = {
      {"fade out", [] { g_pFullScreenEffect->FadeOut(1); }, true},
      {"fade in", [] { g_pFullScreenEffect->FadeIn(2); }, true},
      {"fader", [] { g_pFullScreenEffect->PlayFader(1); }, true},
      {"no such fader", [] { g_pFullScreenEffect->PlayFader(3); }, false},
      {"no such colour", [] { g_pFullScreenEffect->FadeOut(3); }, false},
  };
  EXPECT_EQ(g_pFullScreenEffect->m_pCaptureSurface, nullptr) << "none is held from the start";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Once to load what the transition draws, then the stand-in's objects are counted.
    PaintPicture();
    c.run();
    PaintPicture();
    const LONG live = D3D9LiveObjectCount();
    g_nPresentsWithCapture = g_nPresentsWithoutCapture = 0;
    D3D9SetPresentHook(CountCaptureAtPresent);
    c.run();
    D3D9SetPresentHook(nullptr);
    EXPECT_EQ(g_nPresentsWithoutCapture, 0);
    EXPECT_EQ(g_nPresentsWithCapture > 0, c.bPresents);
    EXPECT_EQ(g_pFullScreenEffect->m_pCaptureSurface, nullptr);
    EXPECT_EQ(D3D9LiveObjectCount(), live) << "the capture surface is gone";
  }
  // A device loss in the middle of nothing leaves nothing to make again, and the next fade
  // captures afresh.
  g_pFullScreenEffect->OnLostDevice();
  g_pFullScreenEffect->OnResetDevice();
  EXPECT_EQ(g_pFullScreenEffect->m_pCaptureSurface, nullptr);
  PaintPicture();
  g_pFullScreenEffect->FadeIn(1);
  EXPECT_EQ(CountOff(ReadScreen("fade_in_again.png"), 0, true), 0);
}

TEST_F(ScreenEffectsTest, TheFirstFadeOutFrameStillShowsThePicture) {
  // The first frame is drawn at opacity 0 over the restored picture.
  PaintPicture();
  g_pFullScreenEffect->StartFadeOut(1);
  EXPECT_EQ(g_pFullScreenEffect->m_nState, 1);
  g_pFullScreenEffect->m_dwFadeOutTime -= 20;
  g_pFullScreenEffect->StepTransition();
  EXPECT_EQ(CountOff(ReadScreen("fade_first.png"), 0, true), 0);
  g_pFullScreenEffect->HideAll();
  EXPECT_EQ(g_pFullScreenEffect->m_nState, 0);
}

TEST_F(ScreenEffectsTest, TheGamesManagerGivesThreeFadersAndAPlayedOneEndsBlack) {
  for (KsFXExt* fader : g_pFullScreenEffect->m_pFaders) {
    ASSERT_NE(fader, nullptr);
    EXPECT_GT(fader->GetObjectCount(), 0) << "the fader's file is read";
  }
  EXPECT_NE(g_pFullScreenEffect->m_pFaders[0], g_pFullScreenEffect->m_pFaders[1]);
  PaintPicture();
  const size_t mark = m_Log.Calls.size();
  g_pFullScreenEffect->PlayFader(1);
  EXPECT_GT(PresentsSince(m_Log, mark), 30);
  const ScreenPixels end = ReadScreen("fader_end.png");
  ASSERT_FALSE(end.pixels.empty());
  // Black but for the last glow of the swirl at the centre.
  EXPECT_LT(CountOff(end, kBlack), static_cast<int>(end.pixels.size() / 100));
  EXPECT_EQ(end.pixels.front(), kBlack);
  EXPECT_EQ(end.pixels.back(), kBlack);
}

TEST_F(ScreenEffectsTest, AFaderSlotWithoutItsEffectDoesNothing) {
  KsFXExt* saved[kFullScreenFaderCount];
  for (int i = 0; i < kFullScreenFaderCount; ++i) {
    saved[i] = g_pFullScreenEffect->m_pFaders[i];
    g_pFullScreenEffect->m_pFaders[i] = nullptr;
  }
  PaintPicture();
  const size_t mark = m_Log.Calls.size();
  for (int index : {-1, 0, 2, 3}) g_pFullScreenEffect->PlayFader(index);
  g_pFullScreenEffect->StartFader(0);
  EXPECT_EQ(g_pFullScreenEffect->m_nState, 0);
  EXPECT_EQ(PresentsSince(m_Log, mark), 0);
  EXPECT_EQ(CountOff(ReadScreen("fader.png"), 0, true), 0);
  for (int i = 0; i < kFullScreenFaderCount; ++i) g_pFullScreenEffect->m_pFaders[i] = saved[i];
}

TEST_F(ScreenEffectsTest, TheNonBlockingFadeEndsAfterItsStepsAndHidesEverything) {
  struct Case {
    int state;
    int steps;
  } cases[] = {{1, 56}, {2, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.state == 1) g_pFullScreenEffect->StartFadeOut(2);
    else g_pFullScreenEffect->StartFadeIn(2);
    ASSERT_EQ(g_pFullScreenEffect->m_nState, c.state);
    g_pFullScreenEffect->StepTransition();  // within 20 ms of the start: no step
    int steps = 0;
    while (g_pFullScreenEffect->m_nState && steps < 100) {
      g_pFullScreenEffect->m_dwFadeOutTime -= 20;
      g_pFullScreenEffect->m_dwFadeInTime -= 20;
      g_pFullScreenEffect->StepTransition();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps);
  }
}

class FacialFaceTest : public GameFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartGame(), 1);
    const KsWorldHandle world = Handle<KsWorldHandle>(g_WorldID);
    world.SetCharacterPath("Character");
    world.SetModelPath("Model");
    world.SetTexturePath("Texture");
    m_Scene = Handle<KsSceneHandle>(world.CreateScene(1));
    // The engine's own loader (the handle's load waits for the handles branch to finish).
    m_Character = Handle<KsCharacterHandle>(KSGetScene(m_Scene.GetID())->LoadCharacter("figure", nullptr, 0));
    ASSERT_NE(m_Character.GetID(), 0u);
  }
  void TearDown() override {
    ReleaseAllFacialData();
    EndGame();
  }

  template <class H>
  static H Handle(KsID id) {
    H h;
    h.SetID(id);
    return h;
  }

  // The tree's crown carries a two-frame leaf texture: attached to the head as the face.
  KsID AttachFace(const char* name) {
    const KsObjectHandle face = Handle<KsObjectHandle>(m_Scene.CreateObject(0));
    EXPECT_EQ(face.Load("tree.lz3"), 1);
    face.SetName(name);
    EXPECT_GE(m_Character.AddAttachment(face.GetID(), 2, 0), 0);
    return face.GetID();
  }

  // The texture frame the face shows (its animated material's frame position).
  static float FaceFrame(KsID face) {
    int materials[16] = {};
    const int n = Handle<KsObjectHandle>(face).GetMaterials(materials);
    for (int i = 0; i < n; ++i)
      if (const KsMaterial* m = KSGetMaterial(materials[i]); m && m->GetFrameCount() > 1) return m->GetFramePosition();
    return -1.0f;
  }

  KsSceneHandle m_Scene;
  KsCharacterHandle m_Character;
};

TEST_F(FacialFaceTest, TheSampleFilesLoadAndTheFaceSwitchesFrames) {
  const KsID face = AttachFace("FACE");  // the name is compared without case
  for (const char* model : {"Character\\figure.qvc", "Character\\figure4.qv4"}) {
    SCOPED_TRACE(model);
    FacialDataBlock block{};
    ASSERT_EQ(LoadFacialData(model, &block, sizeof block, 1), 1);
    EXPECT_STREQ(block.szName, "face");
    const int slot = RegisterFacialData(m_Character.GetID());
    ASSERT_GE(slot, 0);
    ASSERT_EQ(SetFacialData(slot, &block, sizeof block, 1), 1);
    CFacialData* facial = GetFacialObject(slot);
    // Expression 2 keeps frame 1, expression 1 frame 0; expression 0 blinks.
    UpdateFacial(slot, 2, 0, 1.0f);
    EXPECT_EQ(facial->m_dwFaceObjectID, face);
    EXPECT_EQ(FaceFrame(face), 1.0f);
    UpdateFacial(slot, 1, 0, 1.0f);
    EXPECT_EQ(FaceFrame(face), 0.0f);
    UpdateFacial(slot, 0, 0, 1.0f);  // timer below 0: frame 0 for 60..120
    EXPECT_EQ(FaceFrame(face), 0.0f);
    UpdateFacial(slot, 0, 0, 121.0f);  // frame 1 for 5..10
    EXPECT_EQ(FaceFrame(face), 1.0f);
    UpdateFacial(slot, 0, 0, 11.0f);
    EXPECT_EQ(FaceFrame(face), 0.0f);
    ReleaseFacialData(m_Character.GetID());
  }
}

TEST_F(FacialFaceTest, TheSearchTakesBoneThenSkinThenAttachmentAndNeedsAnAnimatedTexture) {
  const KsID face = AttachFace("leaves");
  struct Case {
    const char* name;
    KsID want;
  } cases[] = {
      {"head", 0},         // a bone without an animated texture stops the search
      {"figure_body", 0},  // the skin: no animated texture
      {"Leaves", face},    // the attachment
      {"nobody", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int slot = RegisterFacialData(m_Character.GetID());
    FacialDataBlock block{};
    std::snprintf(block.szName, sizeof block.szName, "%s", c.name);
    ASSERT_EQ(SetFacialData(slot, &block, sizeof block, 1), 1);
    UpdateFacial(slot, 0, 0, 1.0f);
    EXPECT_EQ(GetFacialObject(slot)->m_dwFaceObjectID, c.want);
    ReleaseFacialData(m_Character.GetID());
  }
}

}  // namespace
}  // namespace wq7::test
