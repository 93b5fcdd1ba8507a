// ManClass: the 556-byte save block and its route steps. The layout is a file format: every
// offset below binds. Pointers in the block (route array, target man) are written as 0 and
// never read back.

#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_mem_sys.h"
#include "game/data/data_table.h"
#include "game/data/man_class.h"

namespace {

constexpr std::size_t kManInfoOffset = 44;
constexpr std::size_t kRouteCountOffset = 112 + 8 * 4;
constexpr std::size_t k3DRecordOffset = 420;

class BlockWriter {
 public:
  explicit BlockWriter(BYTE* p) : m_p(p) {}
  void Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i) m_p[m_n++] = static_cast<BYTE>(static_cast<DWORD>(v) >> (8 * i));
  }
  void Ints(const int* p, int n) {
    for (int i = 0; i < n; ++i) Int(p[i]);
  }
  void Zeros(int nWords) {
    for (int i = 0; i < nWords; ++i) Int(0);
  }
  void Bytes(const void* p, std::size_t n) {
    std::memcpy(m_p + m_n, p, n);
    m_n += n;
  }
  std::size_t Size() const { return m_n; }

 private:
  BYTE* m_p;
  std::size_t m_n = 0;
};

class BlockReader {
 public:
  explicit BlockReader(const BYTE* p) : m_p(p) {}
  std::int32_t Int() {
    const std::int32_t v = ReadTableInt(m_p + m_n);
    m_n += 4;
    return v;
  }
  void Ints(int* p, int n) {
    for (int i = 0; i < n; ++i) p[i] = Int();
  }
  void Skip(std::size_t n) { m_n += n; }
  void Bytes(void* p, std::size_t n) {
    std::memcpy(p, m_p + m_n, n);
    m_n += n;
  }

 private:
  const BYTE* m_p;
  std::size_t m_n = 0;
};

}  // namespace

int ManClass::SaveFileData(SaveFileDataStruct* pSave) const {
  if (!pSave || !pSave->pFile) return 0;
  BYTE block[kManSaveBlockSize] = {};
  BlockWriter w(block);
  const int head[11] = {m_ShowFlag,   m_PosX,        m_PosY,         m_AreaFlag,    m_Width,       m_Height,
                        m_FrameWidth, m_FrameHeight, m_FrameOffsetX, m_FrameOffsetY, m_ScalePercent};
  w.Ints(head, 11);
  w.Bytes(&m_ManInfo, sizeof m_ManInfo);
  const int state[37] = {static_cast<int>(m_StatusFlag), static_cast<int>(m_MoveFlag), m_RunMode, m_WantDir, 0,
                         m_TargetX, m_TargetY, 0, m_RouteCount, m_RouteIndex, 0, 0, m_FrameTime,
                         static_cast<int>(m_LastTime), 0, m_Redraw, static_cast<int>(m_KindFlag),
                         static_cast<int>(m_ScheduleTime), m_ScheduleWait, m_ScheduleStep, m_PrevScheduleStep,
                         m_ScheduleIndex, m_SoundID, m_FleeFromX, m_FleeFromY, m_FleeFailCount, m_3DActionID,
                         m_EndAction};
  w.Ints(state, 37);
  w.Int(m_ExtraFlag);
  w.Int(m_CustomFrameTime);
  w.Int(m_CycleCount10);
  const int actions[5] = {m_EightDir, m_ActionKind, m_Dir, m_Action, m_SeqPos};
  w.Ints(actions, 5);
  w.Ints(m_StandAction, 8);
  w.Ints(m_WalkAction, 8);
  w.Ints(m_RunAction, 8);
  w.Zeros(5);
  w.Int(m_StepCount);
  w.Int(m_CycleCount2);
  w.Int(m_CommandContext);
  if (m_p3DRecord) {
    w.Int(m_p3DRecord->ValueA);
    w.Int(m_p3DRecord->ValueB);
    w.Bytes(m_p3DRecord->FileName, sizeof m_p3DRecord->FileName);
  }
  if (std::fwrite(block, 1, sizeof block, pSave->pFile) != sizeof block) return 0;
  AddSaveLength(pSave, kManSaveBlockSize);
  if (m_RouteCount <= 0) return 1;
  std::vector<std::int32_t> steps(static_cast<std::size_t>(m_RouteCount) * 2, 0);
  if (m_pRoute)
    for (int i = 0; i < m_RouteCount; ++i) {
      steps[2 * i] = m_pRoute[i].nSteps;
      steps[2 * i + 1] = m_pRoute[i].nDir;
    }
  if (!SaveWriteInts(pSave, steps.data(), steps.size())) return 0;
  AddSaveLength(pSave, static_cast<DWORD>(steps.size() * 4));
  return 1;
}

