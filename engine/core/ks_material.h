// KsMaterial: how a piece of geometry is lit and textured. Materials are named by their plain
// index in g_MaterialIDTable (-1 none); the world creates them (KsWorld::CreateMaterial) and
// deletes them when their use count falls below 1 or the world goes. Each material mirrors its
// colours in a back-end material record (ks_material_record.h) and holds texture frames x
// stage slots of shared texture records (ks_stage_texture.h): loading, making, sharing and
// releasing those is in ks_material_texture.cpp, stage states and animation in
// ks_material_stage.cpp.
//
// Texture records are shared by folder and name (without case) through the world's texture
// list, which holds every frame made by CreateTextureFrames; cloned frames are not listed, so
// no search finds a record through a clone. Every slot holds one reference of its record; the
// record and its back-end texture go when the count falls below 1. Main thread only.
#pragma once

#include "engine/core/ks_id.h"
#include "engine/core/ks_stage_texture.h"
#include "platform/d3d9/d3dx9.h"

class KsWorld;
class KsShader;
class KsViewport;

constexpr int KS_MATERIAL_STAGES = 8;
// Texture frame files are numbered with at most four digits ("%s%04d"), so no material has
// more frames than this; larger counts from files are refused before anything is allocated.
constexpr int KS_MAX_TEXTURE_FRAMES = 10000;

// Coordinate scroll of one stage, per update.
struct KsUVScroll {
  int Active;
  int Stage;
  float StepU, StepV;
};

// A piece rectangle of KSSplitMaterial.
struct KsRect {
  int x, y, width, height;
};

class KsMaterial {
 public:
  explicit KsMaterial(KsWorld* world);
  // Releases everything the material holds (only with a world): viewport target slots, the
  // back-end record, scroll, shader, effect values, name, then every frame.
  ~KsMaterial();
  KsMaterial(const KsMaterial&) = delete;
  KsMaterial& operator=(const KsMaterial&) = delete;

  // Colours and power; each setter updates the back-end record and returns its result.
  int SetAmbient(const float* rgb);
  int SetDiffuse(const float* rgb);
  int SetSpecular(const float* rgb);
  int SetEmissive(const float* rgb);
  int SetPower(float power);
  const float* GetAmbient() const { return m_Ambient; }
  const float* GetDiffuse() const { return m_Diffuse; }
  const float* GetSpecular() const { return m_Specular; }
  const float* GetEmissive() const { return m_Emissive; }
  float GetPower() const { return m_fPower; }
  void SetOpacity(float opacity) { m_fOpacity = opacity; }
  float GetOpacity() const { return m_fOpacity; }
  // A two-sided material doubles every face the mesh builders give it.
  void SetTwoSided(int flag) { m_bTwoSided = flag; }
  int IsTwoSided() const { return m_bTwoSided; }
  void SetSpare(DWORD value) { m_Spare = value; }
  DWORD GetSpare() const { return m_Spare; }

  // An empty text keeps the old name; otherwise a copy from the Name heap.
  void SetName(const char* name);
  const char* GetName() const { return m_pName; }

  // Effect values read by shaders; reads out of range give 0.0 or null.
  int ReserveEffectData(int n);
  void SetEffectData(int index, float value);
  float GetEffectData(int index) const;
  float* GetEffectDataPointer(int index) const;
  int GetEffectDataCount() const { return m_nEffectCount; }

  // A new material of the same world sharing this one's texture records and shader (one
  // more reference each); its index. Name, matrices, scroll, digits and flag are not copied.
  int Clone();

  int* GetSlotField() { return &m_nIndex; }
  int GetIndex() const { return m_nIndex; }
  KsWorld* GetWorld() const { return m_pWorld; }
  void SetDeviceIndex(int index) { m_nDeviceIndex = index; }
  int GetDeviceIndex() const { return m_nDeviceIndex; }
  void AddReference() { ++m_nRefCount; }
  int GetReferenceCount() const { return m_nRefCount; }
  void SetReferenceCount(int n) { m_nRefCount = n; }
  int HasTexture() const { return m_bHasTexture; }
  void SetTextureFlag(int flag) { m_bHasTexture = flag; }
  int GetFrameDigits() const { return m_nFrameDigits; }
  void SetFrameDigits(int digits) { m_nFrameDigits = digits; }
  int GetFrameCount() const { return m_nFrameCount; }
  KsShader* GetShader() const { return m_pShader; }

