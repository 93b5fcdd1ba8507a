// Facial data: how long each of the two frames of a character's face texture stays on screen,
// per expression, read from the ".BFB" file beside the character's model (tag "BFACIAL"), kept
// per character in a table of slots, and played each frame by switching the face object's
// texture frame. The field's characters, the battle's combatants and the menus' 3D views call
// it; the window's destruction releases everything.
//
// Slots: RegisterFacialData hands out the first free slot (the table starts at 128 slots and
// grows by 16); the same character gets its slot back; releasing the last one frees the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

constexpr int kFacialExpressionCount = 129;
constexpr int kFacialNameSize = 64;

// Times are in the units of the caller's time step.
struct FacialExpression {
  std::int32_t nFrame0Longest;
  std::int32_t nFrame0Shortest;
  std::int32_t nFrame1Longest;
  std::int32_t nFrame1Shortest;
  std::uint8_t reserved[32];
};
static_assert(sizeof(FacialExpression) == 48);

// The unit handed between the loader, the caller and the facial object.
struct FacialDataBlock {
  char szName[kFacialNameSize];  // the face object in the model
  FacialExpression records[kFacialExpressionCount];
};
static_assert(sizeof(FacialDataBlock) == 6256);

// The facial file: a 40-byte header {tag, kind, body size}, then the body: name, 50 (kind 0)
// or 129 (kind 1) records, 32 reserved bytes.
constexpr int kFacialKind0Records = 50;
constexpr std::int32_t kFacialKind0BodySize = 2496;
constexpr std::int32_t kFacialKind1BodySize = 6288;
constexpr std::size_t kFacialHeaderSize = 40;

// Why a facial file was refused.
enum class FacialFileError { kNone, kShortHeader, kWrongTag, kWrongBodySize };
// Checks a header and copies the body's name and records into the block (records past a kind-0
// file's 50 keep their contents; another kind copies nothing). The body is read within size:
// what is missing reads as zero.
FacialFileError ParseFacialFile(const BYTE* data, std::size_t size, FacialDataBlock* block);

// 1 read (the block filled), 0 for a missing file, a wrong tag or body size, a mode other than 1,
// a size other than the block's, or a path without a base name.
int LoadFacialData(const char* modelPath, FacialDataBlock* block, int size, int mode);
// Writes the facial file of the model (loose, not in the archives) in the kind 0 or 1 layout.
void SaveFacialData(const char* modelPath, const FacialDataBlock* block, int size, int mode, int kind);

class CFacialData {
 public:
  // One animation step: the texture frame shown, or -1 when none was.
  int Animate(float step);

  DWORD m_dwFlags = 0;           // bit 0: facial data given
  DWORD m_dwCharacterID = 0;
  int m_nExpression = 0;
  FacialDataBlock m_Data{};
  DWORD m_dwFaceObjectID = 0;    // 0: none
  float m_fTimer = 0.0f;
  int m_nSwitch = 1;
  int m_nLastExpression = 0;
  int m_nLookUp = 0;             // 1: search the face object at the next step

 private:
  int ShowFrame(int frame);
  // The face object of the block's name in the character: its bone, else its first skin, else
  // its first attachment of that name (without case); 0 when none has an animated texture.
  // Shows frame 0 on the one found.
  DWORD SearchFaceObject();
};

int RegisterFacialData(DWORD characterID);
int SetFacialData(int slot, const FacialDataBlock* block, int size, int mode);
void UpdateFacial(int slot, int expression, int value, float step);
void ReleaseFacialData(DWORD characterID);
void ReleaseAllFacialData();
CFacialData* GetFacialObject(int slot);
// The slot table's capacity and count (one past the highest slot handed out).
int GetFacialCapacity();
int GetFacialCount();
