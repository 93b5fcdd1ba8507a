// Lost devices and Reset, state blocks, reference counting and the recording back end.
#include <gtest/gtest.h>

#include "platform/d3d9/gl_context.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

// Holders of a Reset are released one kind at a time, so each later failure has one cause left:
// first the texture, buffer and state block together, then the block alone, then a held back
// buffer.
TEST(D3D9Lost, ResetFailsWhileDefaultPoolResourcesLive) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 32, 32));
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DTexture9> managed, rtTexture;
  ComPtr<IDirect3DVertexBuffer9> vb;
  ComPtr<IDirect3DStateBlock9> block;
  ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  ASSERT_EQ(d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rtTexture, nullptr), D3D_OK);
  ASSERT_EQ(d->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
  ASSERT_EQ(d->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  // Bound after the block was created, so the block took no reference to this texture and
  // releasing it below leaves stage 0 as its last holder.
  d->SetTexture(0, rtTexture.get());

  // A lost device passes through two answers: DEVICELOST while it cannot be reset yet, then
  // DEVICENOTRESET once a Reset may be tried.
  D3D9SimulateDeviceLost(d);
  EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  D3D9SetDeviceReady(d);
  EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  D3DPRESENT_PARAMETERS pp = t.pp;
  EXPECT_EQ(d->Reset(&pp), D3DERR_INVALIDCALL);
  rtTexture.reset();  // still bound to stage 0: a binding does not count
  vb.reset();
  EXPECT_EQ(d->Reset(&pp), D3DERR_INVALIDCALL);  // the state block still lives
  block.reset();
  {
    // The inner scope drops this reference before the Reset that must succeed; held any longer, it
    // would make that one fail too.
    ComPtr<IDirect3DSurface9> back;
    d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    EXPECT_EQ(d->Reset(&pp), D3DERR_INVALIDCALL);  // the caller holds the back buffer
  }
  // A width other than the original 32 lets the description below tell a remade back buffer from
  // the old one.
  pp.BackBufferWidth = 48;
  EXPECT_EQ(d->Reset(&pp), D3D_OK);
  EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
  ComPtr<IDirect3DSurface9> back;
  d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 48u);
  IDirect3DBaseTexture9* bound = nullptr;
  d->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);  // Reset returns every state to its default
  // Starts at 0 because the default is TRUE: a call that wrote nothing would fail the check.
  DWORD lighting = 0;
  d->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, 1u);
  // The managed texture survived.
  D3DLOCKED_RECT lr;
  EXPECT_EQ(managed->LockRect(0, &lr, nullptr, 0), D3D_OK);
  managed->UnlockRect(0);
}

// Plain GL in the shared context after a device went: a red quad into a cleared blue target.
std::vector<GLubyte> DrawPlainGlQuad() {
  constexpr int kSize = 16;
  GLuint texture = 0, fbo = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Unbound before it becomes the render target, so a texture unit left on cannot sample the image
  // being drawn to.
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // From here the function sets just the viewport, clear colour, position array and current
  // colour. Blending, culling, fog, scissor and matrices are taken as found, so state left behind
  // by a device shows up in the pixels.
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Corners in clip space, which fill the target only under identity matrices. The first triangle
  // turns counter-clockwise, GL's default front face. GL reads this client memory at the draw, so
  // the array must live until then.
  const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, quad);
  // The current colour counts only while the colour array is off; one left on would replace this
  // red.
  glColor4f(1, 0, 0, 1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  std::vector<GLubyte> pixels(kSize * kSize * 4);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &texture);
  return pixels;
}

