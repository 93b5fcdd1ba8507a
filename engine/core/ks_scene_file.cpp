// Scene and camera text files: finding a scene file, the scene text reader with its object
// table, mirror, key blocks and parent lines, the object-count query, and camera files.
// Object numbers outside the table, object lines before the table and lines that lack their
// numbers are ignored; key blocks stop at the end of the data.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_terrain.h"

namespace {

constexpr int kLineLength = 1024;

// One cleaned line split into words.
struct Line {
  char Text[kLineLength];
  std::vector<const char*> Words;

  bool Is(const char* keyword) const { return !Words.empty() && KSStringCompare(Words[0], keyword, 1); }
  size_t Count() const { return Words.size(); }
  float F(size_t i) const { return static_cast<float>(std::atof(Words[i])); }
  int I(size_t i) const { return std::atoi(Words[i]); }
};

// The next line that is neither empty nor a comment; false at the end of the data.
bool NextLine(FILE* file, Line& line) {
  for (;;) {
    if (KSReadLine(file, line.Text, kLineLength) < 0) return false;
    KSCleanLine(line.Text);
    if (!line.Text[0] || line.Text[0] == '#') continue;
    line.Words.clear();
    char* rest = nullptr;
    for (char* w = strtok_r(line.Text, " ", &rest); w; w = strtok_r(nullptr, " ", &rest)) line.Words.push_back(w);
    return true;
  }
}

// Skips to the header line; true when it has a word and a version of at least 0.
bool ReadHeader(FILE* file, const char* keyword) {
  Line line;
  while (NextLine(file, line))
    if (line.Is(keyword)) return line.Count() >= 3 && line.F(2) >= 0.0f;
  return false;
}

bool OpenFound(const Ks3DScene& scene, const char* name, char* path, FILE** file) {
  *file = nullptr;
  if (!scene.FindSceneFile(name, path)) return false;
  *file = KSBaseOpenPackFile(path);
  return *file != nullptr;
}

// A "Motion" block: key count [h1 h2 h3 channels], then the key lines. The keys actually read
// make the motion (the lines may run out before the count).
void ReadKeyBlock(KsObject* object, FILE* file, const Line& head, bool mirror) {
  if (!object || head.Count() < 2) return;
  const int keys = head.I(1);
  float base[3] = {0, 0, 0};
  std::vector<DWORD> channels;
  if (head.Count() == 2) {
    channels = {KS_TRACK_QUATERNION, KS_TRACK_POSITION};
  } else {
    for (size_t i = 0; i < 3; ++i) base[i] = i + 2 < head.Count() ? head.F(i + 2) : 0.0f;
    for (size_t i = 5; i < head.Count(); ++i) {
      const char* word = head.Words[i];
      DWORD kind = 0;
      if (KSStringCompare(word, "Q", 1)) kind = KS_TRACK_QUATERNION;
      else if (KSStringCompare(word, "P", 1)) kind = KS_TRACK_POSITION;
      else if (KSStringCompare(word, "S", 1)) kind = KS_TRACK_SCALE;
      bool repeated = false;
      for (DWORD k : channels) repeated = repeated || k == kind;
      if (kind && !repeated) channels.push_back(kind);
    }
  }
  if (keys < 1 || channels.empty()) return;
  std::vector<std::vector<float>> values(channels.size());
  int read = 0;
  Line line;
  while (read < keys && NextLine(file, line)) {
    size_t word = 0;
    for (size_t c = 0; c < channels.size(); ++c) {
      const int n = channels[c] == KS_TRACK_QUATERNION ? 4 : 3;
      for (int i = 0; i < n; ++i, ++word) {
        float v = word < line.Count() ? line.F(word) : 0.0f;
        if (mirror && channels[c] == KS_TRACK_QUATERNION && i == 0) v = -v;
        values[c].push_back(v);
      }
    }
    ++read;
  }
  if (read < 1) return;
  object->CreateMotion(static_cast<int>(channels.size()), read, base);
  for (size_t c = 0; c < channels.size(); ++c)
    object->AddMotionTrack(static_cast<int>(c), channels[c], 0, nullptr, values[c].data());
}

// "Position" values from word `first`: w x y z tx ty tz [sx sy sz].
void Place(KsObject* object, const Line& line, size_t first, bool mirror) {
  if (!object || line.Count() < first + 7) return;
  const float w = mirror ? -line.F(first) : line.F(first);
  if (line.Count() >= first + 10) object->Scale(line.F(first + 7), line.F(first + 8), line.F(first + 9), 0, 0);
  object->SetQuaternion(w, line.F(first + 1), line.F(first + 2), line.F(first + 3), 2, 0);
  object->Translate(line.F(first + 4), line.F(first + 5), line.F(first + 6), 2, 1);
}

void SetCameraValue(KsObject* object, const Line& line) {
  if (!object || object->GetKind() != KS_OBJECT_CAMERA || line.Count() < 2) return;
  auto* camera = static_cast<KsCamera*>(object);
  if (line.Is("Fov")) camera->SetFOV(line.F(1));
  else if (line.Is("Near")) camera->SetNearPlane(line.F(1));
  else if (line.Is("Far")) camera->SetFarPlane(line.F(1));
}

// Reads to the header, then to the first count line of that keyword; the count or 0.
int ReadCount(FILE* file, const char* header) {
  if (!ReadHeader(file, header)) return 0;
  Line line;
  while (NextLine(file, line))
    if (line.Is("Object") && line.Count() >= 2) return line.I(1);
  return 0;
}

}  // namespace

