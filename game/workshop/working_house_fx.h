// CWorkingHouseFx: the workshop scene's one looping effect ("Data\Fx\Scene_effect\working_house"),
// made with the scene load and deleted with its release; the scene update plays it a step at a
// time and restarts it at frame 0 whenever it ends. An effect that cannot be loaded leaves the
// workshop without one: update and release then do nothing.
#pragma once

#include "engine/core/ks_handle.h"

class KsFXExt;

constexpr char kWorkingHouseFxFile[] = "Data\\Fx\\Scene_effect\\working_house";

// The effect holder: its scene and the engine effect (tracked, owned).
struct WorkingHouseFxHolder {
  KsID dwSceneID = 0;
  KsFXExt* pFx = nullptr;
};

class CWorkingHouseFx {
 public:
  explicit CWorkingHouseFx(KsID dwSceneID);
  ~CWorkingHouseFx();
  CWorkingHouseFx(const CWorkingHouseFx&) = delete;
  CWorkingHouseFx& operator=(const CWorkingHouseFx&) = delete;

  void Update(float fStep);
  KsFXExt* GetFx() const { return m_pHolder ? m_pHolder->pFx : nullptr; }

 private:
  void Release();

  WorkingHouseFxHolder* m_pHolder = nullptr;
};
