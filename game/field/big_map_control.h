// The world map (g_pBigMapControl): BigMapControl owns the world map object BigMap, a map of
// kind 1 over the map link table, whose only answer in this game is the name of the world-map
// point that stands for a small map (the map view's hover names ask for it). Made by the
// shell's create-all list, released by its release-all list; the surface-restore pass calls
// Restore. There is no world-map screen.
#pragma once

#include "game/field/map_class.h"

class BigMap : public MapBaseClass {
 public:
  explicit BigMap(MapLinkTable* pLinkTable) : MapBaseClass(1), m_pLinkTable(pLinkTable) {}
  // The name of the first world-map point whose small map is the id; null without one or
  // while the world-map link table is not loaded.
  const char* GetSmallMapPointName(int nSmallMapId) const;
  MapLinkTable* GetLinkTable() const { return m_pLinkTable; }

 private:
  MapLinkTable* m_pLinkTable;
};

class BigMapControl {
 public:
  // Makes the world map over g_pMapLink; "Init BigMap Class error" when it cannot be made.
  BigMapControl();
  ~BigMapControl();
  BigMapControl(const BigMapControl&) = delete;
  BigMapControl& operator=(const BigMapControl&) = delete;

  void CreateBigMap();
  const char* GetSmallMapPointName(int nSmallMapId) const;
  // After the window is re-activated: the world map is to be drawn again.
  void Restore() { m_bRedraw = 1; }
  // The walking men's end-of-walk call on the world map; nothing happens.
  void OnWalkEnd() {}
  int GetRedrawFlag() const { return m_bRedraw; }
  void ClearRedrawFlag() { m_bRedraw = 0; }
  BigMap* GetBigMap() const { return m_pBigMap; }

 private:
  BigMap* m_pBigMap = nullptr;
  int m_bRedraw = 0;
};

extern BigMapControl* g_pBigMapControl;
