#include "game/devtools/art_preview_settings.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/martial_art_edit.h"
#include "platform/win32/win_file.h"

namespace {

// Keys and the record word each sets: -1 ignored, -2 the fly effect, -3 the target effect.
struct ArtPreviewKey {
  const char* pszKey;
  int nWord;
};
const ArtPreviewKey kArtPreviewKeys[] = {
    {"\xa7\xf0\xc0\xbb", -1},  // 攻擊
    {"\xad\xb8\xa6\xe6", -2},  // 飛行
    {"\xa5\xd8\xbc\xd0", -3},  // 目標
    {"\xa4\x48\xaa\xab", -1},  // 人物
    {"\xb2\xbe\xb0\xca", 0},  // 移動
    {"\xb0\xca\xa7\x40", 5},  // 動作
    {"\xb5\xb2\xa7\xf4", 6},  // 結束
    {"\xb1\xb5\xad\xb8", 7},  // 接飛
    {"\xad\xb8\xa6\xec", 17},  // 飛位
    {"\xad\xb8\xbc\xbd", 16},  // 飛播
    {"\xb1\xb5\xa5\xd8", 18},  // 接目
    {"\xa5\xd8\xa6\xec", 26},  // 目位
    {"\xb1\xb5\xc0\xbb", 27},  // 接擊
    {"\xc0\xbb\xb0\xca", 34},  // 擊動
    {"\xc0\xbb\xb1\xb5", 35},  // 擊接
    {"\xc0\xbb\xae\xc4", 36},  // 擊效
};

void ArtPreviewLine(const char* pszLine, ArtPreviewSettings* s) {
  if (!pszLine[0] || pszLine[0] == '#') return;
  char szKey[kArtPreviewLineMax + 1] = {};
  char szValue[kArtPreviewLineMax + 1] = {};
  if (std::sscanf(pszLine, "%267s %267s", szKey, szValue) < 1) return;
  for (const ArtPreviewKey& k : kArtPreviewKeys) {
    if (std::strcmp(szKey, k.pszKey) != 0) continue;
    if (k.nWord == -2) s->bFly = true, s->Fly = szValue;
    else if (k.nWord == -3) s->bTarget = true, s->Target = szValue;
    else if (k.nWord >= 0) {
      // A value that is no number sets nothing (not the previous line's number).
      int v = 0;
      if (std::sscanf(pszLine, "%*267s %d", &v) == 1) s->Ints.emplace_back(k.nWord, v);
    }
    return;
  }
}

bool ArtPreviewFileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

ArtPreviewSettings ParseArtPreviewSettings(const char* pData, std::size_t nSize) {
  ArtPreviewSettings s;
  std::size_t i = 0;
  while (pData && i < nSize) {
    // One chunk as a line reader of 268 bytes gives it: up to the line end or 267 characters.
    std::string line;
    while (i < nSize && line.size() < kArtPreviewLineMax) {
      const char c = pData[i++];
      if (c == '\n') break;
      line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, std::strlen(line.c_str()));  // a NUL ends the text, as in C
    ArtPreviewLine(line.c_str(), &s);
  }
  return s;
}

ArtPreviewSettings ReadArtPreviewSettings(FILE* pFile) {
  std::string text;
  char block[4096];
  for (std::size_t n; pFile && (n = std::fread(block, 1, sizeof block, pFile)) > 0;) text.append(block, n);
  return ParseArtPreviewSettings(text.data(), text.size());
}

int FindEffectIndex(const CombatControlClass* pControl, const char* pszPath) {
  if (!pControl || !pszPath || !*pszPath) return 0;
  for (int n = 1; n <= pControl->GetEffectCount(); ++n) {
    int id = n;
    const char* p = pControl->GetEffectName(&id, 0);
    if (p && strcasecmp(p, pszPath) == 0) return n;
  }
  return 0;
}

void ApplyArtPreviewSettings(const ArtPreviewSettings& s, const char* pszCharactersFolder,
                             const CombatControlClass* pControl, MartialArtEditRecord* pRecord) {
  if (!pRecord) return;
  auto* w = reinterpret_cast<std::int32_t*>(pRecord);
  auto effect = [&](const std::string& name) {
    const bool bExists = ArtPreviewFileExists(name) ||
                         ArtPreviewFileExists(std::string(pszCharactersFolder ? pszCharactersFolder : "") + "\\" + name);
    return FindEffectIndex(pControl, bExists ? name.c_str() : "");
  };
  // Lines apply in file order: a later value of a key wins.
  for (const auto& [nWord, v] : s.Ints) w[nWord] = v;
  if (s.bFly) w[15] = effect(s.Fly);
  if (s.bTarget) w[25] = effect(s.Target);
}
