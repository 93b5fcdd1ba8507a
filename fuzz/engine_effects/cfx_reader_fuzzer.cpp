// Feeds arbitrary bytes to one effect file reader (the extended one when WQ7_CFX_EXTENDED is 1)
// on a headless world, then writes the effect out and reads that back. The first byte picks
// where the file lies: 0 a loose file read by name, 1 a packed entry (a member stream in text
// mode) and 2 a stream of a longer archive bounded by the entry's start and length, both with
// other bytes behind the entry.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "base/file/member_stream.h"
#include "engine/core/ks_world.h"
#include "engine/effects/ks_fx_cfx.h"
#include "engine/effects/ks_fx_ext.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/engine/fuzz_world.h"

namespace {

KsWorld* world = nullptr;

// What follows the entry in its archive: a block the reader must never reach.
constexpr char kNextEntry[] = "\nBeginObject 7 Light\nName intruder\nEndObject\n";

int Load(KsFX* fx, const char* name) { return WQ7_CFX_EXTENDED ? fx->Load(name) : fx->KsFX::Load(name); }

void ReadPacked(KsFX* fx, const std::uint8_t* data, std::size_t size, bool member) {
  const std::string prefix = "PACK";
  std::string archive = prefix;
  archive.append(reinterpret_cast<const char*>(data), size).append(kNextEntry);
  FILE* stream = fmemopen(archive.data(), archive.size(), "rb");
  if (!stream) return;
  const long start = static_cast<long>(prefix.size());
  if (member) {
    stream = OpenTextModeStream(OpenMemberStream(stream, static_cast<DWORD>(start), static_cast<DWORD>(size)));
    if (!stream) return;
    KSFXReadEffect(fx, stream, 0, static_cast<long>(size), WQ7_CFX_EXTENDED);
  } else {
    std::fseek(stream, start, SEEK_SET);
    KSFXReadEffect(fx, stream, start, static_cast<long>(size), WQ7_CFX_EXTENDED);
  }
  std::fclose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = MakeFuzzWorld();
  // The written effect goes to a folder of its own: a file made in the working folder would
  // change it, and every texture search that misses there would read its listing again.
  if (mkdir("Saved", 0755) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  ++data, --size;
  const KsID scene = world->CreateScene(8);
  {
    KsFXExt fx(scene);
    if (mode == 0) {
      SetFuzzMemoryFile("in.cfx", data, size);
      Load(&fx, "in.cfx");
    } else {
      ReadPacked(&fx, data, size, mode == 1);
    }
    // What the reader made must survive the writer and its own reader.
    if (fx.GetObjectCount() <= 64 && (WQ7_CFX_EXTENDED ? fx.Save("Saved\\out.cfx") : fx.KsFX::Save("Saved\\out.cfx"))) {
      KsFXExt again(scene);
      Load(&again, "Saved\\out.cfx");
    }
  }
  world->DeleteScene(scene);
  return 0;
}
