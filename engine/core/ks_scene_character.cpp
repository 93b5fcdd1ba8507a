// Characters of a scene: loading them from character files by name and finding them.
#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_character.h"

KsID Ks3DScene::LoadCharacter(const char* name, FILE* stream, KsID existing) {
  if (!name || !*name) return 0;
  const size_t length = std::strlen(name) + 1;
  std::vector<char> directory(length), base(length), extension(length);
  KSGetFileType(name, directory.data(), base.data(), extension.data());
  char path[KS_PATH_LENGTH];
  if (!KSFindFile(path, directory[0] ? directory.data() : nullptr, base.data(), extension[0] ? extension.data() : nullptr,
                  m_pWorld ? m_pWorld->GetExtraPath() : "", m_pWorld ? m_pWorld->GetCharacterPath() : "", "qv4", "qvc",
                  "lzc", nullptr))
    return 0;
  std::vector<char> found(std::strlen(path) + 1), foundExtension(found.size());
  const int type = KSGetFileType(path, nullptr, found.data(), foundExtension.data());

  KsCharacter* character = KsGetCharacter(existing);
  const int reuse = character ? 1 : 0;
  if (!character) {
    if (!(character = KsNewCharacter(this))) return 0;
    character->SetName(found.data());
  }
  int read = 0;
  switch (type) {
    case KS_FILE_LZC: read = character->ReadExported(path); break;
    case KS_FILE_QVC: read = character->ReadQVC(path, reuse); break;
    case KS_FILE_QV4: read = character->ReadQV4(path, stream, reuse); break;
    default: break;
  }
  character->FinishLoad();
  if (reuse) return read ? KsGetCharacterID(character) : 0;
  const KsID id = read ? KsRegisterCharacter(character) : 0;
  if (!id) {
    KsDestroyCharacter(character);
    return 0;
  }
  AppendCharacter(character);
  return id;
}

KsCharacter* Ks3DScene::FindCharacterByName(const char* name) const {
  if (!name) return nullptr;
  for (KsCharacter* c = m_pFirstCharacter; c; c = c->GetNextInScene())
    if (KSStringCompare(c->GetName(), name, 1)) return c;
  return nullptr;
}
