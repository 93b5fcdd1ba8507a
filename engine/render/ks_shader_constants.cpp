// Uploading bound engine values to effects and shader programs, and drawing through them.
#include "engine/render/ks_shader_constants.h"

#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_light.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_pass_steps.h"
#include "engine/render/ks_scene_pass.h"

namespace {

// Resolves the bindings of an effect or a shader program into values and sends them to the device.
// The public setters pack the pass's inputs into Sources, Build turns one binding into a Value,
// and the upload then goes by effect handle, constant table, named register or running register
// count. The remaining functions make programs and techniques current and draw one buffer entry
// through each pass of an effect. For effects the order is prepare, set parameters, draw, because
// the drawing step uses the technique index unchecked.
constexpr int kMaxBones = 16;

// What the pass hands in.
struct Sources {
  // The pointers are borrowed, and those other than Device may be null. The builders test them
  // before use, and a missing source ends as a Value of kind None.
  KSDeviceRecord* Device;
  const float* WorldViewProjection;
  const float* WorldView;
  const float* View;
  const float* Projection;
  const float* World;
  Ks3DScene* Scene;
  KSMaterialRecord* Material;
  // Used for effects only. Programs are handed 1 and take the alpha of the material colour itself.
  float Opacity;
  KsCamera* Camera;  // effects fall back to it when no camera has the binding's name
  // Switches the builders where effects and programs differ: light intensity, the camera fallback,
  // the alpha of material colours, the combined view and projection matrix and the range test for
  // data.
  bool Effect;
};

// One value ready to upload; unused components stay 0.
struct Value {
  // None is what a missing source or an unknown code leaves behind. Effects and HLSL programs then
  // skip the binding, while assembly programs still count its registers.
  enum Kind { None, Matrix, Vector, Float, Int, Data } Kind = None;
  float F[16] = {};
  int I = 0;
  std::vector<float> Floats;  // Data: count values, zero past the material's table
};

// Each copy is 64 bytes, 16 floats. On false nothing has been written to out, so the caller must
// not use it as a matrix.
bool BuildMatrix(int code, const Sources& s, float* out) {
  switch (code) {
    case KS_CODE_LOCAL_TO_SCREEN: if (!s.WorldViewProjection) return false; std::memcpy(out, s.WorldViewProjection, 64); return true;
    case KS_CODE_LOCAL_TO_VIEW: if (!s.WorldView) return false; std::memcpy(out, s.WorldView, 64); return true;
    case KS_CODE_VIEW_TO_SCREEN:
      // Only effects get this product. For a program the code has no value, and the assembly
      // upload then sends an identity matrix in its place.
      if (!s.Effect || !s.View || !s.Projection) return false;
      KSMatrix4x4MultiplyFull(out, s.View, s.Projection);
      return true;
    case KS_CODE_PROJECTION: if (!s.Projection) return false; std::memcpy(out, s.Projection, 64); return true;
    case KS_CODE_WORLD: if (!s.World) return false; std::memcpy(out, s.World, 64); return true;
    case KS_CODE_WORLD_INVERSE: if (!s.World) return false; KSMatrixToViewMatrix(s.World, out); return true;
    case KS_CODE_VIEW: if (!s.View) return false; std::memcpy(out, s.View, 64); return true;
    default: return false;
  }
}

void SetVector(Value& v, const float* xyz, float w) {
  v.Kind = Value::Vector;
  v.F[0] = xyz[0], v.F[1] = xyz[1], v.F[2] = xyz[2], v.F[3] = w;
}

void SetSingle(Value& v, float f) {
  v.Kind = Value::Float;
  v.F[0] = f;
}

void BuildLight(const KSConstantBinding& b, const Sources& s, Value& v) {
  if (!s.Scene) return;
  // The name decides first. The ambient colour and the light count belong to the scene as a whole,
  // so they are given only when no light has the binding's name; other codes then yield nothing.
  KsLight* light = s.Scene->FindLightByName(b.EngineName);
  if (!light) {
    if (b.Code == KS_CODE_LIGHT_AMBIENT) {
      SetVector(v, s.Scene->GetAmbientLight(), 1.0f);
    } else if (b.Code == KS_CODE_LIGHT_NUMBER) {
      v.Kind = Value::Int;
      v.I = s.Device->LightsInUse;
    }
    return;
  }
  float xyz[3];
  switch (b.Code) {
    case KS_CODE_LIGHT_POSITION: light->GetWorldPosition(xyz); SetVector(v, xyz, 1.0f); break;
    case KS_CODE_LIGHT_DIRECTION: light->GetWorldDirection(xyz, nullptr); SetVector(v, xyz, 1.0f); break;
    case KS_CODE_LIGHT_COLOR: {
      light->GetColor(&xyz[0], &xyz[1], &xyz[2]);
      const float k = s.Effect ? light->GetIntensity() : 1.0f;  // programs take the plain colour
      for (float& c : xyz) c *= k;
      SetVector(v, xyz, 1.0f);
      break;
    }
    default: break;
  }
}

void BuildCamera(const KSConstantBinding& b, const Sources& s, Value& v) {
  if (!s.Scene) return;
  KsCamera* camera = s.Scene->FindCameraByName(b.EngineName);
  if (!camera && s.Effect) camera = s.Camera;
  // A program ends here when the name finds no camera, an effect only when the pass handed in none
  // either. The parameter then keeps its earlier value.
  if (!camera) return;
  float xyz[3];
  float view[16];
  switch (b.Code) {
    case KS_CODE_CAMERA_POSITION: camera->GetWorldPosition(xyz); SetVector(v, xyz, 1.0f); break;
    case KS_CODE_CAMERA_DIRECTION: camera->GetWorldDirection(xyz, nullptr); SetVector(v, xyz, 1.0f); break;
    case KS_CODE_CAMERA_VIEW: v.Kind = Value::Matrix; camera->GetViewMatrix(v.F); break;
    case KS_CODE_CAMERA_PROJECTION: v.Kind = Value::Matrix; std::memcpy(v.F, camera->GetProjectionMatrix(), 64); break;
    case KS_CODE_CAMERA_VIEW_TO_SCREEN:
      v.Kind = Value::Matrix;
      camera->GetViewMatrix(view);
      // The view matrix goes through its own buffer so that the product is not written over one of
      // its inputs.
      KSMatrix4x4MultiplyFull(v.F, view, camera->GetProjectionMatrix());
      break;
    case KS_CODE_CAMERA_NEAR: SetSingle(v, camera->GetNearPlane()); break;
    case KS_CODE_CAMERA_FAR: SetSingle(v, camera->GetFarPlane()); break;
    default: break;
  }
}

// The scene passes hand in the default record for a material without one, so colours usually exist
// even then. Power and opacity return directly as single values, while the colour codes share the
// lines at the end.
void BuildMaterial(const KSConstantBinding& b, const Sources& s, Value& v) {
  const KSMaterialRecord* m = s.Material;
  if (!m) return;
  const D3DCOLORVALUE* colour = nullptr;
  switch (b.Code) {
    case KS_CODE_MATERIAL_AMBIENT: colour = &m->Block.Ambient; break;
    case KS_CODE_MATERIAL_DIFFUSE: colour = &m->Block.Diffuse; break;
    case KS_CODE_MATERIAL_SPECULAR: colour = &m->Block.Specular; break;
    case KS_CODE_MATERIAL_EMISSIVE: colour = &m->Block.Emissive; break;
    case KS_CODE_MATERIAL_POWER: SetSingle(v, m->Block.Power); return;
    case KS_CODE_MATERIAL_OPAQUE: SetSingle(v, m->Opacity); return;
    default: return;
  }
  const float rgb[3] = {colour->r, colour->g, colour->b};
  SetVector(v, rgb, s.Effect ? s.Opacity : colour->a);  // effects take the pass's opacity
}

void BuildData(int code, const Sources& s, Value& v) {
  if (!s.Material || !s.Material->pMaterial || code < KS_CODE_DATA_STEP) return;
  const KsMaterial* material = s.Material->pMaterial;
  // One code packs the number of values and the first index. If the step were 1000, code 4010
  // would mean four values starting at index 10.
  const int count = code / KS_CODE_DATA_STEP, index = code % KS_CODE_DATA_STEP;
  // An effect skips a binding that starts past the table and keeps its old value. A program gets
  // zeros instead, so its registers are still written.
  if (s.Effect && index >= material->GetEffectDataCount()) return;
  v.Kind = Value::Data;
  v.Floats.assign(static_cast<size_t>(count), 0.0f);
  // Values past the material's table read as 0 (never past its end).
  for (int i = 0; i < count && index + i < material->GetEffectDataCount(); ++i)
    v.Floats[static_cast<size_t>(i)] = material->GetEffectData(index + i);
}

// Data is recognised by the size of the code before the category is looked at. RegisterSize tests
// in the same order, and the two must agree or the registers of an assembly program would shift.
Value Build(const KSConstantBinding& b, const Sources& s) {
  Value v;
  if (b.Code >= KS_CODE_DATA_STEP) {
    BuildData(b.Code, s, v);
    return v;
  }
  switch (b.Category) {
    case KS_BIND_MATRIX:
      if (BuildMatrix(b.Code, s, v.F)) v.Kind = Value::Matrix;
      break;
    case KS_BIND_LIGHT: BuildLight(b, s, v); break;
    case KS_BIND_CAMERA: BuildCamera(b, s, v); break;
    case KS_BIND_MATERIAL: BuildMaterial(b, s, v); break;
    default: break;
  }
  return v;
}

bool ListsTechnique(const KSConstantBinding& b, int technique) {
  // A binding without a list applies to every technique.
  if (b.TechniqueCount <= 0) return true;
  for (int i = 0; i < b.TechniqueCount; ++i)
    if (b.pTechniques[i] == technique) return true;
  return false;
}

// Both D3DX types are plain runs of floats, 16 and 4 of them, so the arrays can be passed without
// a copy.
const D3DXMATRIX* AsD3DXMatrix(const float* m) { return reinterpret_cast<const D3DXMATRIX*>(m); }
const D3DXVECTOR4* AsVector(const float* v) { return reinterpret_cast<const D3DXVECTOR4*>(v); }

// The whole block of 16 matrices is sent each time, so no matrix of the previous character stays
// in the effect. A character with 3 bones sends 3 skin matrices and 13 identities if all its
// segments exist. Bones after the sixteenth are not sent.
void UploadBones(ID3DXEffect* e, const KSConstantBinding& b, KsCharacter* character) {
  float block[kMaxBones * 16];
  for (int i = 0; i < kMaxBones; ++i) KSMatrix4x4Identity(block + 16 * i);
  const int n = character->GetBoneCount() < kMaxBones ? character->GetBoneCount() : kMaxBones;
  for (int i = 0; i < n; ++i)
    if (const KsBoneSegment* bone = character->GetBoneSegment(i)) std::memcpy(block + 16 * i, bone->SkinMatrix, 64);
  e->SetFloatArray(b.Handle, block, kMaxBones * 16);
}

// Light codes of effects only: spherical harmonics and the probe texture.
void UploadLightExtra(KSDeviceRecord* d, ID3DXEffect* e, const KSConstantBinding& b, Ks3DScene* scene) {
  KsLight* light = scene ? scene->FindLightByName(b.EngineName) : nullptr;
  // Without the light nothing is set, and the parameter keeps what it held. The same goes for a
  // probe whose material or texture is missing.
  if (!light) return;
  if (b.Code == KS_CODE_LIGHT_SH) {
    e->SetFloatArray(b.Handle, light->GetLightingCoefficients(), 9);
  } else if (b.Code == KS_CODE_LIGHT_PROBE) {
    KsMaterial* material = KSGetMaterial(light->GetTextureMaterial());
    if (IDirect3DBaseTexture9* texture = material ? KSGetMaterialTexture(d, material, 0, 0) : nullptr)
      e->SetTexture(b.Handle, texture);
  }
}

// Registers a value takes in a program: 4 for a matrix, count for Data, 1 otherwise.
int RegisterSize(const KSConstantBinding& b) {
  // The size follows from the binding and not from the value built, so it is the same whether or
  // not the source was found.
  if (b.Code >= KS_CODE_DATA_STEP) return b.Code / KS_CODE_DATA_STEP;
  switch (b.Category) {
    case KS_BIND_MATRIX: return 4;
    case KS_BIND_LIGHT: case KS_BIND_CAMERA: case KS_BIND_MATERIAL: return 1;
    default: return 0;
  }
}

// The registers of a value for SetVertexShaderConstantF: matrices transposed, Data packed four
// to a register; the register count, 0 for no value.
int ToRegisters(const Value& v, std::vector<float>& out) {
  switch (v.Kind) {
    // The engine keeps the translation in elements 12 to 14, while the assembly matrix
    // instructions take a dot product with each register. Transposing moves the translation into
    // the w components, where those products expect it.
    case Value::Matrix: out.assign(16, 0.0f); KSMatrix4x4Transpose(v.F, out.data()); return 4;
    case Value::Vector: case Value::Float: out.assign(v.F, v.F + 4); return 1;
    case Value::Int: out.assign(4, 0.0f); out[0] = static_cast<float>(v.I); out[3] = 1.0f; return 1;
    case Value::Data: {
      // Rounds up to whole registers: five values give (5 + 3) / 4 = 2, and the three floats left
      // over stay 0.
      const int registers = (static_cast<int>(v.Floats.size()) + 3) / 4;
      out.assign(static_cast<size_t>(registers) * 4, 0.0f);
      std::copy(v.Floats.begin(), v.Floats.end(), out.begin());
      return registers;
    }
    default: return 0;
  }
}

void SetRegisters(IDirect3DDevice9* d, int stage, UINT start, const float* data, UINT count) {
  if (stage == KS_STAGE_VERTEX) d->SetVertexShaderConstantF(start, data, count);
  else d->SetPixelShaderConstantF(start, data, count);
}

// These bindings name no register. Each takes the next free one of its stage, and vertex and pixel
// programs count separately from 0. The order of the bindings therefore has to match the program:
// a vertex matrix followed by a light colour takes c0 to c3 and c4.
void UploadAssembly(KSDeviceRecord* d, KSShaderRecord* r, const Sources& s) {
  UINT counters[2] = {0, 0};
  std::vector<float> registers;
  for (int i = 0; i < r->BindingCount; ++i) {
    const KSConstantBinding& b = r->pBindings[i];
    UINT& counter = counters[b.Stage == KS_STAGE_VERTEX ? 0 : 1];
    Value v = Build(b, s);
    if (b.Category == KS_BIND_MATRIX && v.Kind == Value::None) {  // a matrix without its source: identity
      v.Kind = Value::Matrix;
      KSMatrix4x4Identity(v.F);
    }
    if (v.Kind == Value::Int) {  // the light count as a float in x, w 1
      SetSingle(v, static_cast<float>(v.I));
      v.F[3] = 1.0f;
    }
    const int n = ToRegisters(v, registers);
    if (n > 0) SetRegisters(d->pDevice, b.Stage, counter, registers.data(), static_cast<UINT>(n));
    // The counter moves on even when nothing was sent, so a missing light leaves its own register
    // alone without shifting the ones after it.
    counter += static_cast<UINT>(RegisterSize(b));
  }
}

void UploadHLSL(KSDeviceRecord* d, KSShaderRecord* r, const Sources& s) {
  std::vector<float> registers;
  for (int i = 0; i < r->BindingCount; ++i) {
    const KSConstantBinding& b = r->pBindings[i];
    // A binding addresses its target in one of two ways: "#12" means register 12 directly,
    // anything else needs a handle into the stage's constant table.
    const bool byRegister = b.Parameter[0] == '#';
    if (!byRegister && !b.Handle) continue;
    const Value v = Build(b, s);
    // The constant keeps its last value here, even for a matrix, where the assembly upload would
    // send identity.
    if (v.Kind == Value::None) continue;
    if (byRegister) {
      const int start = std::atoi(b.Parameter + 1);
      if (start < 0) continue;
      // Direct3D 9 has a separate set of integer registers, so a light count bound to "#5" goes to
      // i5 and leaves c5 untouched.
      if (v.Kind == Value::Int) {
        const int n[4] = {v.I, 0, 0, 0};
        if (b.Stage == KS_STAGE_VERTEX) d->pDevice->SetVertexShaderConstantI(static_cast<UINT>(start), n, 1);
        else d->pDevice->SetPixelShaderConstantI(static_cast<UINT>(start), n, 1);
        continue;
      }
      const int count = ToRegisters(v, registers);
      SetRegisters(d->pDevice, b.Stage, static_cast<UINT>(start), registers.data(), static_cast<UINT>(count));
      continue;
    }
    ID3DXConstantTable* table = b.Stage == KS_STAGE_VERTEX ? r->pVertexConstants : r->pPixelConstants;
    if (!table) continue;
    IDirect3DDevice9* dev = d->pDevice;
    switch (v.Kind) {
      // The constant table arranges the matrix for the program's own layout, so it goes in
      // untransposed, unlike on the register path.
      case Value::Matrix: table->SetMatrix(dev, b.Handle, AsD3DXMatrix(v.F)); break;
      case Value::Vector: table->SetVector(dev, b.Handle, AsVector(v.F)); break;
      case Value::Float: table->SetFloat(dev, b.Handle, v.F[0]); break;
      case Value::Int: table->SetInt(dev, b.Handle, v.I); break;
      case Value::Data:
        table->SetValue(dev, b.Handle, v.Floats.data(), static_cast<UINT>(v.Floats.size() * sizeof(float)));
        break;
      default: break;
    }
  }
}

}  // namespace

