// The three game managers that are objects of the outside data library: default data, default
// messages and the mission table. The shell's create-all list makes them first and releases them
// last; every layer reads them.
#pragma once

class DefaultDataClass;
class CDefaultMessage;
class MissionClass;

inline DefaultDataClass* g_pDefaultData = nullptr;
inline CDefaultMessage* g_pDefaultMessage = nullptr;
inline MissionClass* g_pMissionData = nullptr;