// The inner block ends the device before the plain GL draw, which needs the shared context to be
// still current and back at GL's defaults.
TEST(D3D9Lifecycle, PlainGlDrawsAsExpectedAfterADeviceRelease) {
  {
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, 32, 32));
    IDirect3DDevice9* d = t.device.get();
    // A draw that leaves much switched on: colour and texture arrays, a texture, blending that
    // writes black, culling of the winding plain GL uses, fog, a scissor and a projection.
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    d->SetTexture(0, texture.get());
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // Left on, a 2 by 2 scissor would confine both the clear and the quad to at most 4 of the 256
    // pixels.
    RECT scissor{0, 0, 2, 2};
    d->SetScissorRect(&scissor);
    // Members follow the order the FVF below implies: position with rhw (16 bytes), colour (4),
    // one texture coordinate pair (8), a stride of 28. Positions are already in pixels.
    struct {
      float x, y, z, rhw;
      DWORD color;
      float u, v;
    } v[4] = {{0, 0, 0, 1, 0xff00ff00, 0, 0}, {32, 0, 0, 1, 0xff00ff00, 1, 0}, {0, 32, 0, 1, 0xff00ff00, 0, 1},
              {32, 32, 0, 1, 0xff00ff00, 1, 1}};
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->BeginScene();
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), D3D_OK);
    d->EndScene();
    d->SetTexture(0, nullptr);
  }
  const std::vector<GLubyte> pixels = DrawPlainGlQuad();
  // Four bytes a pixel, rows from the bottom: pixel 17 is column 1 of the second row. Blue means
  // the quad missed it, black that blending stayed on. Alpha is not compared.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i], 255) << "pixel " << i / 4;
    ASSERT_EQ(pixels[i + 1], 0) << "pixel " << i / 4;
    ASSERT_EQ(pixels[i + 2], 0) << "pixel " << i / 4;
  }
}

TEST(D3D9Lifecycle, ReleasingEverythingFreesEveryObject) {
  // Taken before the device exists and compared as a difference, so objects alive elsewhere in the
  // process do not matter.
  LONG before = D3D9LiveObjectCount();
  {
    TestDevice t;
    ASSERT_TRUE(MakeDevice(t, 16, 16));
    IDirect3DDevice9* d = t.device.get();
    ComPtr<IDirect3DTexture9> tex;
    // Zero levels asks for the full chain: 4, 2 and 1 texels wide, hence three.
    d->CreateTexture(4, 4, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &tex, nullptr);
    EXPECT_EQ(tex->GetLevelCount(), 3u);
    ComPtr<IDirect3DSurface9> level;
    tex->GetSurfaceLevel(1, &level);
    // Left bound on purpose: locals go in reverse order, block, level, texture, then device, so
    // the device itself must let go of the binding.
    d->SetTexture(0, tex.get());
    ComPtr<IDirect3DStateBlock9> block;
    d->CreateStateBlock(D3DSBT_ALL, &block);  // holds the texture too
  }
  EXPECT_EQ(D3D9LiveObjectCount(), before);
}

TEST(D3D9StateBlock, CaptureAndApplyRestoreStates) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 16, 16));
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DTexture9> tex;
  d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  d->SetRenderState(D3DRS_ALPHAREF, 8);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTexture(0, tex.get());
  ComPtr<IDirect3DStateBlock9> block;
  // Creating the block already captures the current values, so the first Apply needs no Capture
  // before it.
  ASSERT_EQ(d->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  d->SetRenderState(D3DRS_ALPHAREF, 200);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
  d->SetTexture(0, nullptr);
  ASSERT_EQ(block->Apply(), D3D_OK);
  DWORD v = 0;
  d->GetRenderState(D3DRS_ALPHAREF, &v);
  EXPECT_EQ(v, 8u);
  d->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_SELECTARG1));
  IDirect3DBaseTexture9* bound = nullptr;
  d->GetTexture(0, &bound);
  EXPECT_EQ(bound, tex.get());
  // GetTexture added a reference for the caller, which must be given back.
  if (bound) bound->Release();
  // Capture takes the current values.
  d->SetRenderState(D3DRS_ALPHAREF, 99);
  // Replaces the stored 8 with 99. Apply then overwrites the 1, and reading 99 rather than 8
  // proves the block was refreshed.
  block->Capture();
  d->SetRenderState(D3DRS_ALPHAREF, 1);
  block->Apply();
  d->GetRenderState(D3DRS_ALPHAREF, &v);
  EXPECT_EQ(v, 99u);
}

