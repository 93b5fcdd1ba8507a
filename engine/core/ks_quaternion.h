// Rotations: quaternions (stored w, x, y, z) to and from the 3x3 part of 3x4 matrices and
// angle-axis pairs, and spherical interpolation. Object and character transforms, motion
// key tracks, the battle camera and the effect system use them. Angles are in degrees.
#pragma once

// The engine converts degrees with this value, not the full pi; rotations keep it.
constexpr float KS_PI = 3.14159f;

void KSQuaternionToMatrix(const float* q, float* m);
void KSMatrixToQuaternion(const float* m, float* q);
void KSQuaternionSlerp(const float* q1, const float* q2, float t, float* out);
void KSAxisAngleToQuaternion(float angle, const float* axis, float* q);
void KSQuaternionToAxisAngle(const float* q, float* angle, float* axis);
void KSQuaternionToMatrixInverse(const float* q, float* m);
void KSMatrixToQuaternionInverse(const float* m, float* q);
void KSAxisAngleToQuaternionInverse(float angle, const float* axis, float* q);
