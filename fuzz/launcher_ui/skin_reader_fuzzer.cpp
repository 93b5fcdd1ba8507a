// Feeds any bytes to the skin reader as the skin file's text, then walks what it built.
#include <cstddef>
#include <cstdint>

#include <xercesc/util/PlatformUtils.hpp>

#include "launcher/ui/skin_reader.h"

// The XML platform stays up, so each reader's own start and end are cheap.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xercesc::XMLPlatformUtils::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSkinFace face;
  CSkinButtonList buttons;
  ParseSkin(data, size, "Face", {&face, &buttons, nullptr});
  volatile int sum = face.nBackWidth + face.rcHomepage.right;
  for (int i = 0; i < buttons.GetCount(); ++i) {
    buttons.OnMouseMove(i, i);
    sum = sum + static_cast<int>(buttons.GetButton(i)->GetImageFile(i & 3).size());
  }
  (void)sum;
  return 0;
}
