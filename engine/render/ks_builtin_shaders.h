// The back end's built-in shader descriptions: two Gouraud-lit shader pairs (kinds 1 and 2), two
// billboard pairs (7 and 8) and the post effects bloom (5) and HDR (6), which also carry their
// effect text in the stand-in's GLSL effect format. Kinds 3 and 4 have names but no text.
// KSCreateBuiltinShader and KSCreateBuiltinEffect (ks_shader_record.h) read them through the
// engine text buffer.
#pragma once

constexpr int KS_BUILTIN_NAME_LENGTH = 16;

enum KSBuiltinKind {
  KS_BUILTIN_GOURAUD_NOTEX = 1,
  KS_BUILTIN_GOURAUD_TEX1 = 2,
  KS_BUILTIN_PHONG_NOTEX = 3,
  KS_BUILTIN_PHONG_TEX1 = 4,
  KS_BUILTIN_BLOOM = 5,
  KS_BUILTIN_HDR = 6,
  KS_BUILTIN_BILLBOARD_NOTEX = 7,
  KS_BUILTIN_BILLBOARD_TEX1 = 8,
};

// Writes the kind's name into out (at least KS_BUILTIN_NAME_LENGTH bytes): 1 for kinds 1..8,
// else "NoEffect" and 0.
int KSGetBuiltinShaderName(int kind, char* out);
// The description text of the kind and, for kinds 5 and 6, the effect text (else null). 1 when
// the kind has a description; kinds 3, 4 and every non-built-in give 0 and nulls.
int KSGetBuiltinShaderText(int kind, const char** description, const char** effect);
