// FontsClass: "@@" style codes and the sentence writer of Direct3D font mode.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/text/fonts.h"

namespace {
// Shift-JIS codes that may not start a line (closing punctuation, brackets, small kana).
constexpr WORD kNotAtLineStart[26] = {0x8143, 0x8142, 0x8141, 0x8148, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172,
                                      0x8174, 0x8176, 0x8178, 0x817A, 0x8168, 0x8166, 0x8149, 0x829F, 0x82A1,
                                      0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC};
// Codes that may not end a line (opening brackets and quotation marks).
constexpr WORD kNotAtLineEnd[11] = {0x8169, 0x816B, 0x816D, 0x816F, 0x8171, 0x8173,
                                    0x8175, 0x8177, 0x8179, 0x8167, 0x8165};

// Joins two bytes with the first one high, so the bytes 0x81 0x42 are looked up as 0x8142. The
// test for a NUL keeps the read inside the text, and the last byte of a text never matches.
bool InList(const WORD* list, int n, const char* c) {
  if (!c[0] || !c[1]) return false;
  WORD code = static_cast<WORD>((static_cast<BYTE>(c[0]) << 8) | static_cast<BYTE>(c[1]));
  for (int i = 0; i < n; ++i)
    if (list[i] == code) return true;
  return false;
}

// Reads "(%d)" right after the letters; then skips to the next ")" and past it.
// Returns 1 with the number, 0 when no number was read, -1 at the end of the text.
int ReadNumber(const char** text, int* value) {
  const char* t = *text;
  int got = 0;
  // "(12)" gives 12, and so does "(12abc)", because the rest up to ")" is skipped. Without digits
  // *value keeps what it had.
  if (*t == '(') {
    char* end = nullptr;
    long v = std::strtol(t + 1, &end, 10);
    if (end != t + 1) {
      *value = static_cast<int>(v);
      got = 1;
    }
  }
  while (*t && *t != ')') ++t;
  if (!*t) {
    *text = t;
    return -1;
  }
  *text = t + 1;
  return got;
}
}  // namespace

// Reads one code of the form "@@", parts, "@@". For "@@S(5)D(20)W(3)@@" one pass of the loop
// collects S=5, D=20, W=3 and flags 16+4+1. The result is written only when the closing "@@" is
// reached, so a broken code changes nothing in it; the text pointer has still moved past the
// opening "@@", which keeps a calling loop going forward.
int FontsClass::ParseStyleCode(const char** textPointer, StyleCodeResult* result) {
  const char* t = *textPointer;
  if (!t || t[0] != '@' || t[1] != '@') return 0;
  t += 2;
  DWORD flags = 0;
  int W = 0, D = 0, S = 0, DC = 0, SC = 0, DH = 0, SH = 0;
  for (;;) {
    if (!*t) {
      *textPointer = t;
      return 0;
    }
    if (t[0] == '@' && t[1] == '@') {
      t += 2;
      *textPointer = t;
      if (flags & 1) {
        result->dwFlags |= 1;
        if (const TextStyleRecord* s = GetStyle(W))
          LoadStyle(*s, &result->nMode, &result->dwColor, &result->dwColor2, &result->nSpacing, &result->nFont);
      }
      // RW wins over W within one code: bit 1 is taken back, so ApplyStyleCode only restores.
      if (flags & 2) {
        result->dwFlags &= ~1u;
        result->dwFlags |= 2;
      }
      if (flags & 4) {
        result->dwFlags |= 4;
        result->nD = D;
        result->nDC = DC;
        result->nDH = DH;
      }
      // RD cancels a D from this code as well as one left in the result by an earlier code.
      if (flags & 8) result->dwFlags &= ~4u;
      if (flags & 16) {
        result->dwFlags |= 16;
        result->nS = S;
        result->nSC = SC;
        result->nSH = SH;
      }
      return 1;
    }
    bool any = false;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*t)));
    if (c == 'S') {
      ++t;
      int* target = &S;
      char v = static_cast<char>(std::toupper(static_cast<unsigned char>(*t)));
      if (v == 'C') target = &SC, ++t;
      else if (v == 'H') target = &SH, ++t;
      int n = 0;
      int r = ReadNumber(&t, &n);
      if (r < 0) {
        *textPointer = t;
        return 0;
      }
      // An S part without a number is skipped and parsing goes on, whereas D and W without a
      // number end the code.
      if (r > 0) {
        *target = n;
        flags |= 16;
      }
      any = true;
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(*t)));
    }
    if (c == 'D') {
      ++t;
      int* target = &D;
      char v = static_cast<char>(std::toupper(static_cast<unsigned char>(*t)));
      if (v == 'C') target = &DC, ++t;
      else if (v == 'H') target = &DH, ++t;
      int n = 0;
      if (ReadNumber(&t, &n) <= 0) {
        *textPointer = t;
        return 0;
      }
      *target = n;
      flags |= 4;
      any = true;
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(*t)));
    }
    // Several R parts may follow each other. A letter other than W or D after the R ends the code,
    // with the text left on that letter.
    while (c == 'R') {
      char v = static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
      if (v == 'W') flags |= 2;
      else if (v == 'D') flags |= 8;
      else {
        *textPointer = t + 1;
        return 0;
      }
      t += 2;
      any = true;
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(*t)));
    }
    if (c == 'W') {
      ++t;
      int n = 0;
      if (ReadNumber(&t, &n) <= 0) {
        *textPointer = t;
        return 0;
      }
      W = n;
      flags |= 1;
      any = true;
    }
    // No part matched, so the text stays on the unknown character; without this exit the loop
    // would never move on.
    if (!any) {
      *textPointer = t;
      return 0;
    }
  }
}

