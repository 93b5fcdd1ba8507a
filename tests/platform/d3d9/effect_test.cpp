// Effects in the stand-in's GLSL wrapper format: the text reader's acceptance and refusals, and
// effects drawing on the headless context (parameters, textures through sampler states, passes,
// saved state, device loss), refusal of HLSL, and the recording of effect calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/effect_text.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// ---- The text reader ----

const char kQuadBlocks[] =
    "@block vs\n"
    "attribute vec4 POSITION;\n"
    "void main() { gl_Position = POSITION; }\n"
    "@block fs\n"
    "void main() { gl_FragColor = vec4(1.0); }\n";

// Text is a std::string and not a C string because two cases hold a zero byte. The reader gets
// data() and size(), so bytes after the zero still reach it.
struct RefusalCase {
  const char* Name;
  std::string Text;
  EffectTextResult Result;
  const char* ErrorPart;  // found in the error text
};

// Each case runs through ParseEffectText on its own. NotThisFormat means the text never showed the
// wrapper's header, so it may be HLSL or assembly; Invalid means the header was recognised and
// something in it or after it was refused.
TEST(EffectTextReader, RefusesMalformedTextWithLineAndReason) {
  // A std::string copy, since a string literal and the char array can't be joined with + directly.
  const std::string q = kQuadBlocks;
  const RefusalCase cases[] = {
      {"hlsl", "float4 main() : COLOR { return 0; }\ntechnique T { pass P { } }\n", EffectTextResult::NotThisFormat, ""},
      {"assembly", "ps_2_0\nmov oC0, c0\n", EffectTextResult::NotThisFormat, ""},
      {"empty", "", EffectTextResult::NotThisFormat, ""},
      {"blank only", " \n\t\n", EffectTextResult::NotThisFormat, ""},
      {"zero byte before header", std::string("\0@effect 1\n", 11), EffectTextResult::NotThisFormat, ""},
      {"version 2", "@effect 2\n", EffectTextResult::Invalid, "effect(1): unsupported"},
      {"no technique", "@effect 1\n" + q, EffectTextResult::Invalid, "no technique"},
      {"technique without pass", "@effect 1\n" + q + "@technique T\n", EffectTextResult::Invalid, "has no pass"},
      {"pass before technique", "@effect 1\n" + q + "@pass vs fs\n", EffectTextResult::Invalid,
       "effect(7): @pass before"},
      {"pass with one block", "@effect 1\n" + q + "@technique T\n@pass vs\n", EffectTextResult::Invalid,
       "effect(8): @pass needs"},
      {"unknown block", "@effect 1\n" + q + "@technique T\n@pass vs nope\n", EffectTextResult::Invalid,
       "effect(8): no block named nope"},
      {"empty join", "@effect 1\n" + q + "@technique T\n@pass vs+ fs\n", EffectTextResult::Invalid, "bad block name"},
      {"second block", "@effect 1\n" + q + "@block vs\n", EffectTextResult::Invalid, "effect(7): second block"},
      {"second technique", "@effect 1\n" + q + "@technique T\n@pass vs fs\n@technique T\n@pass vs fs\n",
       EffectTextResult::Invalid, "effect(9): second technique"},
      {"unknown directive", "@effect 1\n@shader x\n", EffectTextResult::Invalid, "effect(2): unknown directive @shader"},
      {"second header", "@effect 1\n@effect 1\n", EffectTextResult::Invalid, "second @effect"},
      {"text outside a block", "@effect 1\nvoid main() {}\n", EffectTextResult::Invalid, "effect(2): text outside"},
      {"bad name", "@effect 1\n@block 9lives\n", EffectTextResult::Invalid, "@block needs one name"},
      {"sampler state without value", "@effect 1\n@sampler s MinFilter\n", EffectTextResult::Invalid, "without '='"},
      {"unknown sampler state", "@effect 1\n@sampler s Colour=1\n", EffectTextResult::Invalid, "unknown sampler state"},
      {"bad sampler value", "@effect 1\n@sampler s MinFilter=Blurry\n", EffectTextResult::Invalid, "bad value"},
      {"negative sampler value", "@effect 1\n@sampler s MaxAnisotropy=-1\n", EffectTextResult::Invalid, "bad value"},
      {"second sampler line", "@effect 1\n@sampler s\n@sampler s\n", EffectTextResult::Invalid, "second @sampler"},
      {"zero byte in a block", "@effect 1\n@block b\nx" + std::string(1, '\0') + "y\n", EffectTextResult::Invalid,
       "effect(3): zero byte"},
      {"long line", "@effect 1\n@block b\n" + std::string(5000, 'x') + "\n", EffectTextResult::Invalid,
       "effect(3): line longer"},
      {"nine passes", "@effect 1\n" + q + "@technique T\n" + [] {
         std::string s;
         for (int i = 0; i < 9; ++i) s += "@pass vs fs\n";
         return s;
       }(),
       EffectTextResult::Invalid, "effect(16): too many passes"},
      {"text over 1 MiB", "@effect 1\n" + std::string(kEffectTextMaxBytes, '\n'), EffectTextResult::Invalid,
       "longer than 1 MiB"},
  };
  // The output and the error string are new for each case, so nothing left by an earlier case can
  // satisfy a later check.
  for (const RefusalCase& c : cases) {
    EffectText text;
    std::string error;
    EXPECT_EQ(ParseEffectText(c.Text.data(), c.Text.size(), &text, &error), c.Result) << c.Name;
    EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << c.Name << ": " << error;
    EXPECT_TRUE(text.Techniques.empty()) << c.Name;
  }
}

