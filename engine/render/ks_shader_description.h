// Shader descriptions ("qvs" files and the built-in texts): the line-based text that names an
// effect file with its techniques, or carries a vertex and a pixel program, and binds engine
// values to program constants or effect parameters. The two readers turn the text into the
// parts of an effect or shader record (bindings, techniques, vertex layout, program sources);
// ks_shader_record.cpp makes the Direct3D objects from them, ks_shader_constants.cpp uploads
// the bound values at draw time.
//
// Lines come from an open text file or, without one, from the engine text buffer. A line
// longer than 255 characters (127 inside a Technique or Constant section) fails the reading,
// as does a text that ends inside a section. A failed reading leaves nothing allocated in the
// record (the caller's record itself stays). Records and arrays live in the Static heap, the
// program sources in the Buffer heap. Main thread only.
#pragma once

#include <cstdio>

#include "engine/render/ks_device_record.h"

constexpr int KS_DESCRIPTION_LINE = 255;
constexpr int KS_DESCRIPTION_SECTION_LINE = 127;
constexpr int KS_BINDING_NAME = 64;
constexpr int KS_EFFECT_NAME = 32;
constexpr int KS_EFFECT_FILE = 128;
constexpr int KS_PROGRAM_NAME = 64;
constexpr int KS_MAX_LAYOUT = 256;  // vertex elements, the end element included
constexpr int KS_CODE_BLOCK_START = 2048;

enum KSBindingStage { KS_STAGE_VERTEX = 1, KS_STAGE_PIXEL = 2, KS_STAGE_EFFECT = 3 };

enum KSBindingCategory {
  KS_BIND_MATERIAL = 1,
  KS_BIND_CAMERA = 2,
  KS_BIND_LIGHT = 3,
  KS_BIND_MATRIX = 4,
  KS_BIND_DATA = 5,
  KS_BIND_PASS = 6,
};

// Binding codes: which engine value a binding uploads. Data bindings use count x 10000 + index.
enum KSBindingCode {
  KS_CODE_LOCAL_TO_SCREEN = 1,
  KS_CODE_LOCAL_TO_VIEW = 2,
  KS_CODE_VIEW_TO_SCREEN = 3,
  KS_CODE_PROJECTION = 4,
  KS_CODE_WORLD = 5,
  KS_CODE_WORLD_INVERSE = 6,
  KS_CODE_VIEW = 7,
  KS_CODE_LIGHT_NUMBER = 9,
  KS_CODE_LIGHT_TYPE = 10,
  KS_CODE_LIGHT_POSITION = 11,
  KS_CODE_LIGHT_DIRECTION = 12,
  KS_CODE_LIGHT_COLOR = 13,
  KS_CODE_LIGHT_SH = 14,
  KS_CODE_LIGHT_PROBE = 15,
  KS_CODE_LIGHT_AMBIENT = 16,
  KS_CODE_CAMERA_POSITION = 17,
  KS_CODE_CAMERA_DIRECTION = 18,
  KS_CODE_CAMERA_VIEW = 19,
  KS_CODE_CAMERA_PROJECTION = 20,
  KS_CODE_CAMERA_VIEW_TO_SCREEN = 21,
  KS_CODE_CAMERA_NEAR = 22,
  KS_CODE_CAMERA_FAR = 23,
  KS_CODE_MATERIAL_AMBIENT = 24,
  KS_CODE_MATERIAL_DIFFUSE = 25,
  KS_CODE_MATERIAL_SPECULAR = 26,
  KS_CODE_MATERIAL_POWER = 27,
  KS_CODE_MATERIAL_OPAQUE = 28,
  KS_CODE_PASS_COUNT = 29,
  KS_CODE_PASS_INDEX = 30,
  KS_CODE_BONES = 31,
  KS_CODE_MATERIAL_EMISSIVE = 32,
  KS_CODE_DATA_STEP = 10000,
};

// One constant line. The technique list (own Static-heap block) restricts an effect binding
// to those techniques; count 0 uploads it for every technique.
struct KSConstantBinding {
  int Stage;     // KSBindingStage
  int Category;  // KSBindingCategory, 0 for an unknown category
  char EngineName[KS_BINDING_NAME];
  char Parameter[KS_BINDING_NAME];
  D3DXHANDLE Handle;  // null when the program or effect has no such parameter
  int Code;           // KSBindingCode, 0 for an unknown sub-keyword
  int TechniqueCount;
  int* pTechniques;
};

