// Floating messages over the field (MessageClass, one object g_pMessageClass): up to 100
// short-lived texts of the main text table, each with one argument, a place (on the map, on
// the map and rising, or on the screen), a lifetime and a start time. The field and the
// developer tools add them; the field's picture draws them with its interface every frame
// (Draw shows them through FloatingMessageView and drops expired ones). The pool logic stands
// alone; the drawing goes through the view the shell installs over the main text table.
#pragma once

#include <cstdint>

#include "platform/win32/win_message.h"  // its GetMessage macro renames GetMessage below alike in every file
#include "platform/win32/win_types.h"

constexpr int kMaxFloatingMessages = 100;
constexpr std::int32_t kMessageOnMap = 4;
constexpr std::int32_t kMessageRising = 8;

// A message as the caller fills it (kept in memory only, never in a file: the argument may
// be the address of a text, so it is pointer-sized here).
struct MessageStruct {
  std::int32_t nFlags;      // 4 on the map, 8 on the map and rising, else on the screen
  std::intptr_t lArgument;  // a number or the address of a text
  std::int32_t nMsgIndex;   // message of the main text table
  std::int32_t nUnused;
  std::int32_t x;           // map coordinates for flags 4 and 8, else screen
  std::int32_t y;
  std::int32_t nLifeTime;   // ms; -1 never expires
  DWORD dwStartTime;        // ms of the caller's clock
};

// How the floating messages reach the screen: the shell implements it over the main text
// table. Null (the default) draws nothing; the pool and expiry work all the same.
class FloatingMessageView {
 public:
  virtual ~FloatingMessageView() = default;
  // Target of the text table: 1 the 2D back surface, 0 the 2D work surface.
  virtual void SetTarget(int bBackSurface) = 0;
  // Message n at (x, y), with or without its argument.
  virtual void ShowMessageAt(int nMsgIndex, int x, int y, bool bWithArgument, std::intptr_t lArgument) = 0;
  // Message n through the table's own placement, offset by the screen position (x, y).
  virtual void ShowMessagePlaced(int nMsgIndex, int x, int y, std::intptr_t lArgument) = 0;
};

extern FloatingMessageView* g_pFloatingMessageView;

class MessageClass {
 public:
  MessageClass() { ResetMessages(); }

  // Forgets every message; ids are handed out again from 100 downwards.
  void ResetMessages();
  // Refreshes the message of an active id of the same flags and message index, or adds a new
  // one under the id on top of the free pool. Returns the id, or 0 when nothing was added.
  int AddMessage(const MessageStruct* pRecord, int nId);
  int IsMessageActive(int nId) const;
  void RemoveMessage(int nId);
  // Draws every active message and drops the expired ones. pViewOrigin: the map view's
  // top-left in map coordinates (the field passes its map's), null for (0, 0).
  void Draw(const POINT* pViewOrigin, int bToBackSurface);

  int GetActiveCount() const { return m_nActiveCount; }
  int GetFreeCount() const { return m_nFreeCount; }
  const MessageStruct* GetMessage(int nId) const {
    return nId >= 1 && nId <= kMaxFloatingMessages ? &m_Records[nId - 1] : nullptr;
  }

 private:
  int m_nActiveCount = 0;
  int m_nFreeCount = 0;
  int m_nActive[kMaxFloatingMessages] = {};
  int m_nFree[kMaxFloatingMessages] = {};
  MessageStruct m_Records[kMaxFloatingMessages] = {};
};

extern MessageClass* g_pMessageClass;