TEST(EffectTextReader, AssemblesPassSourcesFromBlocksInOrder) {
  // Directives in any case, CR LF lines, blank and comment lines between, a pass naming blocks
  // defined after it, and "+" joins.
  const std::string text =
      "\r\n  @EFFECT 1\r\n"
      "// shared parts\r\n"
      "@Technique Glow\r\n"
      "@pass head+vs head+fs\r\n"
      "@pass head+vs fs\r\n"
      "@block head\r\n"
      "#version 120\r\n"
      "@block vs\r\n"
      "  void main() {}\r\n"
      "@block fs\r\n"
      "void main() { gl_FragColor = vec4(0.0); }\r\n"
      "@sampler renderMap MinFilter=linear magfilter=Point AddressU=Clamp AddressV=mirroronce MaxAnisotropy=0x4\r\n";
  // Pass sources can be put together only once the whole text is read, because both @pass lines
  // here come before the blocks they name.
  EffectText parsed;
  std::string error;
  ASSERT_EQ(ParseEffectText(text.data(), text.size(), &parsed, &error), EffectTextResult::Ok) << error;
  ASSERT_EQ(parsed.Techniques.size(), 1u);
  const EffectTechniqueText& t = parsed.Techniques[0];
  EXPECT_EQ(t.Name, "Glow");
  ASSERT_EQ(t.Passes.size(), 2u);
  // A join puts the blocks' lines one after another in the order named. The @block line itself is
  // left out, CR LF becomes LF, and the indentation in front of main is kept.
  EXPECT_EQ(t.Passes[0].VertexSource, "#version 120\n  void main() {}\n");
  EXPECT_EQ(t.Passes[0].FragmentSource, "#version 120\nvoid main() { gl_FragColor = vec4(0.0); }\n");
  // The second pass names fs without head, so its fragment source has no #version line, although
  // its vertex source does.
  EXPECT_EQ(t.Passes[1].FragmentSource, "void main() { gl_FragColor = vec4(0.0); }\n");
  // Line counts from the very start of the text, blank and comment lines included: blank 1, header
  // 2, comment 3, technique 4, first pass 5, second pass 6.
  EXPECT_EQ(t.Passes[1].Line, 6);
  ASSERT_EQ(parsed.Samplers.size(), 1u);
  EXPECT_EQ(parsed.Samplers[0].Uniform, "renderMap");
  using S = std::pair<D3DSAMPLERSTATETYPE, DWORD>;
  // States keep the order in which the @sampler line gives them, and the vector comparison depends
  // on it. Names and values match in any case, and numbers may be hexadecimal, so 0x4 becomes 4.
  const std::vector<S> want = {S{D3DSAMP_MINFILTER, D3DTEXF_LINEAR}, S{D3DSAMP_MAGFILTER, D3DTEXF_POINT},
                               S{D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, S{D3DSAMP_ADDRESSV, D3DTADDRESS_MIRRORONCE},
                               S{D3DSAMP_MAXANISOTROPY, 4}};
  EXPECT_EQ(parsed.Samplers[0].States, want);
}

// The text itself is about 601,000 bytes, below the 1 MiB limit on input, so the refusal has to
// come from the limit on the assembled sources.
TEST(EffectTextReader, BoundsSourcesRepeatedByPasses) {
  // A 600 KB block named 8 times by 8 passes would make 38 MB of sources.
  std::string text = "@effect 1\n@block big\n";
  // The block is split into lines of 1000 characters because one huge line would be refused for
  // its length before the source limit came into play.
  for (int i = 0; i < 600; ++i) text += std::string(1000, 'x') + "\n";
  text += "@technique T\n";
  // One source is 4 x 600,600 = 2,402,400 bytes, which is under 4 MiB. The vertex and fragment
  // sources of the first pass together make 4,804,800 bytes, which is over it, so the limit has to
  // count sources together and not one at a time.
  for (int i = 0; i < 8; ++i) text += "@pass big+big+big+big big+big+big+big\n";
  EffectText parsed;
  std::string error;
  EXPECT_EQ(ParseEffectText(text.data(), text.size(), &parsed, &error), EffectTextResult::Invalid);
  EXPECT_NE(error.find("longer than 4 MiB"), std::string::npos) << error;
}

// ---- Effects on the device ----

struct QuadVertex {
  // The field order is the memory layout kQuadFvf describes: three position floats, then two
  // texture coordinates, 20 bytes in all. Change both together.
  float x, y, z, u, v;
};
// D3DFVF_XYZ marks positions that are still to be transformed. Direct3D's default transforms are
// identity, so a fixed-function draw puts the quad where the effect's vertex shader puts it.
constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// A full-screen quad's vertex shader taking the position through an optional matrix.
const char kEffectHead[] =
    "@effect 1\n"
    "@block quad\n"
    "attribute vec4 POSITION;\n"
    "attribute vec2 TEXCOORD0;\n"
    "uniform mat4 transform;\n"
    "uniform bool useTransform;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  gl_Position = useTransform ? transform * POSITION : POSITION;\n"
    "  uv = TEXCOORD0;\n"
    "}\n";

// Fixture with a small headless device, an open scene and room for one effect. SetUp leaves the
// scene open for the whole test, so a test that resets the device has to call EndScene first and
// set its states again afterwards.
class D3DXEffectTest : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 32;
  void SetUp() override {
    // When this assertion fails, the test body is skipped but TearDown still runs, which is why
    // TearDown checks effect for null.
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The quad's vertices carry neither normals nor colours. With lighting off, a fixed-function
    // draw shows the plain texture colour, which the test of End relies on.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->BeginScene();
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the effect is released while
    // the device in t still exists.
    if (effect) effect->Release();
  }
  HRESULT Create(const std::string& body, std::string* pErrors = nullptr) {
    std::string text = kEffectHead + body;
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = D3DXCreateEffect(d, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, nullptr,
                                  &effect, &errors);
    // The message is copied before the buffer is released. When no buffer comes back, *pErrors
    // keeps what it held.
    if (errors) {
      if (pErrors) *pErrors = static_cast<const char*>(errors->GetBufferPointer());
      errors->Release();
    }
    return hr;
  }
  // The quad from (x0, y0) to (x1, y1) in clip space (y up), texture (0, 0) at the top left.
  void DrawQuad(float x0 = -1.f, float y0 = -1.f, float x1 = 1.f, float y1 = 1.f) {
    // Strip order is top left, top right, bottom left, bottom right, so four vertices make the two
    // triangles. The texture's v runs down while clip-space y runs up, hence v = 0 at y1.
    QuadVertex v[4] = {{x0, y1, 0.5f, 0.f, 0.f}, {x1, y1, 0.5f, 1.f, 0.f}, {x0, y0, 0.5f, 0.f, 1.f},
                       {x1, y0, 0.5f, 1.f, 1.f}};
    // Setting the FVF replaces the current vertex declaration, so a test with its own declaration
    // has to draw without this helper.
    d->SetFVF(kQuadFvf);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(QuadVertex)), D3D_OK);
  }
  // Every pass of the current technique over one quad.
  void DrawPasses(DWORD flags = 0) {
    // The pass count comes from Begin, so the helper suits any technique. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, flags), D3D_OK);
    for (UINT p = 0; p < passes; ++p) {
      ASSERT_EQ(effect->BeginPass(p), D3D_OK);
      DrawQuad();
      ASSERT_EQ(effect->EndPass(), D3D_OK);
    }
    ASSERT_EQ(effect->End(), D3D_OK);
  }
  // Reads the whole target back on each call and drops alpha. Tests that look at many pixels call
  // ReadPixels once and use PixelAt on the result.
  DWORD Pixel(UINT x, UINT y) { return PixelAt(ReadPixels(d), kSize, x, y) & 0xffffff; }
  // The argb values go row by row from the top, w * h of them. The reference from CreateTexture
  // passes to the caller. Textures in the default pool are left unfilled, since ordinary ones
  // can't be locked.
  IDirect3DTexture9* MakeTexture(UINT w, UINT h, const std::vector<DWORD>& argb, D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, pool, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    if (pool != D3DPOOL_DEFAULT && SUCCEEDED(tex->LockRect(0, &lr, nullptr, 0))) {
      // Rows are copied one at a time because the locked pitch may be larger than w * 4 bytes.
      for (UINT y = 0; y < h; ++y) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &argb[y * w], w * 4);
      tex->UnlockRect(0);
    }
    return tex;
  }

  TestDevice t;
  // Borrowed from t.device and never released through this pointer.
  IDirect3DDevice9* d = nullptr;
  ID3DXEffect* effect = nullptr;
};