int ManClass::CheckFileData(SaveReadCursor* pCursor) {
  const std::size_t nLeft = SaveBytesLeft(pCursor);
  if (nLeft < static_cast<std::size_t>(kManSaveBlockSize)) return 0;
  // No man has a negative id; refusing one keeps -1 free to mean a refused block.
  if (ReadTableInt(pCursor->pPos + kManInfoOffset) < 0) return 0;
  const std::int32_t nRoute = ReadTableInt(pCursor->pPos + kRouteCountOffset);
  // The route count comes from the file: it must fit the bytes left before anything is made.
  if (nRoute < 0 || nRoute > 0x0FFFFFFF || static_cast<std::uint64_t>(nRoute) * sizeof(ManRouteStepStruct) > nLeft - kManSaveBlockSize)
    return 0;
  pCursor->pPos += kManSaveBlockSize + static_cast<std::size_t>(nRoute) * sizeof(ManRouteStepStruct);
  return 1;
}

int ManClass::LoadFileData(SaveReadCursor* pCursor) {
  SaveReadCursor check = *pCursor;
  if (!CheckFileData(&check)) return -1;
  BlockReader r(pCursor->pPos);
  int head[11];
  r.Ints(head, 11);
  int* const headFields[11] = {&m_ShowFlag,   &m_PosX,        &m_PosY,         &m_AreaFlag,     &m_Width,      &m_Height,
                               &m_FrameWidth, &m_FrameHeight, &m_FrameOffsetX, &m_FrameOffsetY, &m_ScalePercent};
  for (int i = 0; i < 11; ++i) *headFields[i] = head[i];
  r.Bytes(&m_ManInfo, sizeof m_ManInfo);
  m_ManInfo.Name[kManNameSize - 1] = '\0';  // the name stays a bounded text
  int s[37];
  r.Ints(s, 37);
  m_StatusFlag = static_cast<DWORD>(s[0]);
  m_MoveFlag = static_cast<DWORD>(s[1]);
  m_RunMode = s[2];
  m_WantDir = s[3];
  m_TargetX = s[5];
  m_TargetY = s[6];
  m_RouteCount = s[8];
  m_RouteIndex = s[9];
  m_FrameTime = s[12];
  m_LastTime = static_cast<DWORD>(s[13]);
  m_Redraw = s[15];
  m_KindFlag = static_cast<DWORD>(s[16]);
  m_ScheduleTime = static_cast<DWORD>(s[17]);
  m_ScheduleWait = s[18];
  m_ScheduleStep = s[19];
  m_PrevScheduleStep = s[20];
  m_ScheduleIndex = s[21];
  m_SoundID = s[22];
  m_FleeFromX = s[23];
  m_FleeFromY = s[24];
  m_FleeFailCount = s[25];
  m_3DActionID = s[26];
  m_EndAction = s[27];
  m_ExtraFlag = r.Int();
  m_CustomFrameTime = r.Int();
  m_CycleCount10 = r.Int();
  m_EightDir = r.Int();
  m_ActionKind = r.Int();
  m_Dir = r.Int();
  m_Action = r.Int();
  m_SeqPos = r.Int();
  r.Ints(m_StandAction, 8);
  r.Ints(m_WalkAction, 8);
  r.Ints(m_RunAction, 8);
  r.Skip(5 * 4);
  m_StepCount = r.Int();
  m_CycleCount2 = r.Int();
  m_CommandContext = r.Int();
  Man3DFileStruct* p3D = static_cast<Man3DFileStruct*>(AllocateMemory(1, sizeof(Man3DFileStruct), __FILE__, __LINE__));
  if (!p3D) ExitGame(__FILE__, __LINE__, "Load Game Man");
  p3D->ValueA = r.Int();
  p3D->ValueB = r.Int();
  r.Bytes(p3D->FileName, sizeof p3D->FileName);
  p3D->FileName[sizeof p3D->FileName - 1] = '\0';
  if (m_p3DRecord) FreeMemory(m_p3DRecord);
  m_p3DRecord = p3D;
  r.Skip(kManSaveBlockSize - k3DRecordOffset - sizeof(Man3DFileStruct));
  if (m_pRoute) KSMemFree(m_pRoute);
  m_pRoute = nullptr;
  if (m_RouteCount != 0) {
    m_pRoute = static_cast<ManRouteStepStruct*>(
        KSMemAlloc(m_RouteCount * static_cast<int>(sizeof(ManRouteStepStruct)), __FILE__, __LINE__));
    if (!m_pRoute) ExitGame(__FILE__, __LINE__, "Load Game Man");
    for (int i = 0; i < m_RouteCount; ++i) {
      m_pRoute[i].nSteps = r.Int();
      m_pRoute[i].nDir = r.Int();
    }
  }
  m_pTargetMan = nullptr;
  *pCursor = check;
  return m_ManInfo.ManID;
}
