// KsFXExt: the extended effect, the form the game creates. It makes its objects as the extended
// kinds, turns fog off on their drawing objects and puts each into its render group; it plays
// through PlayFrom (a start frame, or the marker -100.0 to keep the frame), takes forces out of
// the group as they die, relinks copied objects to their parents by name, and moves its root
// along when it changes scene. Destroying it deletes every object, then the group and the root.
#pragma once

#include "engine/effects/ks_fx.h"

// The start frame of PlayFrom that keeps the effect's frame (compared bit for bit).
constexpr float KS_FX_KEEP_FRAME = -100.0f;
// The index that asks the factory for a particle emitter born from a part of the host.
constexpr int KS_FX_EMITTER_SOURCE_INDEX = 999;

class KsFXExt : public KsFX {
 public:
  explicit KsFXExt(KsID scene) : KsFX(scene) {}
  ~KsFXExt() override;

  KsFXObject* NewObject(int index, int kind, int buildDefaults, int addToList) override;
  // Every object's reset (forces rejoin the group once each), frame 0, then PlayFrom (0, keep).
  void Reset() override;
  // As the base copy; then each copy whose source had a parent hangs from the first other copy
  // of that parent's name (ASCII case ignored) nearest the front of the list.
  KsFX* Clone() override;
  // Nothing for the effect's own scene; else the base move, then the root moves along and the
  // drawing kinds' engine objects hang from it again in render group 7.
  void ChangeScene(KsID scene) override;
  // Reads a cfx file in the extended dialect through OpenPackFile (a loose file of the path
  // first, then the pack archives), up to the end of its own bytes. Block numbers are taken as
  // identifiers; hosts are linked over the whole effect, the last name match in list order
  // winning. 1 when found and read, whatever it held; 0 leaves the effect unchanged.
  int Load(const char* name) override;
  // Writes the effect in the extended dialect, as KsFX::Save.
  int Save(const char* name) override;
  // The binary effect form is not supported: loads nothing and returns 0.
  int LoadBinary(const char* name);
  // Sets the frame unless the start frame is the marker, then plays the step as the base form
  // (sword trails by one frame whatever the step); a force that is dead or stops playing
  // leaves the group.
  virtual int PlayFrom(float step, float startFrame);
  // Appends the letter n to the name (a buffer of KS_FX_NAME_LENGTH bytes) until no other
  // object of the effect bears it (ASCII case ignored); at 63 characters the last letter
  // before the trailing n's becomes an n instead.
  void MakeUniqueName(const KsFXObject* object, char* name) const;

 protected:
  // The extended kinds and the sound object.
  KsFXObject* AllocateObject(int kind) const override;
};