// Must follow kEffectHead, which supplies the header and the quad block named by the pass.
const char kFlatColour[] =
    "@block flat\n"
    "uniform vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n"
    "@technique Flat\n"
    "@pass quad flat\n";

// useTransform is never set here. GLSL uniforms start at zero, so the vertex shader passes the
// position through unchanged.
TEST_F(D3DXEffectTest, UniformColourFillsTheQuad) {
  ASSERT_EQ(Create(kFlatColour), D3D_OK);
  D3DXHANDLE colour = effect->GetParameterByName(nullptr, "colour");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(effect->GetParameterByName(nullptr, "missing"), nullptr);
  D3DXVECTOR4 orange(1.f, 0.5f, 0.f, 1.f);
  ASSERT_EQ(effect->SetVector(colour, &orange), D3D_OK);
  DrawPasses();
  auto px = ReadPixels(d);
  // Green 0.5 x 255 = 127.5 is expected to be stored as 128, or 0x80. Checking all 32 x 32 pixels
  // also catches a quad that is shifted and misses a row or column at the edge.
  for (UINT y = 0; y < kSize; ++y)
    for (UINT x = 0; x < kSize; ++x) ASSERT_EQ(PixelAt(px, kSize, x, y) & 0xffffff, 0xff8000u) << x << "," << y;
}

