// The engine's vector and matrix functions on plain float arrays: 3x4 matrices (axis rows
// and a translation row), 4x4 matrices in the Direct3D layout, and points as row vectors,
// so A x B applies A first. Used by objects, cameras, viewports, materials and the back end.
// Nothing here allocates; outputs come first unless stated otherwise.
#pragma once

float KSVec3Dot(const float* a, const float* b);
float KSVec2Dot(const float* a, const float* b);
// Divides by the length when it is at least 1e-6, else zeroes the vector; returns it.
float* KSVec3Normalize(float* v);
float* KSVec2Normalize(float* v);
// out = a x b normalised; 1, or 0 with a zero output when the squared length is below 1e-14.
int KSVec3CrossNormalize(float* out, const float* a, const float* b);
void KSTriangleNormal(float* out, const float* a, const float* b, const float* c);

void KSMatrix3x4Identity(float* m);
void KSMatrix4x4Identity(float* m);
// The following three may write over an input.
void KSMatrix3x4Multiply(float* out, const float* a, const float* b);
void KSMatrix4x4MultiplyFull(float* out, const float* a, const float* b);
void KSMatrix3x4Multiply4x4(float* out, const float* a, const float* b);
// Affine product; out must differ from a and b.
void KSMatrix4x4Multiply(float* out, const float* a, const float* b);
// a (affine) x p (a perspective or orthographic projection); out must differ from both.
void KSApplyProjection(float* out, const float* a, const float* p);
// out must differ from in.
void KSMatrix4x4Transpose(const float* in, float* out);
void KSMatrix3x4To4x4(const float* in, float* out);
void KSMatrix4x4To3x4(const float* in, float* out);
void KSMatrixGetTranslation(const float* m, float* out);
void KSTransformPoint3x4(float* out, const float* p, const float* m);
void KSTransformVector3x4(float* out, const float* v, const float* m);
// p x the affine part of a 4x4 matrix; no projective division.
void KSTransformPoint(float* out, const float* p, const float* m);
// The inverse of a rigid transform: the camera's world matrix becomes its view matrix.
void KSMatrixToViewMatrix(const float* m, float* out);

// Inverses through LU decomposition. 1 on success; 0 for a singular matrix (a zero row or
// a zero pivot) or a result that is not finite, and then out is left unchanged.
int KSMatrix4x4Invert(const float* in, float* out);
int KSMatrixInvert(const float* in, float* out, int n);
// Crout's decomposition with scaled partial pivoting, in place (n at most 10000). A zero
// pivot becomes 1e-7 as before; the result is 0 when that happened or a row is all zero.
int KSLUDecompose(float* a, int* index, float* parity, int n);
void KSLUBackSubstitute(const float* a, const int* index, float* b, int n);
