// Feeds arbitrary bytes to one character file reader (chosen by WQ7_CHARACTER_READER at build
// time) on a headless world. Each input is read from memory into a fresh scene; the binary
// reader also merges the input onto what it built and writes the character back (to nowhere).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_character.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/engine/fuzz_world.h"

namespace {

enum Reader { kQv4, kQvc, kQvk, kMotion, kLzc };

constexpr const char* kFileNames[] = {"in.qv4", "in.qvc", "in.qvk", "in.txt", "in.lzc"};

KsWorld* world = nullptr;
FILE* nullSink = nullptr;  // the writer's output, thrown away

// A fixed skeleton of a QP root and a rotation-only segment for the motion lines.
const char kSkeleton[] = "Skeleton s 1\nBones 2\nRoot hip\nSegment arm\nParent hip\n";

void Run(Ks3DScene* scene) {
  constexpr Reader reader = static_cast<Reader>(WQ7_CHARACTER_READER);
  const char* name = kFileNames[reader];
  switch (reader) {
    case kQv4:
    case kQvc:
    case kLzc: {
      const KsID id = scene->LoadCharacter(name, nullptr, 0);
      if (KsCharacter* c = KsGetCharacter(id)) {
        scene->LoadCharacter(name, nullptr, id);  // a second reading merges
        if (reader == kQv4) c->WriteQV4("out.qv4", nullSink);
      }
      break;
    }
    case kQvk:
    case kMotion: {
      KsCharacter* c = KsNewCharacter(scene);
      scene->AppendCharacter(c);
      KsRegisterCharacter(c);
      if (reader == kQvk) {
        c->ReadQVK(name, 0);
        c->ReadQVK(name, 1);
      } else {
        c->ReadQVK("skel.qvk", 0);
        c->ReadMotionFile(name);
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = MakeFuzzWorld();
  world->SetPath(KS_PATH_CHARACTER, ".");
  world->SetPath(KS_PATH_MODEL, ".");
  nullSink = std::fopen("/dev/null", "wb");
  if (!nullSink) std::abort();
  SetFuzzMemoryFile("skel.qvk", reinterpret_cast<const std::uint8_t*>(kSkeleton), sizeof kSkeleton - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetFuzzMemoryFile(kFileNames[WQ7_CHARACTER_READER], data, size);
  const KsID scene = world->CreateScene(1);
  if (Ks3DScene* s = KSGetScene(scene)) Run(s);
  world->DeleteScene(scene);
  return 0;
}