TEST(D3D9StateBlock, RecordedBlockHoldsOnlyTheStatesSetWhileRecording) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 16, 16));
  IDirect3DDevice9* d = t.device.get();
  // Set before recording starts: a block that stored all states would bring this value back at
  // Apply, and the last check would read 1.
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  ASSERT_EQ(d->BeginStateBlock(), D3D_OK);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  ComPtr<IDirect3DStateBlock9> block;
  ASSERT_EQ(d->EndStateBlock(&block), D3D_OK);
  // Neither 0 nor 1, so a call that leaves it unwritten cannot pass.
  DWORD v = 7;
  d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 0u);  // recording does not apply
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  block->Apply();
  d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 1u);
  d->GetRenderState(D3DRS_ZENABLE, &v);
  EXPECT_EQ(v, 0u);  // not part of the block
}

TEST(D3D9Shaders, ProgrammableShadersAreNotOffered) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 16, 16));
  const DWORD code[] = {0xFFFE0101, 0x0000FFFF};
  // A non-null marker, never dereferenced: it shows that the failed creation writes null to the
  // output.
  IDirect3DVertexShader9* vs = reinterpret_cast<IDirect3DVertexShader9*>(1);
  EXPECT_EQ(t.device->CreateVertexShader(code, &vs), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(vs, nullptr);
  IDirect3DPixelShader9* ps = nullptr;
  EXPECT_EQ(t.device->CreatePixelShader(code, &ps), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(t.device->SetVertexShader(nullptr), D3D_OK);
}

TEST(D3D9Recording, ListsDeviceCallsWithArgumentsInOrder) {
  // Declared before the device so that it outlives it: the device goes on writing here after the
  // global log is cleared.
  D3D9CallLog log;
  D3D9SetRecordingLog(&log);
  TestDevice t;
  // The result is kept and asserted later, because an early return here would leave the global
  // pointing at a dead local.
  bool made = MakeDevice(t, 16, 16);
  D3D9SetRecordingLog(nullptr);
  ASSERT_TRUE(made);
  IDirect3DDevice9* d = t.device.get();
  ComPtr<IDirect3DTexture9> tex;
  d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d->SetTexture(0, tex.get());
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  struct V {
    float x, y, z, rhw;
    DWORD c;
  } quad[3] = {{0, 0, 0, 1, 0xffffffff}, {8, 0, 0, 1, 0xffffffff}, {0, 8, 0, 1, 0xffffffff}};
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(V));
  ASSERT_EQ(log.Calls.size(), 6u);
  // Enums are logged as numbers: 21 is D3DFMT_A8R8G8B8 and 1 is D3DPOOL_MANAGED. Objects get a
  // running name, which SetTexture below repeats; the trailing null handle is not listed.
  EXPECT_EQ(log.Calls[0].ToString(), "CreateTexture(4, 4, 1, 0, 21, 1, ->obj#1)");
  EXPECT_EQ(log.Calls[1].ToString(), "SetRenderState(7, 0)");
  EXPECT_EQ(log.Calls[2].ToString(), "SetTexture(0, obj#1)");
  EXPECT_EQ(log.Calls[3].ToString(), "SetTextureStageState(0, 1, 2)");
  // 68 is D3DFVF_XYZRHW (4) plus D3DFVF_DIFFUSE (64).
  EXPECT_EQ(log.Calls[4].ToString(), "SetFVF(68)");
  // Compared by name and leading arguments, triangle list (4) and one primitive, since the vertex
  // pointer differs from run to run.
  EXPECT_EQ(log.Calls[5].Name, "DrawPrimitiveUP");
  EXPECT_EQ(log.Calls[5].Args[0], "4");
  EXPECT_EQ(log.Calls[5].Args[1], "1");
  // The calls were also carried out.
  DWORD z = 1;
  d->GetRenderState(D3DRS_ZENABLE, &z);
  EXPECT_EQ(z, 0u);
}

}  // namespace