// Walks all the bindings and skips those without a handle or not listed for this technique. Bones,
// the pass count and the extra light codes are dealt with before Build, because they do not fit
// into a single Value.
void KSSetEffectParameters(KSDeviceRecord* d, KSEffectRecord* r, const float* wvp, const float* wv, const float* view,
                           const float* projection, const float* world, Ks3DScene* scene,
                           KSMaterialRecord* materialRecord, int technique, KsCharacter* skin, float opacity,
                           KsCamera* camera) {
  if (!d || !r || !r->pEffect) return;
  ID3DXEffect* e = r->pEffect;
  const Sources s{d, wvp, wv, view, projection, world, scene, materialRecord, opacity, camera, true};
  for (int i = 0; i < r->BindingCount; ++i) {
    const KSConstantBinding& b = r->pBindings[i];
    if (!b.Handle || !ListsTechnique(b, technique)) continue;
    if (b.Category == KS_BIND_MATRIX && b.Code == KS_CODE_BONES) {
      if (skin) UploadBones(e, b, skin);
      continue;
    }
    if (b.Category == KS_BIND_PASS) {
      const KSTechniqueRecord* t = technique >= 0 && technique < r->TechniqueCount ? r->ppTechniques[technique] : nullptr;
      // A technique that does not exist leaves the parameter as it was.
      if (b.Code == KS_CODE_PASS_COUNT && t) e->SetFloat(b.Handle, static_cast<float>(t->PassCount));
      continue;
    }
    if (b.Category == KS_BIND_LIGHT && (b.Code == KS_CODE_LIGHT_SH || b.Code == KS_CODE_LIGHT_PROBE)) {
      UploadLightExtra(d, e, b, scene);
      continue;
    }
    const Value v = Build(b, s);
    switch (v.Kind) {
      case Value::Matrix: e->SetMatrix(b.Handle, AsD3DXMatrix(v.F)); break;
      case Value::Vector: e->SetVector(b.Handle, AsVector(v.F)); break;
      case Value::Float: e->SetFloat(b.Handle, v.F[0]); break;
      case Value::Int: e->SetInt(b.Handle, v.I); break;
      case Value::Data:
        e->SetValue(b.Handle, v.Floats.data(), static_cast<UINT>(v.Floats.size() * sizeof(float)));
        break;
      default: break;
    }
  }
}

