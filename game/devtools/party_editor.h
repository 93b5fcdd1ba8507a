// The party editor (F9) and the role data editor it opens: the controlled role's place, the
// team's money, items, members and spirit value, the invincibility cheat, and per role its
// values, abilities, martial arts, drugs, equipped heart method and masters. Console pages
// (debug_console.h); the changing keys need developer debug, choosing a role and the role's
// value lines only debug mode.
#pragma once

#include <vector>

class RoleManClass;

// F9: runs the party editor (nothing without a current role group).
void PartyEditor();
void DrawPartyEditorPage(const std::vector<RoleManClass*>& roles);
// The present roles of the current group's role array, in slot order (at most 100).
std::vector<RoleManClass*> BuildDebugRoleList();
// One party-editor key; false when it leaves the page (Esc).
bool PartyEditorKey(int nKey, const std::vector<RoleManClass*>& roles);
// The role data editor of one role.
void RoleDataEditor(RoleManClass* pRole);
void DrawRoleDataPage(RoleManClass* pRole);
// One role-data key; false when it leaves the page (Esc).
bool RoleDataKey(int nKey, RoleManClass* pRole);
