// The file side of the extension handles (engine-internal): where a bw3/qv3 model, a
// bwc/qvc/lzc character and a model's annotation source are found, the annotation read into an
// object, and the binary writers run on a stream the caller opened so that a failed write is
// reported.
#pragma once

class KsObject;
class KsWorld;

// Each finds along its search order and writes the path (KS_PATH_LENGTH bytes) to out; 0 when
// nothing is found. Models: a name's own folder and extension, else the current folder as bw3,
// then qv3. Characters: the name's folder and extension, else the world's extra then character
// path as bwc, qvc, lzc. Annotation sources: the name's folder and extension, else the extra
// then model path as qv4, qv3, kkk, lz3.
int KSFindExtensionModel(const char* name, char* out);
int KSFindExtensionCharacter(const KsWorld* world, const char* name, char* out);
int KSFindAnnotationSource(const KsWorld* world, const char* name, char* out);

// Adds the annotation lines of the object's model text file to its annotation list; found and
// opened through the pack-aware opener, so packed models have theirs too.
void KSReadObjectAnnotations(KsObject* object, const char* name);
int KSCountObjectAnnotations(const KsObject* object, const char* keyword);
int KSGetObjectAnnotation(const KsObject* object, const char* keyword, char* out, int maximum, int index);
