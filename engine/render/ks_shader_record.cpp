// Shader and effect records: creation from descriptions, reuse, release and the device reset.
#include "engine/render/ks_shader_record.h"

#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_shader.h"
#include "engine/render/ks_builtin_shaders.h"
#include "platform/win32/win_path.h"

KSShaderCompiler g_KSShaderCompiler = {D3DXCreateEffect, D3DXCreateEffectFromFileA, D3DXCompileShader,
                                       D3DXAssembleShader};

// The assignment replaces the whole table, so an entry point swapped out by an earlier test cannot
// linger.
void KSResetShaderCompiler() {
  g_KSShaderCompiler = {D3DXCreateEffect, D3DXCreateEffectFromFileA, D3DXCompileShader, D3DXAssembleShader};
}

namespace {

// A layout count of 0 counts as success and leaves *out alone. The record then keeps the null
// declaration it started with, so later code must accept a record without one.
bool CreateDeclaration(KSDeviceRecord* d, const KSVertexLayout& layout, IDirect3DVertexDeclaration9** out) {
  if (layout.Count == 0) return true;
  return SUCCEEDED(d->pDevice->CreateVertexDeclaration(layout.Elements, out));
}

// Release what a record holds; the record goes with its table slot (or KSMemFree before it
// was entered).
void EmptyEffect(KSEffectRecord* r) {
  KSFreeEffectParts(r);
  KSReleaseField(r->pDeclaration);
  KSReleaseField(r->pEffect);
}

void EmptyShader(KSShaderRecord* r) {
  KSFreeShaderBindings(r);
  KSReleaseField(r->pVertexConstants);
  KSReleaseField(r->pPixelConstants);
  KSReleaseField(r->pVertexShader);
  KSReleaseField(r->pPixelShader);
  KSReleaseField(r->pDeclaration);
}

// For records that have not been entered in a table, which is the case on the failure paths of the
// two readers. Used on a registered record, it would leave the slot pointing at freed memory.
// Registered records go through EmptyEffect and Unregister instead.
void DestroyEffect(KSEffectRecord* r) {
  EmptyEffect(r);
  KSMemFree(r);
}

void DestroyShader(KSShaderRecord* r) {
  EmptyShader(r);
  KSMemFree(r);
}

// The slot of the first technique named so (without case), or -1.
int FindTechnique(const KSEffectRecord* r, const char* name) {
  // Slots can be null, either because no line filled them or because KSReleaseEffectTechnique
  // emptied them, so the test comes before the name is read.
  for (int i = 0; i < r->TechniqueCount; ++i)
    if (r->ppTechniques[i] && KSStringCompare(r->ppTechniques[i]->Name, name, 1)) return i;
  return -1;
}

// An existing effect of that effect name holding that technique (any device).
int ReuseEffect(const KsShader* shader, int* technique) {
  for (int i = 0; i < g_EffectRecordTable.GetCount(); ++i) {
    const KSEffectRecord* r = KSGetEffectRecord(i);
    if (!r || !KSStringCompare(r->EffectName, shader->GetName(), 1)) continue;
    const int t = FindTechnique(r, shader->GetTechniqueName());
    // A record with the right effect name but without the technique does not end the search,
    // because several records may carry the same effect name. If none has the technique, the
    // caller goes on to create another record.
    if (t < 0) continue;
    if (technique) *technique = t;
    return i;
  }
  return -1;
}

// Gives the device only if it is live and supports pixel shaders, otherwise null. Only the effect
// creators use it. The shader creators ask just for a live device and hand the pixel shader
// capability to the parser.
KSDeviceRecord* EffectDevice(int deviceIndex) {
  KSDeviceRecord* d = KSGetDeviceRecord(deviceIndex);
  return d && d->pDevice && d->PixelShader ? d : nullptr;
}

// Assembles or compiles one program; the code buffer is released once the shader is made.
template <class Shader>
bool MakeProgram(KSDeviceRecord* d, const KSShaderRecord* r, const char* code, int length, const char* entry,
                 const char* profile, ID3DXConstantTable** constants, Shader** out) {
  // Reached with null when a description wants a program but supplied no code for it. That fails
  // the whole record.
  if (!code) return false;
  ID3DXBuffer* compiled = nullptr;
  // Only the compile branch uses entry, profile and constants. Assembled programs yield no
  // constant table, so the record's table pointers stay null for them.
  const HRESULT hr = r->Kind == KS_SHADER_HLSL
                         ? g_KSShaderCompiler.CompileShader(code, static_cast<UINT>(length), nullptr, nullptr, entry,
                                                            profile, 0, &compiled, nullptr, constants)
                         : g_KSShaderCompiler.AssembleShader(code, static_cast<UINT>(length), nullptr, nullptr, 0,
                                                             &compiled, nullptr);
  if (FAILED(hr) || !compiled) {
    KSReleaseField(compiled);
    return false;
  }
  // The pointer reaches into the compiled buffer, so the buffer must not be released until the
  // create call below has returned.
  const auto* function = static_cast<const DWORD*>(compiled->GetBufferPointer());
  HRESULT made;
  // The choice has to be made at compile time: out has a different pointer type in each
  // instantiation, and the branch for the other type would not compile.
  if constexpr (std::is_same_v<Shader, IDirect3DVertexShader9>) {
    made = d->pDevice->CreateVertexShader(function, out);
  } else {
    made = d->pDevice->CreatePixelShader(function, out);
  }
  compiled->Release();
  return SUCCEEDED(made);
}

bool MakePrograms(KSDeviceRecord* d, KSShaderRecord* r, const KSShaderSource& s) {
  // HLSL keeps both programs in the single text at pVertexCode, and entry point and profile tell
  // them apart. Assembly has a separate block for each program. A program that is not wanted
  // counts as made. If the pixel program fails after the vertex program was created, the vertex
  // shader stays in the record for the caller to destroy.
  if (r->Kind == KS_SHADER_HLSL) {
    if (!s.pVertexCode) return false;
    if (s.WantVertex && !MakeProgram(d, r, s.pVertexCode, s.VertexLength, s.VertexEntry, s.VertexProfile,
                                     &r->pVertexConstants, &r->pVertexShader))
      return false;
    return !s.WantPixel || MakeProgram(d, r, s.pVertexCode, s.VertexLength, s.PixelEntry, s.PixelProfile,
                                       &r->pPixelConstants, &r->pPixelShader);
  }
  if (s.WantVertex && !MakeProgram(d, r, s.pVertexCode, s.VertexLength, nullptr, nullptr, nullptr, &r->pVertexShader))
    return false;
  return !s.WantPixel || MakeProgram(d, r, s.pPixelCode, s.PixelLength, nullptr, nullptr, nullptr, &r->pPixelShader);
}

// Opens a description file as text (loose files only).
FILE* OpenDescription(const char* path) { return path && *path ? Win32Fopen(path, "rt") : nullptr; }

}  // namespace