  // Shaders (ks_material_shader.cpp). Attaching takes one reference of the new shader and gives
  // back one of the old (which is not deleted then); ReleaseShader deletes the shader, with its
  // back-end record, once no material holds it. Built-in pairs and description files are
  // shared by name within the world, built-in effects never; a shader whose back-end record
  // cannot be made is deleted and the material draws fixed function.
  void SetBuiltinShader(int kind);
  void LoadShader(const char* path);
  // The new shader's ID, or 0 (the material is then left without a shader).
  KsID SetBuiltinEffect(int kind, const char* technique);
  KsID SetShaderByName(const char* file, const char* technique);
  // The previously attached shader's ID, or 0; an ID of no shader detaches.
  KsID SetShader(KsID shader);
  KsID GetShaderID() const;
  void ReleaseShader();
  // When the attached shader is an effect, its parameter's word (KSSetEffectParameterWord);
  // nothing for a shader pair or no shader.
  void SetEffectParameterWord(int parameter, int value);
  void SetDrawFlag(int flag) { m_bDraw = flag; }
  int GetDrawFlag() const { return m_bDraw; }
  KsViewport* GetRenderViewport() const { return m_pRenderViewport; }
  void SetRenderViewport(KsViewport* viewport) { m_pRenderViewport = viewport; }
  // Slots of frame 0; 0 without frames, texture flag or frame 0.
  int GetStageCount() const;

  // Texture frames and slots (ks_material_texture.cpp). Slot operations make one frame of one
  // stage when there are none, refuse a frame out of range, a missing frame or a negative
  // stage, grow the frame to stage + 1 slots and release the record already in the slot.
  // CreateTextureFrames refuses (makes nothing, logs) more than KS_MAX_TEXTURE_FRAMES frames
  // or more than KS_MATERIAL_STAGES stages per frame.
  void CreateTextureFrames(int frames, int stagesPerFrame);
  // "NULL" in any case gives -1 and changes nothing; else the record's device index, or -1
  // when no file was found or loaded (the slot stays empty and the stage count as it was).
  int LoadTexture(int frame, int stage, const char* name, int colorKeyed, BYTE r, BYTE g, BYTE b, int mipLevels,
                  int alpha, int type, const char* alphaMapName, int unused = 1);
  int CreateTextureFromPixels(int frame, int stage, int width, int height, const char* name, const void* pixels,
                              int pixelFormat, int alpha, int colorKeyed, BYTE r, BYTE g, BYTE b);
  int CreateRenderTarget(int frame, int stage, int width, int height, const char* name, int kind, int alpha,
                         int type, int renderTarget, int depth);
  int CopyTexturePiece(int frame, int stage, const char* name, int sourceMaterial, int sourceFrame,
                       int sourceStage, const KsRect& rect);
  // Takes the world's record of that device index into the slot; the previous record's device
  // index (-1 for an empty slot), -1 when none has that index (the slot is then cleared).
  int ShareTexture(int frame, int stage, int deviceIndex);
  int ReleaseTexture(int frame, int stage);
  void DeleteFrame(int frame);
  KsTextureFrame* GetFrame(int i) const;
  // frame -1 is the current frame.
  KsStageTexture* GetTexture(int frame, int stage) const;
  int GetTextureSize(int frame, int stage, int* width, int* height) const;
  // A bare name goes into the world's texture path; a name without extension gets the
  // format's (0 bmp, 1 jpg, 2 tga, 3 png, 4 dds, 5 hdr).
  void SaveTexture(const char* path, int frame, int stage, int format);
  void* LockTexture(int frame, int stage, int* pitch);
  void UnlockTexture(int frame, int stage);
  // Refills every texel through the callback (a cube texture through the 3D one).
  void FillTexture(int frame, int stage, LPD3DXFILL2D callback, LPD3DXFILL3D cubeCallback = nullptr);
  void ReleaseDeviceTextures();

  // Drawing into a render-target texture of (frame, stage) (ks_material_render.cpp; IDs are
  // KsIDs). Each does
  // nothing unless the slot holds a render target of the needed type (2D, or cube for the cube
  // map) and the IDs resolve.
  void RenderToTexture(int frame, int stage, DWORD camera, DWORD viewport, int clearColor);
  // The one object (a post-effect quad) through the viewport's effect pass.
  void RenderEffectsToTexture(int frame, int stage, DWORD object, DWORD viewport);
  // The six faces around the point (null: the origin) through one work viewport and camera.
  void RenderCubeMap(int frame, int stage, const float* position, DWORD scene);
  int HasCubeRenderTarget() const;

