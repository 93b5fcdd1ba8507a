// Line reading shared by the three configuration readers (Game3D.cfg, JoyStick.cfg, the system
// configuration): the engine's text-line conventions applied to a file opened by the shell.
#pragma once

#include <cstdio>
#include <string>

// Reads the next line into line: a tab becomes a blank, "/" becomes "\", a trailing "\" joins
// the next line to this one, and the line ends at LF, CR LF, CR or a zero byte. False at the
// end of the file (no characters left).
bool ReadConfigLine(FILE* pFile, std::string& line);

// Tabs and double quotes become blanks, and leading and trailing blanks go.
void CleanConfigLine(std::string& line);
