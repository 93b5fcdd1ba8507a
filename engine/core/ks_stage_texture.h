// The material layer's texture record (a stage texture) and the texture frame that holds one
// record per stage. Records are shared by reference count between every slot of a world that
// uses the same file; the render back end's texture record (ks_texture_record.h) is named by
// the device index kept here. Plain data in the Static heap.
#pragma once

#include <type_traits>

constexpr int KS_TEXTURE_DIRECTORY_LENGTH = 120;
constexpr int KS_TEXTURE_NAME_LENGTH = 64;
constexpr int KS_TEXTURE_ALPHA_NAME_LENGTH = 40;

// Texture types.
enum KsTextureType {
  KS_TEXTURE_2D = 0,
  KS_TEXTURE_CUBE_CROSS = 1,  // a 3 x 2 cross image, a cube map on the device
  KS_TEXTURE_CUBE = 2,
};

struct KsStageTexture {
  int RefCount;                                 // slots pointing here; 1 when made
  char Directory[KS_TEXTURE_DIRECTORY_LENGTH];  // folder the file was found in; empty when made
  char Name[KS_TEXTURE_NAME_LENGTH];            // file name without folder and extension
  char AlphaMapName[KS_TEXTURE_ALPHA_NAME_LENGTH];
  int DeviceIndex;  // back-end texture record; negative when the back end failed
  int Width, Height;
  int MipLevels;
  int MapKind;     // 1 colour, 2 light, 3 specular, 4 environment, 5 bump, 6 mix, 7 custom
  int FormatWord;  // pixel format, render-target kind, or the source's word for a piece
  float MapParams[2];
  int Alpha;
  int Type;  // KsTextureType
  int ColorKeyed;
  int RenderTarget;
  unsigned char ColorKey[4];  // r, g, b, 255
  int TexCoordSet;
  int ColorOp, ColorArg1, ColorArg2;
  int AlphaOp, AlphaArg1, AlphaArg2;
  int Spare;
};
static_assert(std::is_trivially_copyable_v<KsStageTexture>);

// One animation frame: Stages slots, each a record or null.
struct KsListNode;

struct KsTextureFrame {
  int StageCount;
  KsStageTexture** ppStages;
  KsListNode* pListNode;  // its node in the world's texture frame list (null when not listed)
};
