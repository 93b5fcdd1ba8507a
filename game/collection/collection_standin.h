// Stand-in for the collection book: the collection object and the book's menu, which draws
// with the menu 3D object.
#pragma once

#include "game/core/standin_log.h"

class MenuKestrel3D;

class CollectionClass {
 public:
  CollectionClass() { LogStandInMade("CollectionClass"); }
  void SaveCollection() {}
  // Writes the collection book file (counted until the book lands).
  void SaveCollectionFile() { ++m_nFileSaves; }
  int m_nFileSaves = 0;
};

class MenuCollection {
 public:
  explicit MenuCollection(MenuKestrel3D* p) : m_pMenu3D(p) { LogStandInMade("MenuCollection"); }
  void ProcessFrame() { ++m_nFrames; }
  void CloseAllDialogs() {}
  void RebuildDialogs(MenuKestrel3D* p) { m_pMenu3D = p; }
  MenuKestrel3D* m_pMenu3D;
  int m_nFrames = 0;
};

inline CollectionClass* g_pCollectionClass = nullptr;
inline MenuCollection* g_pMenuCollection = nullptr;