int KSReadEffectDescription(KSDeviceRecord* d, FILE* file, int* technique, const char* folder, const char* effectName,
                            const char* techniqueName, const char* builtinDescription, const char* builtinEffect) {
  auto* r = KSNewRecord<KSEffectRecord>(__LINE__);
  if (!r) return -1;
  r->pDevice = d;
  std::snprintf(r->EffectName, sizeof r->EffectName, "%s", effectName ? effectName : "");
  KSVertexLayout layout;
  if (KSParseEffectDescription(file, r, &layout) != KSDescriptionError::None ||
      !CreateDeclaration(d, layout, &r->pDeclaration)) {
    DestroyEffect(r);
    return -1;
  }
  // Starting from failure covers the cases where no create call is made: a built-in description
  // with an empty effect text, or a file description that named no effect file.
  HRESULT hr = E_FAIL;
  if (builtinDescription) {
    if (builtinEffect && *builtinEffect)
      hr = g_KSShaderCompiler.CreateEffect(d->pDevice, builtinEffect, static_cast<UINT>(std::strlen(builtinEffect)),
                                           nullptr, nullptr, 0, nullptr, &r->pEffect, nullptr);
  } else if (r->FileName[0]) {
    // A description without a folder names its effect file alone: "\name" would be rooted.
    char path[KS_PATH_LENGTH];
    // Folder "fx" and file name "water.fx" give "fx\water.fx"; with an empty folder the path is
    // just "water.fx".
    if (folder && *folder) std::snprintf(path, sizeof path, "%s\\%s", folder, r->FileName);
    else std::snprintf(path, sizeof path, "%s", r->FileName);
    hr = g_KSShaderCompiler.CreateEffectFromFile(d->pDevice, path, nullptr, nullptr, 0, nullptr, &r->pEffect, nullptr);
  }
  if (FAILED(hr) || !r->pEffect) {
    DestroyEffect(r);
    return -1;
  }
  // Handles are looked up once here, by name, and belong to this pEffect. A name the effect does
  // not know leaves a null handle and does not fail the reading.
  for (int i = 0; i < r->BindingCount; ++i)
    r->pBindings[i].Handle = r->pEffect->GetParameterByName(nullptr, r->pBindings[i].Parameter);
  for (int i = 0; i < r->TechniqueCount; ++i)
    if (KSTechniqueRecord* t = r->ppTechniques[i]) t->Handle = r->pEffect->GetTechniqueByName(t->Name);
  // Registration comes last, so other code never finds a half-built record by index. Once it
  // succeeds, the table slot holds the record and DestroyEffect no longer applies.
  const int slot = g_EffectRecordTable.Register(r);
  if (slot < 0) {
    DestroyEffect(r);
    return -1;
  }
  // A missing technique is no failure: the effect stays registered and its index is returned.
  const int t = techniqueName ? FindTechnique(r, techniqueName) : -1;
  if (t >= 0 && technique) *technique = t;
  return slot;
}

