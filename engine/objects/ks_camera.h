// KsCamera: the scene-object kind 2 that defines a projection; its placement is its world
// matrix. Scenes create cameras (Ks3DScene::CreateCamera), model files fill them, viewports
// render through them. Lens (mm) and aperture (inches) give the horizontal field of view;
// every setter rebuilds the projection matrix (orthogonal for type 2, else an off-centre
// right-handed perspective cut to the screen range). Degenerate values (zero aspect, lens or
// ortho scale, near equal to far) are stored as given and give a degenerate matrix.
#pragma once

#include "engine/objects/ks_object.h"

class KsCamera : public KsObject {
 public:
  KsCamera();
  ~KsCamera() override;

  // A new camera in the same render group with this camera's settings and keys (copied).
  KsID Clone(int cloneMaterials) override;

  void SetProjectionType(int type);
  void SetAspectRatio(float aspect);
  // Recomputes the field of view from lens and aperture.
  void SetLens(float lens);
  void SetAperture(float aperture);
  // Recomputes the lens from field of view and aperture.
  void SetFOV(float degrees);
  void SetNearPlane(float distance);
  void SetFarPlane(float distance);
  // x, y, width, height of the part of the view mapped to the screen, in device units.
  void SetScreenRange(float x, float y, float width, float height);
  void GetScreenRange(float* x, float* y, float* width, float* height) const;
  void SetOrthoScale(float scale);

  int GetProjectionType() const { return m_nProjectionType; }
  float GetAspectRatio() const { return m_fAspect; }
  float GetLens() const { return m_fLens; }
  float GetAperture() const { return m_fAperture; }
  float GetFOV() const { return m_fFOV; }
  float GetNearPlane() const { return m_fNear; }
  float GetFarPlane() const { return m_fFar; }
  float GetOrthoScale() const { return m_fOrthoScale; }
  const float* GetProjectionMatrix() const { return m_Projection; }
  // A projection given whole (16 floats, rows as built); it stands until the next setter rebuilds.
  void SetProjectionMatrix(const float* m);
  // Set by every rebuild of the projection; the scene pass clears it when it sends it.
  int IsProjectionChanged() const { return m_bProjectionChanged; }
  void ClearProjectionChanged() { m_bProjectionChanged = 0; }
  // The face 0..5 a cube-map target receives.
  void SetCubeFace(int face) { m_nCubeFace = face; }
  int GetCubeFace() const { return m_nCubeFace; }
  // The inverse of the camera's world matrix; nothing for a null output.
  void GetViewMatrix(float* out);

  // Without append the keys are replaced (count n); with append n keys are added at the end.
  // A null array sets the count without keys (no key is then read).
  void SetFovKeys(const float* keys, int n, int append);
  int GetFovKeyCount() const { return m_nFovKeyCount; }
  const float* GetFovKeys() const { return m_pFovKeys; }
  // 1 when the field of view was set from the keys at frame f; 0 for no keys, f < 0 or f at
  // or past the key count. Between the last key and the count the last key is used.
  int PlayFovAnimation(float frame);

 private:
  void RebuildProjection();
  void FreeFovKeys();

  int m_nProjectionType = 1;
  float m_fAspect = 1.33f;
  float m_fLens = 50.0f;
  float m_fAperture = 0.86f;
  float m_fFOV = 0.0f;
  float m_fNear = 10.0f;
  float m_fFar = 10000.0f;
  float m_ScreenRange[4] = {-1.0f, -1.0f, 2.0f, 2.0f};
  float m_fOrthoScale = 1.0f;
  float m_Projection[16] = {};
  int m_bProjectionChanged = 1;
  int m_nCubeFace = 0;
  int m_nFovKeyCount = 0;
  float* m_pFovKeys = nullptr;
  int m_nFovKeyStorage = 0;  // keys actually held (the count may name more)
};
