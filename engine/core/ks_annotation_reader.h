// Annotations of model objects: the lines "Annotation <keyword> <words...>" of a model's text
// file, kept on the object as texts of blank-separated words each followed by one blank (so a
// text ends in a blank), and looked up by their first word without case. The extension handles
// call these; the character text reader reads a held skin's annotations through
// KSReadObjectAnnotations. Engine-internal.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class KsObject;

// Limits of one read: lines past 1023 characters are cut (the rest of the line is skipped),
// texts past 255 characters are cut at a word, lines after the 128th annotation are ignored.
constexpr int KS_ANNOTATION_LINE_LENGTH = 1023;
constexpr int KS_ANNOTATION_TEXT_LENGTH = 255;
constexpr int KS_ANNOTATION_MAX_PER_READ = 128;

// The annotation texts of an open text file, in file order. Empty lines, comment lines ("#")
// and lines whose first word is not "Annotation" (without case; a longer word is no match) are
// skipped; "Annotation" alone gives an empty text.
std::vector<std::string> KSReadAnnotationTexts(FILE* file);

// How many of the texts have the keyword as their first word (without case).
int KSCountAnnotations(const std::vector<const char*>& texts, const char* keyword);
// The index-th text (0 the first) with the keyword as first word: its remaining words, each
// followed by one blank, into out (maximum characters plus the terminator) and 1; 0 when there
// is no such text or it is longer than maximum (out unchanged then).
int KSGetAnnotation(const std::vector<const char*>& texts, const char* keyword, char* out, int maximum, int index);