TEST_F(D3DXEffectTest, MatrixParameterActsAsDirect3DRowVectorTransform) {
  ASSERT_EQ(Create(kFlatColour), D3D_OK);
  D3DXVECTOR4 white(1.f, 1.f, 1.f, 1.f);
  // A D3DXHANDLE is a string pointer type, so a parameter's name can stand in for the handle from
  // GetParameterByName.
  effect->SetVector("colour", &white);
  // Direct3D's translation in the last row moves the left half quad right by a quarter of the
  // screen, and y up is the top of the picture.
  D3DXMATRIX m;
  // The quad's x range -1..0 becomes -0.5..0.5, which is pixels 8 to 24 of 32. If the translation
  // landed in the w row instead, w would be 1 + 0.5x and the quad would cover x below 0: pixel 4
  // would be white and pixel 16 black, the reverse of what is checked.
  D3DXMatrixTranslation(&m, 0.5f, 0.f, 0.f);
  ASSERT_EQ(effect->SetMatrix("transform", &m), D3D_OK);
  // The uniform is a GLSL bool, so this also checks that SetInt is accepted for one.
  ASSERT_EQ(effect->SetInt("useTransform", 1), D3D_OK);
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  DrawQuad(-1.f, 0.f, 0.f, 1.f);  // the top-left quarter before the move
  effect->EndPass();
  effect->End();
  auto px = ReadPixels(d);
  EXPECT_EQ(PixelAt(px, kSize, 4, 4) & 0xffffff, 0u);         // left of the moved quad
  EXPECT_EQ(PixelAt(px, kSize, 16, 4) & 0xffffff, 0xffffffu);  // inside it
  EXPECT_EQ(PixelAt(px, kSize, 16, 24) & 0xffffff, 0u);        // the bottom half stays black
}

TEST_F(D3DXEffectTest, TexturesAreSampledThroughTheirSamplerStates) {
  // A 2 x 1 texture, red then green: point sampling keeps the halves pure; linear filtering
  // blends them in the middle.
  ASSERT_EQ(Create("@sampler pointMap MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp\n"
                   "@sampler linearMap MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp\n"
                   "@block point\n"
                   "uniform sampler2D pointMap;\n"
                   "varying vec2 uv;\n"
                   "void main() { gl_FragColor = texture2D(pointMap, uv); }\n"
                   "@block linear\n"
                   "uniform sampler2D linearMap;\n"
                   "varying vec2 uv;\n"
                   "void main() { gl_FragColor = texture2D(linearMap, uv); }\n"
                   "@technique Point\n@pass quad point\n"
                   "@technique Linear\n@pass quad linear\n"),
            D3D_OK);
  // One texture feeds both uniforms, so the filter has to follow the uniform that samples it and
  // can't be a fixed property of the texture.
  ComPtr<IDirect3DTexture9> tex(MakeTexture(2, 1, {0xffff0000, 0xff00ff00}));
  ASSERT_EQ(effect->SetTexture("pointMap", tex.get()), D3D_OK);
  ASSERT_EQ(effect->SetTexture("linearMap", tex.get()), D3D_OK);
  // A name the effect doesn't declare is refused, not ignored.
  EXPECT_EQ(effect->SetTexture("colourless", tex.get()), D3DERR_INVALIDCALL);
  ASSERT_EQ(effect->SetTechnique("Point"), D3D_OK);
  DrawPasses();
  EXPECT_EQ(Pixel(14, 16), 0xff0000u);
  EXPECT_EQ(Pixel(18, 16), 0x00ff00u);
  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Linear")), D3D_OK);
  DrawPasses();
  // Pixel 16 has its centre at u = 16.5 / 32 = 0.516, a little past the middle between the two
  // texel centres. The weights are about 0.53 green and 0.47 red, or 135 and 120, hence the
  // tolerance of 10 around 128.
  DWORD mid = Pixel(16, 16);
  EXPECT_NEAR(Red(mid), 128, 10);
  EXPECT_NEAR(Green(mid), 128, 10);
  // Pixel 1 lies left of the first texel's centre. With wrapping, linear filtering would mix in
  // about 40% green from the far texel; clamping keeps it pure red.
  EXPECT_EQ(Pixel(1, 16), 0xff0000u);  // clamped at the edges
  EXPECT_EQ(Pixel(30, 16), 0x00ff00u);
}

