// Material back-end records and the device's ambient light. Every engine material has one
// record (g_MaterialRecordTable) holding its colours as a Direct3D material block and as packed
// 0xAARRGGBB words; the material layer creates it with the material, updates it on every colour
// change and releases it with the material. Material binding writes the drawing alpha into the
// record and applies it. Each device also owns a default record for geometry without material.
#pragma once

#include "engine/render/ks_device_record.h"

class KsMaterial;

struct KSMaterialRecord {
  KsMaterial* pMaterial;
  DWORD Ambient, Diffuse, Specular, Emissive;  // packed
  int Power;                                   // truncated
  float Opacity;                               // 0..1
  int Alpha;                                   // 0..255, the drawing alpha
  D3DMATERIAL9 Block;                          // colour alphas equal Opacity
};

// A colour component as a packed byte: trunc(c x 255) kept to its low 8 bits.
DWORD KSPackComponent(float c);

// The new record's index, or -1 without a device record.
int KSCreateMaterialRecord(int deviceIndex, KsMaterial* material);
// Copies the material's colours and power into its record (alpha 0xFF in the packed colours,
// the block keeps the record's opacity). 1 when updated, 0 without device or record.
int KSUpdateMaterial(int deviceIndex, KsMaterial* material);
// Opacity and colour alphas from the record's drawing alpha.
void KSApplyMaterialOpacity(KSMaterialRecord* record);
void KSReleaseMaterialRecord(int deviceIndex, int recordIndex);
// Sends D3DRS_AMBIENT only when a channel moves by more than 0.001.
void KSSetAmbientLight(KSDeviceRecord* record, float red, float green, float blue);

// Device creation and release: the default material record and the start ambient light.
void KSCreateDefaultMaterialRecord(KSDeviceRecord* record, int deviceIndex);
void KSReleaseDefaultMaterialRecord(KSDeviceRecord* record, int deviceIndex);
