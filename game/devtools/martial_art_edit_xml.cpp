/*
 * Turns a key/value document of battle-art records into the binary table file.
 * ConvertMartialArtEditDocument loads the document, ReadMartialArtEditDocument checks its head and
 * fills the records, and WriteMartialArtEditFile puts them out through a temporary file; the edit
 * dialog's export uses that last step too. Reader and writer both treat a record as numbered
 * 32-bit words, with the same numbers as the dialog's tables.
 */
#include "game/devtools/martial_art_edit_xml.h"

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "game/gui/xml/key_value_reader.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"

namespace {

// Field keys and their record words, in reading order.
struct MartialArtXmlField {
  const char* pszKey;
  // Words that no key names, such as 3, 13 and 33, keep the value of a fresh record.
  int nWord;
};
// The document spells the second partner key and the target quake keys this way.
const MartialArtXmlField kMartialArtXmlFields[] = {
    {"Mode", 0},
    {"PartnerMode", 1},
    {"PartnerMode", 2},
    {"Camera", 4},
    {"Action", 5},
    {"ActionEnd", 6},
    {"ActionNext", 7},
    {"ActionQuake", 8},
    {"ActionQuakeMode", 12},
    {"ActionMix", 9},
    {"ActionMixColor", 10},
    {"ActionMixRate", 11},
    {"FlyEffect", 15},
    {"FlyEffectType", 16},
    {"FlyEffectNext", 18},
    {"FlyEffectQuake", 19},
    {"FlyEffectQuakeMode", 23},
    {"FlyEffectMix", 20},
    {"FlyEffectMixColor", 21},
    {"FlyEffectMixRate", 22},
    {"TargetEffect", 25},
    {"TargetEffectQuack", 28},
    {"TargetEffectQuackMode", 32},
    {"TargetEffectMix", 29},
    {"TargetEffectMixColor", 30},
    {"TargetEffectMixRate", 31},
};

// Lowest byte first whatever the host's order: 300 becomes 2C 01 00 00. The unsigned copy makes
// the shifts well defined for negative values.
void MartialArtXmlPutLe32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u), p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16), p[3] = static_cast<unsigned char>(u >> 24);
}

}  // namespace

MartialArtXmlError ReadMartialArtEditDocument(const KeyValueReader& doc, MartialArtEditDocument* pOut) {
  std::string key, output;
  std::int32_t nCount = 0;
  doc.GetString("MartialArtEdit:FILEKEY", &key, "");
  doc.GetString("MartialArtEdit:OutputFile", &output, "");
  doc.GetInt("MartialArtEdit:COUNT", &nCount, 0);
  if (key.empty()) return MartialArtXmlError::kNoFileKey;
  if (key.size() > kMartialArtFileKeyMax) return MartialArtXmlError::kLongFileKey;
  if (output.empty()) return MartialArtXmlError::kNoOutputFile;
  if (nCount <= 0) return MartialArtXmlError::kBadCount;
  if (nCount > kMartialArtXmlMaxCount) return MartialArtXmlError::kTooManyRecords;
  // Filled only after the head checks have passed; on an error *pOut is left as it was.
  pOut->FileKey = key;
  pOut->OutputFile = output;
  pOut->Records.assign(static_cast<std::size_t>(nCount), MartialArtEditRecord{});
  for (int i = 1; i <= nCount; ++i) {
    MartialArtEditRecord& r = pOut->Records[static_cast<std::size_t>(i - 1)];
    auto* w = reinterpret_cast<std::int32_t*>(&r);
    // Records count from 1 in the document: record 3 reads keys such as
    // "MartialArtEdit:INDEX=3:Mode" into element 2.
    const std::string record = "MartialArtEdit:INDEX=" + std::to_string(i) + ":";
    for (const MartialArtXmlField& f : kMartialArtXmlFields) doc.GetInt((record + f.pszKey).c_str(), &w[f.nWord], 0);
    for (int j = 1; j <= 32; ++j) {
      // The reader's attribute names cannot hold "=": the document writes "EffectConnect_key<j>".
      std::string text;
      if (!doc.GetString((record + "EffectConnect_key=" + std::to_string(j)).c_str(), &text, "") &&
          !doc.GetString((record + "EffectConnect_key" + std::to_string(j)).c_str(), &text, ""))
        continue;
      int s = 0, fr = 0, e = 0;
      // All three numbers are needed: "1,2" leaves the connection unset. For j = 2, "1,4,3" goes
      // to words 37, 38 and 39.
      if (std::sscanf(text.c_str(), "%d,%d,%d", &s, &fr, &e) == 3) {
        w[34 + 3 * (j - 1)] = s, w[35 + 3 * (j - 1)] = fr, w[36 + 3 * (j - 1)] = e;
      }
    }
  }
  return MartialArtXmlError::kNone;
}

int WriteMartialArtEditFile(const char* pszPath, const char* pszFileKey, const MartialArtEditRecord* pRecords,
                            int nCount) {
  // A null record pointer is accepted with a count of 0 and gives a file of just the header.
  if (!pszPath || nCount < 0 || (nCount > 0 && !pRecords)) return 0;
  const std::string temp = std::string(pszPath) + ".tmp";
  FILE* f = Win32Fopen(temp.c_str(), "wb");
  if (!f) return 0;
  unsigned char header[kMartialArtEditHeader] = {};
  std::strncpy(reinterpret_cast<char*>(header), pszFileKey ? pszFileKey : "", kMartialArtFileKeyMax);
  // The count sits at byte 40, after the key; header bytes not set stay 0 from the initialiser.
  MartialArtXmlPutLe32(header + 40, nCount);
  bool bOk = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  for (int i = 0; bOk && i < nCount; ++i) {
    unsigned char bytes[sizeof(MartialArtEditRecord)];
    const auto* w = reinterpret_cast<const std::int32_t*>(&pRecords[i]);
    for (std::size_t k = 0; k < sizeof bytes / 4; ++k) MartialArtXmlPutLe32(bytes + 4 * k, w[k]);
    bOk = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
  }
  // fclose comes first in the expression so that the file is closed even after a failed write; its
  // own result counts, since buffered data may fail only now.
  bOk = (std::fclose(f) == 0) && bOk;
  // The target is replaced only once the temporary file is complete and closed; if a write fails,
  // the old target stays and the temporary file is deleted.
  if (bOk) bOk = MoveFileExA(temp.c_str(), pszPath, MOVEFILE_REPLACE_EXISTING) != 0;
  if (!bOk) DeleteFileA(temp.c_str());
  return bOk ? 1 : 0;
}

int ConvertMartialArtEditDocument(const char* pszXmlPath) {
  KeyValueReader doc;
  doc.LoadFile(pszXmlPath);
  MartialArtEditDocument d;
  if (ReadMartialArtEditDocument(doc, &d) != MartialArtXmlError::kNone) return 0;
  if (!WriteMartialArtEditFile(d.OutputFile.c_str(), d.FileKey.c_str(), d.Records.data(),
                               static_cast<int>(d.Records.size()))) {
    // Static, so the text stays valid even if the pointer is used after this function returns.
    static char szMessage[300];
    std::snprintf(szMessage, sizeof szMessage, "%s", d.OutputFile.c_str());
    ExitGameReport(__FILE__, __LINE__, szMessage, 1);
  }
  return 1;
}
