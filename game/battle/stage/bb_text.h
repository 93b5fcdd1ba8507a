// BBTextClass: one billboard of the floating combat numbers (floating_num.h): an engine object
// of camera-facing elements showing a number (digit images side by side) or a mark, played
// along the key tracks of its kind's billboard definition (billboard_definition.h) with fresh
// random values at every reset. The object is replaced by a clone of a template for every
// display (UseObject, UseMark); the clone is never deleted by the billboard itself.
#pragma once

#include "game/battle/stage/bb_base.h"
#include "game/battle/stage/billboard_definition.h"

// Digit roles of AddDigit: the units digit, a middle digit, the most significant digit; a
// number of one digit passes kBBDigitSingleRole with the single flag.
constexpr int kBBDigitMiddle = 0;
constexpr int kBBDigitUnits = 1;
constexpr int kBBDigitTop = 2;
constexpr int kBBDigitSingleRole = -1;
constexpr float kBBDigitSpacing = 18.0f;

class BBTextClass : public BBBaseClass {
 public:
  // Creates its object in the scene; the fatal exit report "BBTextClass::BBTextClass" when the
  // scene gives none.
  BBTextClass(KsID scene, int nKind);
  // Frees its key copy and clears the shared definition table (every billboard does).
  ~BBTextClass();

  // Copies its kind's shared definition and builds the tracks: 1, or 0 for a kind outside 0..4.
  int Load();
  // New random values for every key (a GlobalTranslation key keeps its fixed values) and a new
  // start velocity; keys of a frame already present are replaced.
  void RandomizeKeys();
  // Back to the start with the object emptied; mode 0 drifts towards -x, 1 towards +x, other
  // modes as the definition draws.
  void Reset(int nMode);
  int Play(float fStep) { return BBBaseClass::Play(m_Object, fStep, 1); }
  // Its object becomes a clone of the template (sharing its materials) in the scene, at
  // opacity 0; the previous object is deleted from its scene.
  void UseObject(KsID templateObject, KsID scene);
  // A clone of a mark template at the definition's position, size and blending, no depth test.
  void UseMark(KsID templateObject);
  // Gives the next digit element (digit count from 0 upwards) a copy of the digit template's
  // image; a digit outside 0..9 does nothing. Two or more digits end with alpha blending, one
  // with the definition's.
  void AddDigit(int nDigit, int nRole, const KsID* pDigitTemplates, int bSingle);
  void Translate(float x, float y, float z, int nMode);
  void GetPosition(float* x, float* y, float* z) const;

  KsID GetObjectID() const { return m_Object; }
  int GetKind() const { return m_nKind; }
  int GetValue() const { return m_nValue; }
  int GetDigitCount() const { return m_nDigitCount; }
  const BillboardDefinition& GetDefinition() const { return m_Definition; }

 private:
  void ApplyBlendMode() const;

  KsID m_Object = 0;
  int m_nKind;
  int m_nValue = 0;
  int m_nDigitCount = 0;
  BillboardDefinition m_Definition = {};
};
