// Shader and effect parameter binding, and drawing a buffer entry through a shader record or an
// effect. The render passes hand the current matrices, scene, material record and camera to the
// uploaders, which walk the record's bindings (ks_shader_description.h) and send each bound
// engine value: through the D3DX effect by parameter handle, into consecutive registers of an
// assembly program, or through an HLSL program's constant table (or straight into register n
// for a parameter named "#n"). Any source may be null: a binding whose value is missing is
// skipped; in an assembly program it still moves the register counter by its size (4 for a
// matrix, count for Data, 1 otherwise), and components an upload does not use are 0.
// Main thread only.
#pragma once

#include "engine/render/ks_shader_record.h"

class Ks3DScene;
class KsCamera;
class KsCharacter;
class KsMaterial;
class KsShader;
struct KSMaterialRecord;
struct KSBufferEntry;

// Matrices are 4 x 4 floats (row vectors); technique must be a valid technique index.
void KSSetEffectParameters(KSDeviceRecord* record, KSEffectRecord* effect, const float* worldViewProjection,
                           const float* worldView, const float* view, const float* projection, const float* world,
                           Ks3DScene* scene, KSMaterialRecord* materialRecord, int technique,
                           KsCharacter* skinCharacter, float opacity, KsCamera* camera);
void KSSetShaderConstants(KSDeviceRecord* record, KSShaderRecord* shader, const float* worldViewProjection,
                          const float* worldView, const float* projection, const float* world, const float* view,
                          Ks3DScene* scene, KSMaterialRecord* materialRecord);

// The effect record a material's shader draws with (an effect shader whose D3DX effect is made),
// and the vertex/pixel shader record of a shader pair; null otherwise.
KSEffectRecord* KSEffectRecordOf(const KsShader* shader);
KSShaderRecord* KSShaderRecordOf(const KsShader* shader);

// Makes the shader record the device's current one (declaration, vertex and pixel shader) unless
// it already is; clears the FVF cache, which the declaration replaced.
void KSUseShaderRecord(KSDeviceRecord* record, KSShaderRecord* shader);

// Binds technique t's textures from the material for pass p (frames "p" and "p1" follow p).
void KSBindTechniqueTextures(KSDeviceRecord* record, KSEffectRecord* effect, int technique, KsMaterial* material,
                             int pass);
// What a pass sets before KSDrawEntryWithEffect draws entries with an effect: shaders to none,
// the effect's declaration, the technique. 0 when the technique index is out of range (nothing
// is to be drawn), else 1.
int KSPrepareEffect(KSDeviceRecord* record, KSEffectRecord* effect, int technique);
// One entry through the technique, parameters already set: the technique's once-bound textures,
// Begin (the technique keeps the count it reports unless a count of 1 or more was set), every
// pass with its per-pass textures and the pass-index parameter, CommitChanges, draw, EndPass;
// End; the FVF cache cleared.
void KSDrawEntryWithEffect(KSDeviceRecord* record, KSEffectRecord* effect, int technique, KsMaterial* material,
                           const KSBufferEntry* entry);
