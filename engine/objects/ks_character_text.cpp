// Character description (qvc), skeleton (qvk) and motion text files.
#include "engine/objects/ks_character.h"

int KsCharacter::ReadQVC(const char* name, int reuse) {
  (void)name;
  (void)reuse;
  return 0;
}