// Constants belong to the device and not to the program, so they have to be sent again after
// another program has written the same registers. The opacity and camera given here are not read
// for programs.
void KSSetShaderConstants(KSDeviceRecord* d, KSShaderRecord* r, const float* wvp, const float* wv,
                          const float* projection, const float* world, const float* view, Ks3DScene* scene,
                          KSMaterialRecord* materialRecord) {
  if (!d || !r) return;
  const Sources s{d, wvp, wv, view, projection, world, scene, materialRecord, 1.0f, nullptr, false};
  if (r->Kind == KS_SHADER_HLSL) UploadHLSL(d, r, s);
  else UploadAssembly(d, r, s);
}

// Effects and programs share one index field in the shader, so GetEffect decides which table the
// index is looked up in. A record that holds no effect counts as none.
KSEffectRecord* KSEffectRecordOf(const KsShader* shader) {
  KSEffectRecord* e = shader && shader->GetEffect() ? KSGetEffectRecord(shader->GetDeviceIndex()) : nullptr;
  return e && e->pEffect ? e : nullptr;
}

// Null for effect shaders, so a shader leads to an effect record or a shader record but not both.
KSShaderRecord* KSShaderRecordOf(const KsShader* shader) {
  return shader && !shader->GetEffect() ? KSGetShaderRecord(shader->GetDeviceIndex()) : nullptr;
}

