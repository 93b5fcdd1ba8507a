// Shader and effect records of the render back end: a read description (ks_shader_description.h)
// completed with its Direct3D objects, kept in g_EffectRecordTable and g_ShaderRecordTable (16
// slots first, growing by 16; the slot is the index a KsShader stores). The material code asks
// for them by description file or built-in kind; the world's shutdown releases them; the render
// passes read them; the device reset tells effects of the loss and the reset.
//
// Effects are reused: a request whose effect name and technique name (both without case) match
// a record of any device returns that record without reading a file. Every failure gives -1,
// leaves no record and reports nothing. Release calls ignore unknown indices and records of
// another device. Main thread only.
#pragma once

#include <cstdio>

#include "engine/render/ks_shader_description.h"

class KsShader;

// The D3DX entry points the records are made with; tests put fakes in their place.
struct KSShaderCompiler {
  decltype(&D3DXCreateEffect) CreateEffect;
  decltype(&D3DXCreateEffectFromFileA) CreateEffectFromFile;
  decltype(&D3DXCompileShader) CompileShader;
  decltype(&D3DXAssembleShader) AssembleShader;
};
extern KSShaderCompiler g_KSShaderCompiler;
// Puts the D3DX entry points back (tests).
void KSResetShaderCompiler();

// The effect index, or -1. The technique index of the shader's technique name goes to
// *technique; it is left as it was when the effect has no such technique. A device without
// pixel shaders gets -1 before any file is opened.
int KSCreateEffectFromFile(int deviceIndex, const char* path, const KsShader* shader, int* technique);
int KSCreateBuiltinEffect(int deviceIndex, int kind, const KsShader* shader, int* technique);
// The shader index, or -1 (kinds 1, 2, 7 and 8 have built-in descriptions).
int KSCreateShaderFromFile(int deviceIndex, const char* path);
int KSCreateBuiltinShader(int deviceIndex, int kind);

// Reads a description (file null: the engine text buffer) and makes the effect: from the file
// its "Effect" line names in the folder, or from the built-in effect text when a built-in
// description is given (the description is then in the engine text buffer).
int KSReadEffectDescription(KSDeviceRecord* record, FILE* file, int* technique, const char* folder,
                            const char* effectName, const char* techniqueName, const char* builtinDescription,
                            const char* builtinEffect);
int KSReadShaderDescription(KSDeviceRecord* record, FILE* file);

// Frees the technique; the last technique of an effect releases the whole effect.
void KSReleaseEffectTechnique(int deviceIndex, int effect, int technique);
void KSReleaseShader(int deviceIndex, int shader);
// Every effect of the device, whatever techniques it still has.
void KSReleaseDeviceEffects(int deviceIndex);
// Passes the render pass draws for the technique; below 1 it takes the effect's own count.
void KSSetTechniquePassCount(int effect, int technique, int passCount);
// Stores the value as the binding code of the effect's parameter (constant binding) number
// `parameter`: which engine value that parameter receives (a Data binding: count x 10000 +
// index). Nothing for an unknown effect or a parameter outside 0 .. binding count - 1. Every
// material that shares the effect sees the change.
void KSSetEffectParameterWord(int effect, int parameter, int value);

// Steps of the device reset: OnLostDevice before it, OnResetDevice after it, on every effect
// of the device.
void KSLoseEffects(KSDeviceRecord* record);
void KSRestoreEffects(KSDeviceRecord* record);
