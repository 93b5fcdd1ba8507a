// The sections of a slot or autosave file after the game-state block, in file order, as one
// table of writer, check and reader hooks: the field's sections (map, story flags, party,
// workshop, characters, areas and pet, with check markers between them), the shop stock and
// the notice log. The save file code (save_file.h) runs the writers in order, and on a load
// runs every check before any reader. Owners register their hooks; the markers' helpers are
// here so that every owner writes and compares them alike.
#pragma once

#include "game/data/save_section.h"

enum SaveSectionSlot {
  SAVE_SECTION_FIELD,        // sections 1 to 15, the field's
  SAVE_SECTION_SHOP_STOCK,   // section 16
  SAVE_SECTION_NOTICE_LOG,   // section 17
  SAVE_SECTION_COUNT,
};

// A section's hooks. A slot without hooks writes and reads nothing.
// - pfnWrite: appends the section; raises the running length by exactly the bytes written;
//   1, or 0 on a short write (which ends the save).
// - pfnCheck: 1 and the cursor past the section when the section is whole and well formed,
//   else 0; it changes nothing else, so a damaged file is refused before the game changes.
// - pfnRead: applies a section that passed its check.
struct SaveSectionHooks {
  const char* pszName = nullptr;
  int (*pfnWrite)(SaveFileDataStruct* pSave) = nullptr;
  int (*pfnCheck)(SaveReadCursor* pCursor) = nullptr;
  void (*pfnRead)(SaveReadCursor* pCursor) = nullptr;
};

// The shop stock and notice log slots start with the hooks of g_pItemClass and
// g_pBubbleManager; the field slot starts empty until the field registers its own.
void SetSaveSectionHooks(SaveSectionSlot eSlot, const SaveSectionHooks& hooks);
const SaveSectionHooks& GetSaveSectionHooks(SaveSectionSlot eSlot);
// Puts every slot back to its start hooks (tests).
void ResetSaveSectionHooks();

// Every writer in order; 0 at the first that fails.
int WriteSaveSections(SaveFileDataStruct* pSave);
// Every check in order on a copy of the cursor; 1 when all pass and they end exactly at the
// end of the file, else 0 with the name of the refused section ("end of file" for bytes left
// over). The cursor is not moved.
int CheckSaveSections(const SaveReadCursor* pCursor, const char** ppszRefused);
// Every reader in order (after CheckSaveSections passed); each starts where the previous
// section's check ended, so a reader that stops short cannot move the ones after it.
void ReadSaveSections(SaveReadCursor* pCursor);

// The check markers of the field's part and their helpers are in game/data/save_section.h.