// Sends nothing when the record is already current. Code that sets programs directly must also
// change pCurrentShader, or the next call here would leave the wrong program in place.
void KSUseShaderRecord(KSDeviceRecord* d, KSShaderRecord* r) {
  if (d->pCurrentShader != r) {
    d->pDevice->SetVertexDeclaration(r->pDeclaration);
    d->pDevice->SetVertexShader(r->pVertexShader);
    d->pDevice->SetPixelShader(r->pPixelShader);
    d->pCurrentShader = r;
  }
  // In Direct3D 9 a vertex declaration replaces the vertex format, so the cached format no longer
  // holds.
  d->FVF = 0;
}

void KSBindTechniqueTextures(KSDeviceRecord* d, KSEffectRecord* r, int technique, KsMaterial* material, int pass) {
  const KSTechniqueRecord* t = r->ppTechniques[technique];
  if (!t || !material) return;
  for (int i = 0; i < t->TextureCount; ++i) {
    int frame = t->pFrames[i];
    // In pass 2 the first marker gives frame 2 and the second frame 3. Other frame values are
    // passed on as they are.
    if (frame == KS_FRAME_PASS) frame = pass;
    if (frame == KS_FRAME_PASS_NEXT) frame = pass + 1;
    IDirect3DBaseTexture9* texture = KSGetMaterialTexture(d, material, frame, t->pStages[i]);
    // When the frame has no texture the parameter keeps the one it had.
    if (texture) r->pEffect->SetTexture(r->pEffect->GetParameterByName(nullptr, t->ppParameters[i]), texture);
  }
}

