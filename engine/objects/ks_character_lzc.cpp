// Exported characters: lzc and kkc text files.
#include "engine/objects/ks_character.h"

int KsCharacter::ReadExported(const char* name) {
  (void)name;
  return 0;
}
