// Texture-stage operations and arguments by name, both ways, for the text model reader and
// exporter. Words compare without case; the returned words are constants of the program.
#pragma once

// The D3DTEXTUREOP value of a word, -1 for any other word.
int KSGetTextureOpByName(const char* word);
// The D3DTA value (0..4) of a word, -1 for any other word.
int KSGetTextureArgByName(const char* word);
// The word of an operation value; null for 21 and values outside 1..26.
const char* KSGetTextureOpName(int value);
// The word of an argument value 0..4 (no modifier flags); null otherwise.
const char* KSGetTextureArgName(int value);