int KSReadShaderDescription(KSDeviceRecord* d, FILE* file) {
  auto* r = KSNewRecord<KSShaderRecord>(__LINE__);
  if (!r) return -1;
  r->pDevice = d;
  KSVertexLayout layout;
  KSShaderSource source;
  if (KSParseShaderDescription(file, r, &layout, &source, d->PixelShader) != KSDescriptionError::None) {
    DestroyShader(r);
    return -1;
  }
  bool ok = CreateDeclaration(d, layout, &r->pDeclaration) && MakePrograms(d, r, source);
  // The program text is needed only while the programs are made, so it is freed here whether or
  // not that worked.
  KSFreeShaderSource(&source);
  if (ok) {
    for (int i = 0; i < r->BindingCount; ++i) {
      KSConstantBinding& b = r->pBindings[i];
      // Each binding looks in the table of its own stage. For assembled programs both tables are
      // null, so the handle stays null.
      ID3DXConstantTable* table = b.Stage == KS_STAGE_VERTEX ? r->pVertexConstants : r->pPixelConstants;
      if (table) b.Handle = table->GetConstantByName(nullptr, b.Parameter);
    }
  }
  const int slot = ok ? g_ShaderRecordTable.Register(r) : -1;
  if (slot < 0) DestroyShader(r);
  return slot;
}

int KSCreateEffectFromFile(int deviceIndex, const char* path, const KsShader* shader, int* technique) {
  KSDeviceRecord* d = EffectDevice(deviceIndex);
  if (!d || !shader || !path) return -1;
  const int reused = ReuseEffect(shader, technique);
  if (reused >= 0) return reused;
  // Sized for the whole path with its terminator, since the folder part cannot be longer than the
  // path it comes from.
  std::vector<char> folder(std::strlen(path) + 1);
  KSGetFileType(path, folder.data(), nullptr, nullptr);
  FILE* file = OpenDescription(path);
  if (!file) return -1;
  const int result = KSReadEffectDescription(d, file, technique, folder.data(), shader->GetName(),
                                             shader->GetTechniqueName(), nullptr, nullptr);
  std::fclose(file);
  return result;
}

int KSCreateBuiltinEffect(int deviceIndex, int kind, const KsShader* shader, int* technique) {
  KSDeviceRecord* d = EffectDevice(deviceIndex);
  if (!d || !shader) return -1;
  const int reused = ReuseEffect(shader, technique);
  if (reused >= 0) return reused;
  const char* description = nullptr;
  const char* effect = nullptr;
  // Built-in kinds come in two sorts: those with an effect text belong here, those without one
  // belong to KSCreateBuiltinShader, which makes the opposite test.
  if (!KSGetBuiltinShaderText(kind, &description, &effect) || !effect) return -1;
  // The text buffer is shared engine state that the parser reads when the file is null, so it is
  // set directly before the reading.
  KSSetTextBuffer(description, 0);
  return KSReadEffectDescription(d, nullptr, technique, nullptr, shader->GetName(), shader->GetTechniqueName(),
                                 description, effect);
}