// The range and empty-slot tests are made here because the drawing functions index ppTechniques
// without them. On 0 the device is untouched and the effect must not be drawn.
int KSPrepareEffect(KSDeviceRecord* d, KSEffectRecord* r, int technique) {
  if (!r || !r->pEffect || technique < 0 || technique >= r->TechniqueCount || !r->ppTechniques[technique]) return 0;
  KSDropShaders(d);
  // The passes of a D3DX effect set programs and states but no vertex declaration, so it is sent
  // by hand.
  d->pDevice->SetVertexDeclaration(r->pDeclaration);
  r->pEffect->SetTechnique(r->ppTechniques[technique]->Handle);
  return 1;
}

void KSDrawEntryWithEffect(KSDeviceRecord* d, KSEffectRecord* r, int technique, KsMaterial* material,
                           const KSBufferEntry* entry) {
  KSTechniqueRecord* t = r->ppTechniques[technique];
  ID3DXEffect* e = r->pEffect;
  // Textures that are the same in all passes are set once before Begin; the others follow inside
  // each pass.
  if (!t->PerPassTextures) KSBindTechniqueTextures(d, r, technique, material, 0);
  UINT passes = 0;
  // With flags 0 the effect saves the device state here and restores it in End, so the states
  // cached in the device record still hold afterwards.
  e->Begin(&passes, 0);
  // A technique without a stored pass count takes the one reported by the effect and keeps it for
  // later draws. A count already above 0 is left alone.
  if (t->PassCount < 1) t->PassCount = static_cast<int>(passes);
  for (int p = 0; p < t->PassCount; ++p) {
    e->BeginPass(static_cast<UINT>(p));
    if (t->PerPassTextures) KSBindTechniqueTextures(d, r, technique, material, p);
    if (r->pPassIndexBinding && r->pPassIndexBinding->Handle)
      e->SetFloat(r->pPassIndexBinding->Handle, static_cast<float>(p));
    // Parameters changed after BeginPass reach the device only through this call. Without it the
    // draw would use the textures and pass index from before the changes.
    e->CommitChanges();
    KSDrawBufferEntry(d->pDevice, entry);
    e->EndPass();
  }
  e->End();
  // The entry was drawn with a declaration, so the next fixed-function entry must send its own
  // format.
  d->FVF = 0;
}
