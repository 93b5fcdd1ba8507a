// Stand-in for the engine's object handle: the facial animation sets a face object's texture
// frame through it. The engine's handle classes replace it.
#pragma once

#include "game/shell/standins/standin_log.h"
#include "platform/win32/win_types.h"

class KsObjectHandle {
 public:
  explicit KsObjectHandle(DWORD id) : m_dwID(id) {}
  void PlayTextureAnimation(int, int) { LogStandInMade("KsObjectHandle::PlayTextureAnimation"); }
  DWORD m_dwID;
};