  // Stage states (ks_material_stage.cpp).
  void SetFilter(int stage, int code);
  int GetFilter(int stage) const;
  void SetAddressMode(int stage, int code);
  int GetAddressMode(int stage) const;
  void UpdateStageStates();
  void SetColorOperation(int frame, int stage, int op, int arg1, int arg2, int texCoordSet);
  void SetAlphaOperation(int frame, int stage, int op, int arg1, int arg2);
  void SetMapKind(int frame, int stage, int kind, float param1, float param2);
  int GetMapKind(int frame, int stage) const;
  // Modes: 0 replace, 1 before the current transform, 2 after it.
  void TranslateUV(int stage, float u, float v, int mode);
  void RotateUV(int stage, float degrees, int mode);
  void ScaleUV(int stage, float su, float sv, int mode);
  const float* GetUVMatrix(int stage) const;
  void SetUVScroll(int stage, const float* steps);
  const KsUVScroll* GetUVScroll() const { return m_pScroll; }
  void ApplyUVScroll();
  void SetFrameSpeed(float speed) { m_fFrameSpeed = speed; }
  float GetFrameSpeed() const { return m_fFrameSpeed; }
  float GetFramePosition() const { return m_fFramePosition; }
  void SetFramePosition(float position) { m_fFramePosition = position; }
  // Modes 0 set, 1 once, 2 loop; 1 while the animation goes on, 0 when it ended or refused.
  int NextFrame(int ticks, int mode);
  KsTextureFrame* GetCurrentFrame() const;

  // The texture search of LoadTexture: the name's folder, else the world's extra path and
  // texture path, candidates "dds" then "tga"; with the small-texture switch "s_" + name first.
  // A record known under the found folder and name is shared (one more reference); when no
  // file is found, a record known under the name is shared. A new record gets the default
  // blending of the stage. Null when nothing was found or the back end failed.
  KsStageTexture* FindOrLoadTexture(const char* name, int colorKeyed, BYTE r, BYTE g, BYTE b, int mipLevels,
                                    int alpha, int type, const char* alphaMapName, int stage);

 private:
  // The slot (frame, stage) ready for a new record, or null when refused.
  KsStageTexture** PrepareSlot(int frame, int stage);
  KsStageTexture** SlotOf(int frame, int stage) const;
  void UpdateTextureFlag();
  int UpdateRecord();
  void DropShader();
  void AttachShader(KsShader* shader);

  int m_nIndex = -1;
  KsWorld* m_pWorld;
  int m_nRefCount = 0;
  int m_nDeviceIndex = -1;
  float m_Ambient[3] = {0.3f, 0.3f, 0.3f};
  float m_Diffuse[3] = {0.7f, 0.7f, 0.7f};
  float m_Specular[3] = {0, 0, 0};
  float m_Emissive[3] = {0, 0, 0};
  float m_fPower = 20.0f;
  float m_fOpacity = 1.0f;  // the world's creation always sets it
  int m_nEffectCount = 0;
  float* m_pEffectValues = nullptr;
  int m_nFrameDigits = 1;
  int m_bHasTexture = 0;
  int m_Filter[KS_MATERIAL_STAGES];
  int m_Address[KS_MATERIAL_STAGES];
  DWORD m_Spare = 0;
  int m_bTwoSided = 0;
  int m_nFrameCount = 0;
  float m_fFramePosition = -1.0f;
  float m_fFrameSpeed = 1.0f;
  KsTextureFrame** m_ppFrames = nullptr;
  KsShader* m_pShader = nullptr;
  int m_bDraw = 1;
  float m_UVMatrix[KS_MATERIAL_STAGES][12];
  KsUVScroll* m_pScroll = nullptr;
  char* m_pName = nullptr;
  KsViewport* m_pRenderViewport = nullptr;
};

// Takes the shader out of the world's list and the registry, releases its back-end record and
// deletes it (a material's last release, and the world's shutdown).
void KSDeleteWorldShader(KsWorld* world, KsShader* shader);

// Material table operations (the table itself is g_MaterialIDTable).
int KSGetMaterialIndex(const KsMaterial* material);
// Clears the material's slot; the table is freed once no slot is used.
void KSUnregisterMaterial(KsMaterial* material);
// The back-end record index of the material at that index, 0 when there is none.
int KSGetMaterialDeviceIndex(int index);

// The first record of the world's texture list with that name (without case) and, when the
// directory is not empty, that directory; null when none.
KsStageTexture* KSFindTextureByName(KsWorld* world, const char* directory, const char* name);
KsStageTexture* KSFindTextureByDeviceIndex(KsWorld* world, int deviceIndex);
// Splits a material whose size is not a power of two into pieces of power-of-two sizes from
// largestPiece down to smallestPiece (512 and 16 when not powers of two); at most 63 columns
// and rows, so the outputs must hold 63 x 63 entries. The number of pieces, 0 when nothing was
// split; with one piece the output material is the material itself.
int KSSplitMaterial(int material, int* outMaterials, KsRect* outRects, int largestPiece, int smallestPiece);

// Keywords of the model files.
int KSParseFilterKeyword(const char* word);
int KSParseAddressKeyword(const char* word);

// The small-texture switch (the game's "TexSize="): 1 prefers files named "s_" + name.
void KSSetSmallTextures(int flag);
int KSGetSmallTextures();
