// Writing text files as a Windows program in text mode does: every "\n" goes out as CR LF.
#pragma once

#include <cstdio>

// fprintf with the text mode's line ends.
void TextModePrintf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