int Ks3DScene::FindSceneFile(const char* name, char* out) const {
  if (!name || !*name || !out) return 0;
  const size_t length = std::strlen(name) + 1;
  std::vector<char> directory(length), base(length), extension(length);
  KSGetFileType(name, directory.data(), base.data(), extension.data());
  return KSFindFile(out, directory[0] ? directory.data() : nullptr, base.data(),
                    extension[0] ? extension.data() : nullptr, m_pWorld ? m_pWorld->GetExtraPath() : "",
                    m_pWorld ? m_pWorld->GetScenePath() : "", "qv4", "qvn", "qv3", nullptr);
}

int Ks3DScene::LoadText(const char* name, KsID* ids) {
  char path[KS_PATH_LENGTH];
  if (!FindSceneFile(name, path)) return 0;
  char extension[KS_PATH_LENGTH];
  if (KSGetFileType(path, nullptr, nullptr, extension) == KS_FILE_QV4) return LoadBinary(path, ids, nullptr, nullptr);
  FILE* file = KSBaseOpenPackFile(path);
  if (!file) return 0;
  if (!ReadHeader(file, "Scene")) {
    std::fclose(file);
    return 0;
  }
  bool mirror = true;
  KsObject* current = nullptr;
  int kind = KS_OBJECT_MODEL;
  // The objects by their 1-based numbers, up to the table's count. Only the numbers the file
  // names are held: the count is the file's word, and may be far beyond what it lists.
  std::map<int, KsID> table;
  int tableCount = 0;
  int result = 1;
  // The table entry of a number, or null outside the table.
  auto entry = [&](int number) -> KsID* { return number >= 1 && number <= tableCount ? &table[number] : nullptr; };
  Line line;
  while (NextLine(file, line)) {
    if (line.Is("Object")) {
      if (tableCount > 0 || line.Count() < 2 || line.I(1) < 1) {
        result = 0;
        break;
      }
      tableCount = line.I(1);
    } else if (line.Is("BeginObject")) {
      if (line.Count() < 2) continue;
      const char* word = line.Count() >= 3 ? line.Words[2] : "";
      kind = KSStringCompare(word, "LIGHT", 1)    ? KS_OBJECT_LIGHT
             : KSStringCompare(word, "CAMERA", 1) ? KS_OBJECT_CAMERA
             : KSStringCompare(word, "TERRAIN", 1) ? KS_OBJECT_TERRAIN
                                                   : KS_OBJECT_MODEL;
      const bool ghost = KSStringCompare(word, "GHOST", 1) != 0;
      mirror = true;
      KsID* slot = entry(line.I(1));
      if (!slot || *slot) continue;
      KsID id = kind == KS_OBJECT_LIGHT    ? CreateLight(0)
                : kind == KS_OBJECT_CAMERA ? CreateCamera(0)
                : kind == KS_OBJECT_TERRAIN ? CreateTerrain(0)
                                            : CreateObject(0);
      *slot = id;
      current = KsGetObject(id);
      if (!current) continue;
      if (kind == KS_OBJECT_TERRAIN || (kind == KS_OBJECT_MODEL && !ghost)) current->ReadQV3Body(file, 1, 0, 1);
      if (kind == KS_OBJECT_TERRAIN) {
        static_cast<KsTerrain*>(current)->BuildTriangleSets();
        current->Show(0);
      }
    } else if (line.Is("Name")) {
      if (current && line.Count() >= 2) current->SetName(line.Words[1]);
    } else if (line.Is("Left")) {
      mirror = true;
    } else if (line.Is("Right")) {
      mirror = false;
    } else if (line.Is("Fov") || line.Is("Near") || line.Is("Far")) {
      if (kind == KS_OBJECT_CAMERA) SetCameraValue(current, line);
    } else if (line.Is("Position")) {
      Place(current, line, 1, mirror);
    } else if (line.Is("Color")) {
      if (current && kind == KS_OBJECT_LIGHT && current->GetKind() == KS_OBJECT_LIGHT && line.Count() >= 2) {
        const float r = line.F(1);
        static_cast<KsLight*>(current)->SetColor(r, line.Count() >= 3 ? line.F(2) : r, line.Count() >= 4 ? line.F(3) : r);
      }
    } else if (line.Is("Intensity")) {
      if (current && kind == KS_OBJECT_LIGHT && current->GetKind() == KS_OBJECT_LIGHT && line.Count() >= 2)
        static_cast<KsLight*>(current)->SetIntensity(line.F(1));
    } else if (line.Is("Motion")) {
      ReadKeyBlock(current, file, line, mirror);
    } else if (line.Is("AmbientLight")) {
      const float r = line.Count() >= 2 ? line.F(1) : 0.4f;
      const float g = line.Count() >= 3 ? line.F(2) : r;
      SetAmbientLight(r, g, line.Count() >= 4 ? line.F(3) : g);
    } else if (line.Is("o")) {
      KsID* child = line.Count() >= 2 ? entry(line.I(1)) : nullptr;
      KsID* parent = line.Count() >= 3 ? entry(line.I(2)) : nullptr;
      if (KsObject* object = child ? KsGetObject(*child) : nullptr) object->SetParent(parent ? *parent : 0);
    } else if (line.Is("ObjectFile")) {
      KsID* slot = line.Count() >= 3 ? entry(line.I(1)) : nullptr;
      if (!slot || !KSIsContainedPath(line.Words[2])) continue;
      *slot = CreateObject(0);
      current = KsGetObject(*slot);
      kind = KS_OBJECT_MODEL;
      if (!current) continue;
      current->LoadModel(line.Words[2], 0, 1);
      Place(current, line, 3, mirror);
    }
  }
  if (ids && tableCount > 0) {
    std::fill(ids, ids + tableCount, 0);
    for (const auto& [number, id] : table) ids[number - 1] = id;
  }
  std::fclose(file);
  return result;
}

