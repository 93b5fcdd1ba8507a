// The built-in shader descriptions and the bloom and HDR effect texts. The shader pairs are
// HLSL descriptions (the stand-in refuses HLSL, so their materials draw fixed function); the
// two effects are GLSL in the stand-in's effect format: blocks of GLSL source, techniques whose
// passes join a vertex and a fragment block, sampler states per texture, uniforms by parameter
// name and vertex inputs named after their declaration usage.
#include "engine/render/ks_builtin_shaders.h"

#include <cstdio>

namespace {

// ---- Shader pairs -----------------------------------------------------------------------

#define KS_GOURAUD_CONSTANTS              \
  "Constant 7\n"                          \
  "0 VS Matrix Global World\n"            \
  "1 VS Matrix LocalToScreen WorldViewProj\n" \
  "2 VS Light Position MainLight MainLightPosition\n" \
  "3 VS Light Color MainLight MainLightColor\n" \
  "4 VS Light Ambient ambLgt\n"           \
  "5 VS Material Ambient amb\n"           \
  "6 VS Material Diffuse dif\n"

// The same seven names, in the same order, as KS_GOURAUD_CONSTANTS. The two macros have to stay in
// step: a new constant needs a line in both and a higher count in "Constant 7".
#define KS_GOURAUD_UNIFORMS                                                        \
  "float4x4 World;\n"                                                              \
  "float4x4 WorldViewProj;\n"                                                      \
  "float4 MainLightPosition;\n"                                                    \
  "float4 MainLightColor;\n"                                                       \
  "float4 ambLgt;\n"                                                               \
  "float4 amb;\n"                                                                  \
  "float4 dif;\n"

// Lines for the body of a vertex function that already has pos, nrm and an output o with a col
// field. The direction to the light is worked out per vertex from its world position, with no
// falloff over distance. The normal is normalized after the transform because World may scale it.
// With ambLgt 0.2, amb 1, MainLightColor 1, dif 0.5 and the light 60 degrees off the normal, d is
// 0.5 and the channel 0.2 + 0.5 * 0.5 = 0.45. A light behind the surface gives d = 0, which leaves
// the ambient part.
#define KS_GOURAUD_LIGHT                                                           \
  "  float3 wp = mul(float4(pos, 1), World).xyz;\n"                                \
  "  float3 l = normalize(MainLightPosition.xyz - wp);\n"                          \
  "  float3 n = normalize(mul(nrm, (float3x3)World));\n"                           \
  "  float d = saturate(dot(l, n));\n"                                             \
  "  o.col = float4(ambLgt.rgb * amb.rgb + d * MainLightColor.rgb * dif.rgb, dif.a);\n"

// The first two lines name the entry points, so they must match the function names in the HLSL
// below. Lighting is done per vertex; the pixel function just returns the interpolated colour,
// with alpha taken from dif.
const char kGouraudNoTex[] =
    "HLSLVertexShader vs_2_0 gouraudVS\n"
    "HLSLPixelShader ps_2_0 gouraudPS\n"
    "VertexType position normal\n" KS_GOURAUD_CONSTANTS
    "HLSLShaderBegin\n" KS_GOURAUD_UNIFORMS
    "struct VSOut { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "VSOut gouraudVS(float3 pos : POSITION, float3 nrm : NORMAL) {\n"
    "  VSOut o;\n"
    "  o.pos = mul(float4(pos, 1), WorldViewProj);\n" KS_GOURAUD_LIGHT
    "  return o;\n"
    "}\n"
    "float4 gouraudPS(float4 col : COLOR0) : COLOR { return col; }\n"
    "HLSLShaderEnd   ; finish the code\n";

const char kGouraudTex1[] =
    "HLSLVertexShader vs_2_0 gouraudVS\n"
    "HLSLPixelShader ps_2_0 gouraudPS\n"
    "VertexType position normal texture 1 2\n" KS_GOURAUD_CONSTANTS
    "HLSLShaderBegin\n" KS_GOURAUD_UNIFORMS
    "sampler colorMap : register(s0);\n"
    "struct VSOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };\n"
    "VSOut gouraudVS(float3 pos : POSITION, float3 nrm : NORMAL, float2 uv : TEXCOORD0) {\n"
    "  VSOut o;\n"
    "  o.pos = mul(float4(pos, 1), WorldViewProj);\n" KS_GOURAUD_LIGHT
    "  o.uv = uv;\n"
    "  return o;\n"
    "}\n"
    "float4 gouraudPS(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR { return col * tex2D(colorMap, uv); }\n"
    "HLSLShaderEnd   ; finish the code\n";

// Opens a billboard description up to and including its uniforms; the text that uses it adds the
// functions and the HLSLShaderEnd line. The arguments are joined as string literals, so vs and ps
// have to be literals spelled exactly like the functions that follow.
#define KS_BILLBOARD_HEAD(vs, ps, layout)  \
  "HLSLVertexShader vs_2_0 " vs "\n"       \
  "HLSLPixelShader ps_2_0 " ps "\n"        \
  "VertexType " layout "\n"                \
  "Constant 2\n"                           \
  "0 VS Matrix LocalToScreen WorldViewProj\n" \
  "1 VS Material Emissive emi\n"           \
  "HLSLShaderBegin\n"                      \
  "float4x4 WorldViewProj;\n"              \
  "float4 emi;\n"

// The vertex layout includes a normal, but the vertex function takes the position alone: no light
// is involved, and every vertex gets emi as its colour, alpha included.
const char kBillboardNoTex[] =
    KS_BILLBOARD_HEAD("Billboard_No_Tex_VS", "Billboard_No_Tex_PS", "position normal")
    "struct VSOut { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "VSOut Billboard_No_Tex_VS(float3 pos : POSITION) {\n"
    "  VSOut o;\n"
    "  o.pos = mul(float4(pos, 1), WorldViewProj);\n"
    "  o.col = emi;\n"
    "  return o;\n"
    "}\n"
    "float4 Billboard_No_Tex_PS(float4 col : COLOR0) : COLOR { return col; }\n"
    "HLSLShaderEnd   ; finish the code\n";

// As kBillboardNoTex, with the texel multiplying emi, so a white emi shows the texture unchanged
// and a black one with alpha 0 shows nothing of it.
const char kBillboardTex1[] =
    KS_BILLBOARD_HEAD("Billboard_Tex1_VS", "Billboard_Tex1_PS", "position normal texture 1 2")
    "sampler colorMap : register(s0);\n"
    "struct VSOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };\n"
    "VSOut Billboard_Tex1_VS(float3 pos : POSITION, float2 uv : TEXCOORD0) {\n"
    "  VSOut o;\n"
    "  o.pos = mul(float4(pos, 1), WorldViewProj);\n"
    "  o.col = emi;\n"
    "  o.uv = uv;\n"
    "  return o;\n"
    "}\n"
    "float4 Billboard_Tex1_PS(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR { return col * tex2D(colorMap, uv); }\n"
    "HLSLShaderEnd   ; finish the code\n";

// ---- Post effects -----------------------------------------------------------------------

const char kBloomDescription[] =
    "VertexType position texture 1 2\n"
    "Technique 3\n"
    "0 ScaleBuffer 1 renderMap 0 0\n"
    "1 Bloom 1 renderMap 0 0\n"
    "2 BlendBuffer 2 fullResMap 0 0 renderMap 0 1\n"
    "Constant 4\n"
    "0 E Material Data 0 exposureLevel\n"
    "1 E Material Data 1 pixelSize 2\n"
    "2 E Material Data 3 fIteration\n"
    "3 E Material Data 4 weight\n";

// Data slots are shared between techniques, and ByTech, a count followed by technique numbers,
// keeps them apart: slot 0 is exposureLevel for Tonemap (3) but starts pixelSize for techniques 0
// to 2, and slot 2 is power for Tonemap but starts the tap offsets of the Gauss passes. The sizes
// are in floats and must fit the GLSL arrays: 14 is seven vec2 (slots 2 to 15), 64 is sixteen vec4
// from slot 17 on.
const char kHDRDescription[] =
    "VertexType position texture 1 2\n"
    "Technique 4\n"
    "0 ScaleBuffer 1 renderMap 0 0\n"
    "1 GaussX 1 renderMap 0 0\n"
    "2 GaussY 1 renderMap 0 0\n"
    "3 Tonemap 2 fullResMap 0 0 renderMap 0 1\n"
    "Constant 7\n"
    "0 E Data 0 exposureLevel ByTech 1 3\n"
    "1 E Data 1 weight ByTech 1 3\n"
    "2 E Data 2 power ByTech 1 3\n"
    "3 E Data 0 pixelSize 2 ByTech 3 0 1 2\n"
    "4 E Data 2 horztapOffs 14 ByTech 1 1\n"
    "5 E Data 2 verttapOffs 14 ByTech 1 2\n"
    "6 E Data 17 texelWeight 64 ByTech 2 1 2\n";

// The effect texts, in the stand-in's GLSL effect format (d3dx9.h). Every technique draws the
// full-screen quad: x and y are the clip position (z 0.5, w 1), moved by pixelSize in every
// technique but the final blend; the texture coordinate passes through.
#define KS_LINEAR_CLAMP " MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Clamp AddressV=Clamp\n"
// Two vertex blocks that differ in the shift alone. Both write the varying uv, which the fragment
// blocks read under the same name, so a rename has to reach them too. Positions are taken as clip
// coordinates already, so no matrix is needed; the final blend uses the unshifted one, which has
// no pixelSize uniform to set.
#define KS_QUAD_BLOCKS                                                  \
  "@block quadShifted\n"                                                \
  "#version 120\n"                                                      \
  "attribute vec3 POSITION;\n"                                          \
  "attribute vec2 TEXCOORD0;\n"                                         \
  "uniform vec2 pixelSize;\n"                                           \
  "varying vec2 uv;\n"                                                  \
  "void main() { gl_Position = vec4(POSITION.xy + pixelSize, 0.5, 1.0); uv = TEXCOORD0; }\n" \
  "@block quad\n"                                                       \
  "#version 120\n"                                                      \
  "attribute vec3 POSITION;\n"                                          \
  "attribute vec2 TEXCOORD0;\n"                                         \
  "varying vec2 uv;\n"                                                  \
  "void main() { gl_Position = vec4(POSITION.xy, 0.5, 1.0); uv = TEXCOORD0; }\n"

// ScaleBuffer multiplies each pixel by its own luminance, which keeps bright areas and pushes down
// dark ones: grey 0.5 becomes 0.25, white stays 1. Bloom averages four diagonal samples at
// fIteration + 0.5 pixel sizes, so iteration 0 reads half a pixel away and iteration 2 reads 2.5;
// the factor 0.25 keeps the brightness level. BlendBuffer mixes the full picture with the blurred
// one, weight 0 giving the full picture alone, then scales by exposureLevel.
const char kBloomEffect[] =
    "@effect 1\n"
    "@sampler fullResMap" KS_LINEAR_CLAMP
    "@sampler renderMap" KS_LINEAR_CLAMP
    KS_QUAD_BLOCKS
    "@block scale\n"
    "#version 120\n"
    "uniform sampler2D renderMap;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec4 c = texture2D(renderMap, uv);\n"
    "  gl_FragColor = c * dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
    "}\n"
    "@block bloom\n"
    "#version 120\n"
    "uniform sampler2D renderMap;\n"
    "uniform vec2 pixelSize;\n"
    "uniform float fIteration;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec2 d = pixelSize * fIteration + pixelSize * 0.5;\n"
    "  vec4 c = texture2D(renderMap, uv + vec2(-d.x, d.y));\n"
    "  c += texture2D(renderMap, uv + vec2(d.x, d.y));\n"
    "  c += texture2D(renderMap, uv + vec2(d.x, -d.y));\n"
    "  c += texture2D(renderMap, uv + vec2(-d.x, -d.y));\n"
    "  gl_FragColor = c * 0.25;\n"
    "}\n"
    "@block blend\n"
    "#version 120\n"
    "uniform sampler2D fullResMap;\n"
    "uniform sampler2D renderMap;\n"
    "uniform float exposureLevel;\n"
    "uniform float weight;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec4 c = mix(texture2D(fullResMap, uv), texture2D(renderMap, uv), weight);\n"
    "  gl_FragColor = c * exposureLevel;\n"
    "}\n"
    "@technique ScaleBuffer\n"
    "@pass quadShifted scale\n"
    "@technique Bloom\n"
    "@pass quadShifted bloom\n"
    "@technique BlendBuffer\n"
    "@pass quad blend\n";

// The two Gauss passes share their body; each names its own tap offsets first.
const char kHDREffect[] =
    "@effect 1\n"
    "@sampler fullResMap" KS_LINEAR_CLAMP
    "@sampler renderMap" KS_LINEAR_CLAMP
    KS_QUAD_BLOCKS
    "@block copy\n"
    "#version 120\n"
    "uniform sampler2D renderMap;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(renderMap, uv); }\n"
    "@block horizontal\n"
    "#version 120\n"
    "uniform vec2 horztapOffs[7];\n"
    "#define TAPS horztapOffs\n"
    "@block vertical\n"
    "#version 120\n"
    "uniform vec2 verttapOffs[7];\n"
    "#define TAPS verttapOffs\n"
    "@block gauss\n"
    "uniform sampler2D renderMap;\n"
    "uniform vec4 texelWeight[16];\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec4 c = texture2D(renderMap, uv) * texelWeight[0];\n"
    "  for (int k = 1; k < 7; ++k) {\n"
    "    c += texture2D(renderMap, uv + TAPS[k]) * texelWeight[k];\n"
    "    c += texture2D(renderMap, uv - TAPS[k]) * texelWeight[k];\n"
    "  }\n"
    "  gl_FragColor = c;\n"
    "}\n"
    "@block tonemap\n"
    "#version 120\n"
    "uniform sampler2D fullResMap;\n"
    "uniform sampler2D renderMap;\n"
    "uniform float exposureLevel;\n"
    "uniform float weight;\n"
    "uniform float power;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec4 c = mix(texture2D(fullResMap, uv), texture2D(renderMap, uv), weight);\n"
    "  vec2 t = uv - 0.5;\n"
    "  float v = 1.0 - dot(t, t);\n"
    "  c.rgb *= v * v * v * v;\n"
    "  c.a = 1.0;\n"
    "  gl_FragColor = pow(c * exposureLevel, vec4(power));\n"
    "}\n"
    "@technique ScaleBuffer\n"
    "@pass quadShifted copy\n"
    "@technique GaussX\n"
    "@pass quadShifted horizontal+gauss\n"
    "@technique GaussY\n"
    "@pass quadShifted vertical+gauss\n"
    "@technique Tonemap\n"
    "@pass quad tonemap\n";

// One built-in. Name is set in every row; Description is null for a kind without text, and Effect
// is null for the kinds that are shader pairs.
struct Builtin {
  const char* Name;
  const char* Description;
  const char* Effect;
};

// Row order is the KSBuiltinKind order, since Find takes kind - 1 as the index: kind 5 reads row
// 4, BloomEffect. A row put in the middle would shift every later kind, and one added at the end
// stays out of reach until the limit in Find is raised.
constexpr Builtin kBuiltins[] = {
    {"Gouraud_NoTex", kGouraudNoTex, nullptr},     {"Gouraud_Tex1", kGouraudTex1, nullptr},
    {"Phong_NoTex", nullptr, nullptr},             {"Phong_Tex1", nullptr, nullptr},
    {"BloomEffect", kBloomDescription, kBloomEffect}, {"HDREffect", kHDRDescription, kHDREffect},
    {"Billboard_NoTex", kBillboardNoTex, nullptr}, {"Billboard_Tex1", kBillboardTex1, nullptr},
};

// The range is tested before the subtraction, so kind 0 gives null and not row -1.
const Builtin* Find(int kind) { return kind >= 1 && kind <= 8 ? &kBuiltins[kind - 1] : nullptr; }

}  // namespace

int KSGetBuiltinShaderName(int kind, char* out) {
  const Builtin* b = Find(kind);
  // The longest name, "Billboard_NoTex", has 15 characters and fills the 16 bytes with its
  // terminator; a longer one would be cut without notice. A null out is allowed and makes the call
  // a plain range test.
  if (out) std::snprintf(out, KS_BUILTIN_NAME_LENGTH, "%s", b ? b->Name : "NoEffect");
  return b ? 1 : 0;
}

// Either pointer may be null when the caller wants just the other text. The texts handed out are
// string constants, valid for the whole run and not to be freed.
int KSGetBuiltinShaderText(int kind, const char** description, const char** effect) {
  const Builtin* b = Find(kind);
  // Written for unknown kinds as well, so the caller's variable never keeps an old pointer.
  if (description) *description = b ? b->Description : nullptr;
  if (effect) *effect = b ? b->Effect : nullptr;
  // The result speaks for the description alone: kind 1 returns 1 with a null effect, while kind 3
  // has a name and still returns 0.
  return b && b->Description ? 1 : 0;
}
