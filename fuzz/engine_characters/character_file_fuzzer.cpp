// Feeds arbitrary bytes to one character file reader (chosen by WQ7_CHARACTER_READER at build
// time) on a headless world. Each input gets a fresh scene; the binary reader also merges the
// input onto what it built and writes the character back.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_character.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/win32/win_window.h"

namespace {

enum Reader { kQv4, kQvc, kQvk, kMotion, kLzc };

constexpr const char* kFileNames[] = {"in.qv4", "in.qvc", "in.qvk", "in.txt", "in.lzc"};

KsWorld* world = nullptr;

KsWorld* MakeWorld() {
  SetUpFuzzFolder();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "Kestrel_V1", "fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  KsWorld* made = KSGetWorld(KSCreateWorld(window, 0, 0, 64, 64, 32, 0, 1));
  if (!made) std::abort();
  made->SetPath(KS_PATH_CHARACTER, ".");
  made->SetPath(KS_PATH_MODEL, ".");
  return made;
}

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
        if (reader == kQv4) c->WriteQV4("out.qv4", nullptr);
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
        // A fixed skeleton of a QP root and a rotation-only segment for the motion lines.
        static const char kSkeleton[] = "Skeleton s 1\nBones 2\nRoot hip\nSegment arm\nParent hip\n";
        WriteFuzzFile("skel.qvk", reinterpret_cast<const std::uint8_t*>(kSkeleton), sizeof kSkeleton - 1);
        c->ReadQVK("skel.qvk", 0);
        c->ReadMotionFile(name);
      }
      break;
    }
  }
}

}  // namespace

// The world is made before the first input; what the font library keeps for good from the
// device's creation is not counted as a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __lsan_disable();
  world = MakeWorld();
  __lsan_enable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile(kFileNames[WQ7_CHARACTER_READER], data, size);
  const KsID scene = world->CreateScene(1);
  if (Ks3DScene* s = KSGetScene(scene)) Run(s);
  world->DeleteScene(scene);
  return 0;
}