// Bit 1 saves the current style and sets the new one, bit 2 brings the saved one back. There is a
// single saved style: a second W before RW overwrites it. Both bits are cleared once used, so
// applying the same result again does nothing; the other bits stay.
void FontsClass::ApplyStyleCode(StyleCodeResult* r) {
  if (!r) return;
  if (r->dwFlags & 1) {
    r->dwFlags &= ~1u;
    m_Saved = {m_nMode, m_dwColor, m_dwColor2, m_nSpacing, m_nFont};
    m_nMode = r->nMode;
    m_dwColor = r->dwColor;
    m_dwColor2 = r->dwColor2;
    m_nSpacing = r->nSpacing;
    m_nFont = r->nFont;
  }
  if (r->dwFlags & 2) {
    r->dwFlags &= ~2u;
    m_nMode = m_Saved.nMode;
    m_dwColor = m_Saved.dwColor;
    m_dwColor2 = m_Saved.dwColor2;
    m_nSpacing = m_Saved.nSpacing;
    m_nFont = m_Saved.nFont;
  }
}

void FontsClass::WPutsSentenceD3D(int x, int y, const char* text, int columns, int lineGap, int ruled) {
  const int x0 = x;
  const int w = GetFontWidth(m_nFont);
  // Width and line height come from the font at the start and stay fixed for the sentence. With
  // x=10, w=16, no spacing and 20 columns, R is 319: 19 wide characters end at 314, the 20th ends
  // at 330 and asks for a break.
  const int R = x + (w + m_nSpacing) * columns - 11;
  const int lineHeight = w;
  int p = x, runStart = x;
  char run[260];
  int runLength = 0;
  run[0] = 0;
  bool breakPending = false;
  StyleCodeResult code{};
  // Leaves runStart alone, so the caller has to set it before the next run begins.
  auto flush = [&] {
    if (runLength) QueueText(runStart, y, run, CurrentState(), m_nGroup, -1);
    runLength = 0;
    run[0] = 0;
  };
  auto newLine = [&] {
    flush();
    y += lineHeight + lineGap;
    p = runStart = x0;
    breakPending = false;
  };
  auto append = [&](const char* c, int n) {
    // A run longer than its buffer is queued in parts.
    if (runLength + n > 259) {
      // p has not yet moved over the new character, so the difference is the width of the queued
      // part. Callers must therefore append first and advance p afterwards.
      int advance = p - runStart;
      flush();
      runStart += advance;
    }
    std::memcpy(run + runLength, c, n);
    runLength += n;
    run[runLength] = 0;
  };
  for (;;) {
    const char* c1 = (*text == '*') ? text + 1 : text;
    // A wanted break is carried out only when the next character arrives, so that a closing mark
    // can still hang on the old line. A "*" in front of that character is looked past.
    if (breakPending && !(ruled && InList(kNotAtLineStart, 26, c1))) newLine();
    if (text[0] == '@' && text[1] == '@') {
      ParseStyleCode(&text, &code);
      ApplyStyleCode(&code);
      continue;
    }
    if (!*text || *text == '\n') {
      flush();
      return;
    }
    // A lead byte directly before the NUL counts as one byte, otherwise the loop would step over
    // the end of the text.
    const int n = (static_cast<BYTE>(*text) > 0x80 && text[1]) ? 2 : 1;
    if (m_nSpacing != 0) {
      // The character joins a run still pending from before a style code set the spacing, so
      // that run is queued with it instead of being dropped; the pen already covers the run.
      append(text, n);
      flush();
      // With w=16 and spacing 2 a wide character moves the pen by 18, a narrow one by 10.
      p += n * w / 2 + m_nSpacing;
      runStart = p;
      text += n;
      continue;
    }
    if (n == 1) {
      if (*text == '*') {
        breakPending = true;
        ++text;
        continue;
      }
    } else if (ruled && p > R - 24 && InList(kNotAtLineEnd, 11, text)) {
      // An opening bracket close to the edge starts the next line instead. In the example above
      // the limit is 295, so a bracket after 18 wide characters (pen at 298) moves down.
      newLine();
    }
    append(text, n);
    p += n == 2 ? w : w / 2;
    text += n;
    if (p > R) breakPending = true;
  }
}
