// Stand-in for the video front-end BinkSdk: it opens no video, so mode 39 is never entered
// through it, and a frame of mode 39 keeps the mode.
#pragma once

#include <cstdint>

#include "game/shell/standins/standin_log.h"

// The video set-up record: the sound switch and the design table's video keys.
struct BinkSetupRecord {
  int nNoSound;
};

// A video request; fields not named stay zero.
struct BinkPlayRecord {
  int nSourceKind;
  int nVideoNumber;
  std::uint32_t dwFlags;
  void* pTargetSurface;
  int nReturnMode;
  int nPlayMode;
  int nLastFlag;
};

class BinkSdk {
 public:
  explicit BinkSdk(const BinkSetupRecord& setup) : m_Setup(setup) { LogStandInMade("BinkSdk"); }
  int ProcessVideoMode(int) { return 39; }
  int Open(const BinkPlayRecord* pRecord) {
    m_LastRequest = *pRecord;
    ++m_nOpenCalls;
    return 0;
  }
  BinkSetupRecord m_Setup;
  BinkPlayRecord m_LastRequest{};
  int m_nOpenCalls = 0;
};

inline BinkSdk* g_pBinkSdk = nullptr;