int Ks3DScene::GetObjectCount(const char* name) const {
  char path[KS_PATH_LENGTH];
  if (!FindSceneFile(name, path)) return 0;
  char extension[KS_PATH_LENGTH];
  if (KSGetFileType(path, nullptr, nullptr, extension) == KS_FILE_QV4) return ReadObjectCount(path);
  FILE* file = KSBaseOpenPackFile(path);
  if (!file) return 0;
  const int count = ReadCount(file, "Scene");
  std::fclose(file);
  return count;
}

int Ks3DScene::LoadCameraFile(const char* name, KsID* ids) {
  char path[KS_PATH_LENGTH];
  FILE* file = nullptr;
  if (!OpenFound(*this, name, path, &file)) return 0;
  if (!ReadHeader(file, "Camera")) {
    std::fclose(file);
    return 0;
  }
  int count = 0, block = 0;
  bool counted = false;  // the first count holds, as GetCameraCount gives it to size the caller's table
  KsObject* camera = nullptr;
  Line line;
  while (NextLine(file, line)) {
    if (line.Is("Object")) {
      if (line.Count() >= 2 && !counted) {
        count = line.I(1);
        counted = true;
      }
    } else if (line.Is("BeginCamera")) {
      const KsID id = CreateCamera(0);
      camera = KsGetObject(id);
      if (ids && block < count) ids[block] = id;
    } else if (line.Is("Name")) {
      if (camera && line.Count() >= 2) camera->SetName(line.Words[1]);
    } else if (line.Is("Parent")) {
      if (camera && line.Count() >= 2) camera->SetParent(GetObjectByName(line.Words[1]));
    } else if (line.Is("Fov") || line.Is("Near") || line.Is("Far")) {
      SetCameraValue(camera, line);
    } else if (line.Is("Motion")) {
      ReadKeyBlock(camera, file, line, false);
    } else if (line.Is("EndCamera")) {
      camera = nullptr;
      if (++block == count) break;
    }
  }
  std::fclose(file);
  return 1;
}

int Ks3DScene::GetCameraCount(const char* name) const {
  char path[KS_PATH_LENGTH];
  FILE* file = nullptr;
  if (!OpenFound(*this, name, path, &file)) return 0;
  const int count = ReadCount(file, "Camera");
  std::fclose(file);
  return count;
}