// Frame selectors of a technique's texture bindings.
constexpr int KS_FRAME_CURRENT = -1;    // "c": the material's current frame
constexpr int KS_FRAME_PASS = -2;       // "p": the frame numbered like the pass
constexpr int KS_FRAME_PASS_NEXT = -3;  // "p1": the pass number plus one

// One technique line of an effect description.
struct KSTechniqueRecord {
  char Name[KS_BINDING_NAME];
  int PassCount;  // -1 until the first draw or KSSetTechniquePassCount
  D3DXHANDLE Handle;
  int PerPassTextures;  // 1 when a binding selects its frame by pass
  int TextureCount;
  char** ppParameters;
  int* pFrames;
  int* pStages;
};

struct KSEffectRecord {
  KSDeviceRecord* pDevice;
  char EffectName[KS_EFFECT_NAME];
  char FileName[KS_EFFECT_FILE];
  IDirect3DVertexDeclaration9* pDeclaration;
  int TechniqueCount;
  KSTechniqueRecord** ppTechniques;  // null where no line filled the slot
  ID3DXEffect* pEffect;
  int BindingCount;
  KSConstantBinding* pBindings;
  KSConstantBinding* pPassIndexBinding;  // the "Pass Index" binding, or null
};

enum KSShaderKind { KS_SHADER_ASSEMBLY = 1, KS_SHADER_HLSL = 2 };

struct KSShaderRecord {
  int Kind;  // KSShaderKind
  KSDeviceRecord* pDevice;
  IDirect3DVertexDeclaration9* pDeclaration;
  IDirect3DVertexShader9* pVertexShader;
  IDirect3DPixelShader9* pPixelShader;
  int BindingCount;
  KSConstantBinding* pBindings;
  ID3DXConstantTable* pVertexConstants;
  ID3DXConstantTable* pPixelConstants;
};

// The vertex layout of a description, closed by the end element (Count includes it).
struct KSVertexLayout {
  int Count;
  D3DVERTEXELEMENT9 Elements[KS_MAX_LAYOUT];
};

// What a shader description says of its programs. Code blocks are Buffer-heap text with a
// newline after each line; free them with KSFreeShaderSource.
struct KSShaderSource {
  int WantVertex, WantPixel;
  char VertexProfile[KS_PROGRAM_NAME], VertexEntry[KS_PROGRAM_NAME];
  char PixelProfile[KS_PROGRAM_NAME], PixelEntry[KS_PROGRAM_NAME];
  char* pVertexCode;  // also the HLSL source of both programs
  int VertexLength, VertexCapacity;
  char* pPixelCode;
  int PixelLength, PixelCapacity;
};

// Why a reading failed.
enum class KSDescriptionError {
  None,
  LineTooLong,
  MissingWord,       // a required word of a keyword or section line
  BadTechniqueCount, // missing or below 1
  TextEnded,         // inside a Technique or Constant section
  BlockOpenedTwice,
  NoProgram,         // a shader description wanting neither program
  NoMemory,
};

// Cuts a cleaned line at its comment: scanning from the last character back to the second, the
// first "//" pair ends the line before it; the first ";" stays and ends the line after it.
void KSStripLineComment(char* line);

// The first halves of KSReadEffectDescription and KSReadShaderDescription: read the text into
// the record's techniques and bindings (the effect also keeps its file name) and into the
// layout (Count 0 without a VertexType line) and, for shaders, the program source. The record
// must be zero-filled apart from its device and names.
KSDescriptionError KSParseEffectDescription(FILE* file, KSEffectRecord* record, KSVertexLayout* layout);
KSDescriptionError KSParseShaderDescription(FILE* file, KSShaderRecord* record, KSVertexLayout* layout,
                                            KSShaderSource* source, int hasPixelShaders);

// Free what the readers allocated (bindings with their technique lists, technique records,
// code blocks) and null the fields; the Direct3D objects are not touched.
void KSFreeEffectParts(KSEffectRecord* record);
void KSFreeShaderBindings(KSShaderRecord* record);
void KSFreeShaderSource(KSShaderSource* source);
void KSFreeTechnique(KSTechniqueRecord* technique);