TEST_F(D3DXEffectTest, TwoPassesBlendIntoTheTarget) {
  ASSERT_EQ(Create("@block first\nvoid main() { gl_FragColor = vec4(0.5, 0.0, 0.0, 1.0); }\n"
                   "@block second\nuniform float green;\nvoid main() { gl_FragColor = vec4(0.0, green, 0.0, 1.0); }\n"
                   "@technique Add\n@pass quad first\n@pass quad second\n"),
            D3D_OK);
  effect->SetFloat("green", 0.25f);
  // The blend states are set on the device before Begin, and the passes have to draw with them.
  // Without blending, the second pass would overwrite the first and leave red at 0.
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 2u);
  // Pass numbers run from 0, so with two passes 2 is the first number out of range.
  EXPECT_EQ(effect->BeginPass(2), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->Begin(&passes, 0), D3DERR_INVALIDCALL);  // already begun
  // Closes the first Begin without having drawn, so the target is still black when DrawPasses
  // starts.
  ASSERT_EQ(effect->End(), D3D_OK);
  DrawPasses();
  DWORD c = Pixel(10, 10);
  // Both passes add to black: 0.5 x 255 = 127.5 for red from the first, 0.25 x 255 = 63.75 for
  // green from the second.
  EXPECT_NEAR(Red(c), 128, 1);
  EXPECT_NEAR(Green(c), 64, 1);
}

