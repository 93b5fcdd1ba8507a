// KsFXSword (kind 6): the ribbon a swung blade leaves behind. It follows two reference objects
// (markers at the hilt and the tip): every play step it records where both are, and while the
// effect frame lies in its motion range it lays a new segment between the last two recorded
// positions, which the next step bends along a Catmull-Rom spline through the last four. Each
// segment is one mesh element of the trail's engine object (a model object without parent, in
// world coordinates) with a material of its own; it lives S steps while it fades, then it is
// hidden and reused.
//
// Every segment is a grid of C columns by R rows between the two edges, vertex (C + 1) x r + c at
// row r and column c, each cell drawn from both sides. Counts below 1 are taken as 1 (the
// setters keep what they are given); the column count is capped at 10; a grid of 65536
// vertices or more cannot be indexed by 16 bits and builds no segment.
#pragma once

#include <vector>

#include "engine/effects/ks_fx_object.h"

// The uniform Catmull-Rom spline through four entries of six reals (both edges' points) at t
// from 0 (p1) to 1 (p2).
void KSCatmullRom(const float* p0, const float* p1, const float* p2, const float* p3, float t, float* out);

class KsFXSword : public KsFXObject {
 public:
  KsFXSword();

  void Reset() override;
  // The effect frame decides whether a segment is laid.
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // The setters only store: the mesh follows them at the next BuildTrailGeometry.
  void SetReference1(KsID object) { m_Reference[0] = object; }
  void SetReference2(KsID object) { m_Reference[1] = object; }
  KsID GetReference1() const { return m_Reference[0]; }
  KsID GetReference2() const { return m_Reference[1]; }
  void SetReference1Name(const char* name) { KSFXCopyText(m_szReference[0], KS_FX_NAME_LENGTH, name); }
  void SetReference2Name(const char* name) { KSFXCopyText(m_szReference[1], KS_FX_NAME_LENGTH, name); }
  const char* GetReference1Name() const { return m_szReference[0]; }
  const char* GetReference2Name() const { return m_szReference[1]; }
  void SetSegmentCount(int n) { m_nSegments = n; }
  int GetSegmentCount() const { return m_nSegments; }
  // Keeps n as requested and uses at most 10.
  void SetColumns(int n);
  int GetRequestedColumns() const { return m_nRequestedColumns; }
  int GetColumns() const { return m_nColumns; }
  void SetRows(int n) { m_nRows = n; }
  int GetRows() const { return m_nRows; }
  void SetColor(float r, float g, float b) { m_fColor[0] = r, m_fColor[1] = g, m_fColor[2] = b; }
  void GetColor(float* out) const;
  // At most 63 characters, else nothing is set; empty for none.
  void SetTexture(const char* name) { KSFXCopyText(m_szTexture, KS_FX_NAME_LENGTH, name); }
  const char* GetTexture() const { return m_szTexture; }
  void SetMotionRange(int first, int last) { m_nMotionRange[0] = first, m_nMotionRange[1] = last; }
  void GetMotionRange(int* first, int* last) const { *first = m_nMotionRange[0], *last = m_nMotionRange[1]; }
  void SetBlendMode(int mode) { m_nBlendMode = mode; }
  int GetBlendMode() const { return m_nBlendMode; }

  // (Re)builds the segments: one hidden mesh element with a material of its own per segment.
  // Elements of an earlier build stay in the engine object, hidden.
  void BuildTrailGeometry();
  // The mesh element of each segment, in table order (for inspection).
  int GetSegmentTableSize() const { return static_cast<int>(m_Segments.size()); }
  int GetSegmentElement(int n) const { return m_Segments[static_cast<size_t>(n)].nElement; }
  float GetSegmentAge(int n) const { return m_Segments[static_cast<size_t>(n)].fAge; }

 private:
  struct Segment {
    float fAge = -1.0f;  // below 0: free
    int nElement = -1;
  };
  int Segments() const { return m_nSegments < 1 ? 1 : m_nSegments; }
  int Columns() const { return m_nColumns < 1 ? 1 : m_nColumns; }
  int Rows() const { return m_nRows < 1 ? 1 : m_nRows; }
  void RecordReferences(float* entry) const;
  void Age(Segment& segment, float step) const;
  void Record();
  // Lays the segment's vertices between the edges of the spline through the four entries.
  void Shape(const Segment& segment, const float* const* entries) const;
  void Lay(const Segment& segment) const;
  void HideAll();

  KsID m_Reference[2] = {0, 0};
  char m_szReference[2][KS_FX_NAME_LENGTH] = {"(null)", "(null)"};
  int m_nSegments = 6;
  int m_nRequestedColumns = 4;
  int m_nColumns = 4;
  char m_szTexture[KS_FX_NAME_LENGTH] = {};
  int m_nBlendMode = KS_FX_BLEND_ADD;
  float m_fColor[3] = {0.5f, 0.5f, 0.5f};
  int m_nMotionRange[2] = {0, 100};
  int m_nHistoryFill = 0;
  float m_fHistory[4][6] = {};
  std::vector<Segment> m_Segments;
  int m_nRows = 3;
};