// Unlike effects, shaders are not reused: a second call with the same path makes a second record.
int KSCreateShaderFromFile(int deviceIndex, const char* path) {
  KSDeviceRecord* d = KSGetDeviceRecord(deviceIndex);
  if (!d || !d->pDevice) return -1;
  FILE* file = OpenDescription(path);
  if (!file) return -1;
  const int result = KSReadShaderDescription(d, file);
  std::fclose(file);
  return result;
}

int KSCreateBuiltinShader(int deviceIndex, int kind) {
  KSDeviceRecord* d = KSGetDeviceRecord(deviceIndex);
  if (!d || !d->pDevice) return -1;
  const char* description = nullptr;
  const char* effect = nullptr;
  if (!KSGetBuiltinShaderText(kind, &description, &effect) || effect) return -1;
  KSSetTextBuffer(description, 0);
  return KSReadShaderDescription(d, nullptr);
}

void KSReleaseEffectTechnique(int deviceIndex, int effect, int technique) {
  KSDeviceRecord* d = KSGetDeviceRecord(deviceIndex);
  KSEffectRecord* r = KSGetEffectRecord(effect);
  if (!d || !r || r->pDevice != d || technique < 0 || technique >= r->TechniqueCount) return;
  KSFreeTechnique(r->ppTechniques[technique]);
  // The slot is emptied, not closed up, so the other technique indices stay valid. With techniques
  // 0, 1 and 2, releasing 1 leaves 0 and 2 where they were, and the effect goes only when those
  // are released too.
  r->ppTechniques[technique] = nullptr;
  for (int i = 0; i < r->TechniqueCount; ++i)
    if (r->ppTechniques[i]) return;
  EmptyEffect(r);
  g_EffectRecordTable.Unregister(effect);
}

void KSReleaseShader(int deviceIndex, int shader) {
  KSDeviceRecord* d = KSGetDeviceRecord(deviceIndex);
  KSShaderRecord* r = KSGetShaderRecord(shader);
  if (!d || !r || r->pDevice != d) return;
  // The device would otherwise keep pointing at a record that is about to go with its slot.
  if (d->pCurrentShader == r) d->pCurrentShader = nullptr;
  EmptyShader(r);
  g_ShaderRecordTable.Unregister(shader);
}

void KSReleaseDeviceEffects(int deviceIndex) {
  KSDeviceRecord* d = KSGetDeviceRecord(deviceIndex);
  if (!d) return;
  // Runs downwards so that removing an entry cannot affect the indices still to be visited.
  for (int i = g_EffectRecordTable.GetCount() - 1; i >= 0; --i) {
    KSEffectRecord* r = KSGetEffectRecord(i);
    if (!r || r->pDevice != d) continue;
    EmptyEffect(r);
    g_EffectRecordTable.Unregister(i);
  }
}

void KSSetTechniquePassCount(int effect, int technique, int passCount) {
  KSEffectRecord* r = KSGetEffectRecord(effect);
  if (!r || technique < 0 || technique >= r->TechniqueCount || !r->ppTechniques[technique]) return;
  r->ppTechniques[technique]->PassCount = passCount;
}

void KSSetEffectParameterWord(int effect, int parameter, int value) {
  KSEffectRecord* r = KSGetEffectRecord(effect);
  if (!r || parameter < 0 || parameter >= r->BindingCount || !r->pBindings) return;
  // Only the code changes; category, stage and handle stay as parsed. For a Data binding, count 4
  // at index 12 is stored as 4 x 10000 + 12 = 40012.
  r->pBindings[parameter].Code = value;
}

// Direct3D 9 refuses a reset while default-pool resources are still held, and OnLostDevice makes
// each effect let go of its own. Shader records need no such step, because vertex shaders, pixel
// shaders and declarations survive a reset.
void KSLoseEffects(KSDeviceRecord* d) {
  for (int i = 0; i < g_EffectRecordTable.GetCount(); ++i)
    if (KSEffectRecord* r = KSGetEffectRecord(i); r && r->pDevice == d && r->pEffect) r->pEffect->OnLostDevice();
}

void KSRestoreEffects(KSDeviceRecord* d) {
  for (int i = 0; i < g_EffectRecordTable.GetCount(); ++i)
    if (KSEffectRecord* r = KSGetEffectRecord(i); r && r->pDevice == d && r->pEffect) r->pEffect->OnResetDevice();
}