TEST_F(D3DXEffectTest, VertexInputsFollowTheDeclarationUsages) {
  // Usage indices as an effect description numbers them: skin weights as texture coordinate 0,
  // the texture set as 1; and a colour.
  ASSERT_EQ(Create("@block vs\n"
                   "attribute vec4 POSITION;\nattribute vec4 TEXCOORD0;\nattribute vec2 TEXCOORD1;\n"
                   "attribute vec4 COLOR0;\nvarying vec4 c;\n"
                   "void main() { gl_Position = POSITION; c = COLOR0 * TEXCOORD0.y + vec4(TEXCOORD1, 0.0, 0.0); }\n"
                   "@block fs\nvarying vec4 c;\nvoid main() { gl_FragColor = c; }\n"
                   "@technique T\n@pass vs fs\n"),
            D3D_OK);
  // The offsets in elements follow this layout: position at 0, four weights at 12, u and v at 28,
  // colour at 36, 40 bytes in total.
  struct Vertex {
    float x, y, z, w0, w1, w2, w3, u, v;
    DWORD colour;
  };
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                        {0, 36, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  ComPtr<IDirect3DVertexDeclaration9> decl;
  ASSERT_EQ(d->CreateVertexDeclaration(elements, &decl), D3D_OK);
  ASSERT_EQ(d->SetVertexDeclaration(decl.get()), D3D_OK);
  const DWORD blue = 0xff0000ff;
  // The shader gives blue x w1 + (u, v, 0, 0) = (0.25, 0, 0.5), so red is 64 and blue 128. A
  // D3DCOLOR lies in memory as blue, green, red, alpha; read as red first it would give red 191
  // and blue 0.
  Vertex v[4] = {{-1, 1, 0.5f, 0, 0.5f, 0, 0, 0.25f, 0, blue},
                 {1, 1, 0.5f, 0, 0.5f, 0, 0, 0.25f, 0, blue},
                 {-1, -1, 0.5f, 0, 0.5f, 0, 0, 0.25f, 0, blue},
                 {1, -1, 0.5f, 0, 0.5f, 0, 0, 0.25f, 0, blue}};
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  // Drawn directly because DrawQuad would set its FVF and replace the declaration under test.
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
  effect->EndPass();
  effect->End();
  DWORD c = Pixel(16, 16);
  EXPECT_NEAR(Red(c), 64, 1);
  EXPECT_EQ(Green(c), 0);
  EXPECT_NEAR(Blue(c), 128, 1);
}

TEST_F(D3DXEffectTest, ChangesInsideAPassWaitForCommitChanges) {
  ASSERT_EQ(Create(kFlatColour), D3D_OK);
  D3DXVECTOR4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
  effect->SetVector("colour", &red);
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  // BeginPass has already applied red. This stores the new value in the effect, and the shader
  // doesn't see it until CommitChanges.
  effect->SetVector("colour", &blue);
  DrawQuad(-1.f, -1.f, 0.f, 1.f);  // left half: still red
  ASSERT_EQ(effect->CommitChanges(), D3D_OK);
  DrawQuad(0.f, -1.f, 1.f, 1.f);  // right half: blue
  effect->EndPass();
  effect->End();
  EXPECT_EQ(Pixel(4, 16), 0xff0000u);
  EXPECT_EQ(Pixel(28, 16), 0x0000ffu);
  EXPECT_EQ(effect->CommitChanges(), D3DERR_INVALIDCALL);  // outside a pass
}

TEST_F(D3DXEffectTest, EndPutsBackFixedFunctionAndTheStageTexture) {
  ASSERT_EQ(Create("@block tex\nuniform sampler2D map;\nvoid main() { gl_FragColor = texture2D(map, vec2(0.5)); }\n"
                   "@technique T\n@pass quad tex\n"),
            D3D_OK);
  ComPtr<IDirect3DTexture9> blue(MakeTexture(1, 1, {0xff0000ff}));
  ComPtr<IDirect3DTexture9> green(MakeTexture(1, 1, {0xff00ff00}));
  effect->SetTexture("map", green.get());
  // Blue is bound by the application before Begin. The effect puts green in its place for the pass
  // and has to bring blue back at End.
  d->SetTexture(0, blue.get());
  DrawPasses();
  EXPECT_EQ(Pixel(16, 16), 0x00ff00u);
  // Fixed function again, with the stage-0 texture the effect found at Begin.
  IDirect3DBaseTexture9* stage0 = nullptr;
  d->GetTexture(0, &stage0);
  EXPECT_EQ(stage0, blue.get());
  // GetTexture adds a reference, which has to be given back.
  if (stage0) stage0->Release();
  DrawQuad();
  EXPECT_EQ(Pixel(16, 16), 0x0000ffu);
  // Without saving, the program stays on the device until shaders are set to none.
  DrawPasses(D3DXFX_DONOTSAVESTATE);
  DrawQuad();
  EXPECT_EQ(Pixel(16, 16), 0x00ff00u);
  d->SetPixelShader(nullptr);
  // D3DXFX_DONOTSAVESTATE means End put no texture back either, so stage 0 needs blue again before
  // the fixed-function draw.
  d->SetTexture(0, blue.get());
  DrawQuad();
  EXPECT_EQ(Pixel(16, 16), 0x0000ffu);
}

TEST_F(D3DXEffectTest, ParametersConvertAndPackArraysTightly) {
  ASSERT_EQ(Create("@block fs\n"
                   "uniform vec2 taps[7];\n"
                   "uniform int count;\n"
                   "uniform float weight;\n"
                   "void main() { gl_FragColor = vec4(taps[6], float(count) * weight, 1.0); }\n"
                   "@technique T\n@pass quad fs\n"),
            D3D_OK);
  // The 14 floats are seven vec2 values without padding: taps[i] takes floats 2i and 2i + 1, so
  // taps[6], the one the shader reads, is floats 12 and 13.
  float taps[14] = {};
  taps[12] = 0.25f;
  taps[13] = 0.75f;
  ASSERT_EQ(effect->SetValue("taps", taps, sizeof(taps)), D3D_OK);
  // The fraction is cut off, not rounded. The shader's blue is then 2 x 0.25 = 0.5, or 128; a
  // count of 3 would give 191.
  ASSERT_EQ(effect->SetFloat("count", 2.9f), D3D_OK);  // to int: 2
  ASSERT_EQ(effect->SetInt("weight", 0), D3D_OK);
  const float quarter = 0.25f;
  // SetValue takes raw bytes in the parameter's own type, so the float is passed by address with
  // its size of 4. It replaces the 0 that SetInt wrote.
  ASSERT_EQ(effect->SetValue("weight", &quarter, 4), D3D_OK);
  EXPECT_EQ(effect->SetMatrix("weight", nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetFloat(nullptr, 1.f), D3DERR_INVALIDCALL);
  INT count = 0;
  ASSERT_EQ(effect->GetValue("count", &count, 4), D3D_OK);
  EXPECT_EQ(count, 2);
  // More values than the parameter holds: the leading ones are written.
  float many[20];
  for (int i = 0; i < 20; ++i) many[i] = 0.5f;
  ASSERT_EQ(effect->SetFloatArray("taps", many, 20), D3D_OK);
  // Writes the real values again over the 0.5 fill, so the pixel shows taps[6] as (0.25, 0.75).
  ASSERT_EQ(effect->SetValue("taps", taps, sizeof(taps)), D3D_OK);
  DrawPasses();
  DWORD c = Pixel(5, 5);
  EXPECT_NEAR(Red(c), 64, 1);
  EXPECT_NEAR(Green(c), 191, 1);
  EXPECT_NEAR(Blue(c), 128, 1);
}

TEST_F(D3DXEffectTest, ParametersSurviveLostAndReset) {
  ASSERT_EQ(Create("@block fs\nuniform vec4 colour;\nuniform sampler2D map;\n"
                   "void main() { gl_FragColor = colour * texture2D(map, vec2(0.5)); }\n"
                   "@technique T\n@pass quad fs\n"),
            D3D_OK);
  D3DXVECTOR4 colour(0.f, 1.f, 1.f, 1.f);
  effect->SetVector("colour", &colour);
  ComPtr<IDirect3DTexture9> white(MakeTexture(1, 1, {0xffffffff}));
  effect->SetTexture("map", white.get());
  // The order matters: end the scene, tell the effect the device is lost, reset, then tell the
  // effect the device is back.
  d->EndScene();
  ASSERT_EQ(effect->OnLostDevice(), D3D_OK);
  // Reset takes a non-const pointer and may write to the parameters, so it gets a copy of t.pp.
  D3DPRESENT_PARAMETERS pp = t.pp;
  ASSERT_EQ(d->Reset(&pp), D3D_OK);
  ASSERT_EQ(effect->OnResetDevice(), D3D_OK);
  // Reset returns render states to their defaults, which turns the depth test on again. The Clear
  // below touches only the colour target, so the depth buffer's contents must not decide what is
  // drawn.
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.f, 0);
  d->BeginScene();
  DrawPasses();
  // Neither parameter was set again after the reset, so this colour needs both the stored vector
  // and the managed texture to have survived.
  EXPECT_EQ(Pixel(16, 16), 0x00ffffu);
}

TEST_F(D3DXEffectTest, LostDeviceLetsGoOfDefaultPoolTextures) {
  ASSERT_EQ(Create("@block fs\nuniform sampler2D map;\nvoid main() { gl_FragColor = texture2D(map, vec2(0.5)); }\n"
                   "@technique T\n@pass quad fs\n"),
            D3D_OK);
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(d->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  ComPtr<IDirect3DSurface9> level;
  target->GetSurfaceLevel(0, &level);
  // A default-pool render target can't be filled through LockRect as MakeTexture does, so its
  // surface is filled by the device.
  d->ColorFill(level.get(), nullptr, 0xffffff00);
  // The surface is a reference into the default-pool texture, and any such reference still held
  // would make Reset fail.
  level.reset();
  effect->SetTexture("map", target);
  DrawPasses();
  EXPECT_EQ(Pixel(16, 16), 0xffff00u);
  d->EndScene();
  // Drops the effect's own hold on the texture. The Release that follows gives up the test's
  // reference, so the Reset succeeds only if the effect really let go.
  effect->OnLostDevice();
  target->Release();
  D3DPRESENT_PARAMETERS pp = t.pp;
  ASSERT_EQ(d->Reset(&pp), D3D_OK);
  effect->OnResetDevice();
  // The parameter is empty now: its stage samples black.
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  // Cleared to grey so that the black pixel must come from the quad and not from the background.
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff808080, 1.f, 0);
  d->BeginScene();
  DrawPasses();
  EXPECT_EQ(Pixel(16, 16), 0u);
}

struct CreationCase {
  const char* Name;
  std::string Body;  // after the quad block
  HRESULT Result;
  const char* ErrorPart;
};

TEST_F(D3DXEffectTest, CreationReportsWhyItFailed) {
  const CreationCase cases[] = {
      {"glsl compile error", "@block fs\nvoid main() { gl_FragColor = nonsense; }\n@technique T\n@pass quad fs\n",
       E_FAIL, "effect(15): technique T pass 0 fragment shader:"},
      {"format error", "@technique T\n@pass quad\n", D3DXERR_INVALIDDATA, "effect(13): @pass needs"},
      {"uniform types differ",
       "@block a\nuniform float k;\nvoid main() { gl_FragColor = vec4(k); }\n"
       "@block b\nuniform vec2 k;\nvoid main() { gl_FragColor = vec4(k, 0.0, 1.0); }\n"
       "@technique T\n@pass quad a\n@pass quad b\n",
       E_FAIL, "uniform k differs"},
  };
  for (const CreationCase& c : cases) {
    std::string errors;
    EXPECT_EQ(Create(c.Body, &errors), c.Result) << c.Name;
    // effect has to stay null after a failure, which also lets the loop call Create again without
    // losing a reference.
    EXPECT_EQ(effect, nullptr) << c.Name;
    EXPECT_NE(errors.find(c.ErrorPart), std::string::npos) << c.Name << ": " << errors;
  }
}

TEST_F(D3DXEffectTest, HlslAndAssemblyAreRefused) {
  const char* texts[] = {"float4 colour;\nfloat4 PS() : COLOR { return colour; }\n"
                         "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n",
                         "ps_2_0\nmov oC0, c0\n"};
  for (const char* text : texts) {
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(D3DXCreateEffect(d, text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, nullptr, &effect,
                               &errors),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("HLSL"), std::string::npos);
    errors->Release();
  }
  // A non-null dummy value shows whether the call writes null to its outputs or leaves them alone.
  // It is only compared and must never be dereferenced.
  ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(1);
  ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(1);
  // The length argument passes only the first ten characters of the text. The error output is null
  // here, so the refusal has to work with nowhere to put a message.
  EXPECT_EQ(D3DXCompileShader(texts[0], 10, nullptr, nullptr, "PS", "ps_2_0", 0, &code, nullptr, &table),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(table, nullptr);
}

TEST_F(D3DXEffectTest, EffectFilesAreReadByWindowsPath) {
  wq7::test::TempDir dir;
  // Written in lower case with a forward slash and opened below as FX\Flat.fx. On a case-sensitive
  // file system this works only if the loader converts the separator and looks the name up
  // regardless of case.
  dir.Write("fx/flat.fx", std::string(kEffectHead) + kFlatColour);
  const std::string path = (dir.path() / "FX\\Flat.fx").string();
  ASSERT_EQ(D3DXCreateEffectFromFileA(d, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, nullptr), D3D_OK);
  // No technique was chosen, so the first one is current. The technique handles are compared as
  // text, which relies on a handle pointing to the technique's name.
  EXPECT_STREQ(effect->GetCurrentTechnique(), "Flat");
  EXPECT_STREQ(effect->GetTechnique(0), "Flat");
  EXPECT_EQ(effect->GetTechnique(1), nullptr);
  ID3DXEffect* missing = reinterpret_cast<ID3DXEffect*>(1);
  EXPECT_EQ(D3DXCreateEffectFromFileA(d, (dir.path() / "none.fx").string().c_str(), nullptr, nullptr, 0, nullptr,
                                      &missing, nullptr),
            D3DERR_NOTFOUND);
  EXPECT_EQ(missing, nullptr);
}

// ---- The shader switch ----

class ShaderSwitch : public ::testing::Test {
 protected:
  // The switch is global to the process. Turning it on again here, even after a failed assertion,
  // keeps later tests that need shaders from running without them.
  void TearDown() override { D3D9SetProgrammableShaders(true); }
};

TEST_F(ShaderSwitch, CapsReportShaderModel2OrNone) {
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  ASSERT_TRUE(d3d);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.VertexShaderVersion, static_cast<DWORD>(D3DVS_VERSION(2, 0)));
  EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(2, 0)));
  // The same IDirect3D9 object is asked again after the change, so the caps must be worked out at
  // each call and not stored when the object is created.
  D3D9SetProgrammableShaders(false);
  EXPECT_FALSE(D3D9ProgrammableShaders());
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.VertexShaderVersion, static_cast<DWORD>(D3DVS_VERSION(0, 0)));
  EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(0, 0)));
}

