// Text model readers not yet written.
#include "engine/objects/ks_object.h"
int KsObject::ReadLZ3(const char*, DWORD, DWORD) { return 0; }
int KsObject::ReadX(const char*, DWORD, DWORD) { return 0; }
int KsObject::ReadOBJ(const char*, DWORD, DWORD) { return 0; }