TEST_F(ShaderSwitch, DeviceWithoutShadersRefusesEffects) {
  // Set before the device is made, so the device has no shaders from the start.
  D3D9SetProgrammableShaders(false);
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 8, 8));
  std::string text = std::string(kEffectHead) + kFlatColour;
  ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(1);
  ID3DXBuffer* errors = nullptr;
  EXPECT_EQ(D3DXCreateEffect(t.device.get(), text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, nullptr,
                             &effect, &errors),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(effect, nullptr);
  ASSERT_NE(errors, nullptr);
  // The whole message is compared, so changing its wording breaks this test.
  EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()),
               "programmable shaders are not available: the device offers no pixel shaders");
  errors->Release();
}

// ---- Recording ----

TEST(D3DXEffectRecording, EffectCallsAreRecordedWithTheirValues) {
  // Declared before t, so it is destroyed after the device, which goes on writing to it.
  D3D9CallLog log;
  D3D9SetRecordingLog(&log);
  TestDevice t;
  bool made = MakeDevice(t, 8, 8);
  // The global log is needed only while the device is created; the device keeps recording
  // afterwards. It is cleared before the assertion because a failed ASSERT returns at once and
  // would leave the global pointing at a destroyed local.
  D3D9SetRecordingLog(nullptr);
  ASSERT_TRUE(made);
  std::string text = std::string(kEffectHead) + kFlatColour;
  ID3DXEffect* effect = nullptr;
  // Drops the calls made while creating the device, so the list starts with D3DXCreateEffect.
  log.Clear();
  ASSERT_EQ(D3DXCreateEffect(t.device.get(), text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, nullptr,
                             &effect, nullptr),
            D3D_OK);
  D3DXHANDLE colour = effect->GetParameterByName(nullptr, "colour");
  D3DXVECTOR4 red(1, 0, 0, 1);
  effect->SetTechnique(effect->GetTechniqueByName("Flat"));
  effect->SetVector(colour, &red);
  const float data[2] = {0.5f, 2.f};
  // Eight bytes are two floats, fewer than the matrix holds. The log shows just the values passed,
  // as [0.5,2].
  effect->SetValue("transform", data, 8);
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  effect->CommitChanges();
  effect->EndPass();
  effect->End();
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(effect->GetDevice(&device), D3D_OK);
  EXPECT_EQ(device, t.device.get());
  device->Release();
  effect->Release();
  std::vector<std::string> calls;
  for (const D3D9Call& c : log.Calls) calls.push_back(c.ToString());
  const std::vector<std::string> want = {"D3DXCreateEffect(" + std::to_string(text.size()) + ", ->obj#1)",
                                         "Effect.GetParameterByName(null, colour, ->found)",
                                         "Effect.GetTechniqueByName(Flat, ->found)",
                                         "Effect.SetTechnique(Flat)",
                                         "Effect.SetVector(colour, (1,0,0,1))",
                                         "Effect.SetValue(transform, [0.5,2])",
                                         "Effect.Begin(0)",
                                         "Effect.BeginPass(0)",
                                         "Effect.CommitChanges()",
                                         "Effect.EndPass()",
                                         "Effect.End()"};
  // Comparing complete lists fixes the order and also rules out extra entries: GetDevice, the
  // releases and the device calls the effect makes for its passes must not be recorded.
  EXPECT_EQ(calls, want);
}

}  // namespace
