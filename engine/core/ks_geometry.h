// The rest of the engine's math: the ray-triangle test of picking, triangle area, the
// spherical-harmonics basis and jittered direction sampling (lights, particles), the
// Gaussian weights of the viewport's bloom blur, B-spline span search and basis (the render
// back end's curves and surfaces), the engine's random numbers and two integer helpers.
#pragma once

// 1 on a hit with the point (and, when asked, the distance along the ray). plane is
// {nx, ny, nz, d} or null; computePlane fills it from the corners first.
int KSRayTriangleIntersect(float* outPoint, float* outDistance, const float* origin, const float* direction,
                           const float* a, const float* b, const float* c, float* plane, int computePlane,
                           int twoSided);
// The area; 0 for a degenerate triangle.
float KSTriangleArea(const float* a, const float* b, const float* c);
// Real spherical-harmonics basis of bands 0 to 2 (index 0..8; others give 0).
float KSSHBasis(const float* direction, int index);
// Jittered unit directions over the six cube faces; out holds 6 * n * n directions.
int KSSampleDirections(const float* reference, float* out, int n, float jitter);
float KSGaussian2D(float x, float y, float deviation);
// 15 offsets and 15 weights of 4 floats (g, g, g, 1) for a blur of a texture of that size.
void KSGaussianBlurKernel(int size, float* offsets, float* weights, float deviation, float multiplier);
int KSFindKnotSpan(int hint, int high, int low, float u, const float* knots);
// The p + 1 non-zero basis values at u in span i (p at most 8).
void KSBSplineBasis(int span, float u, int degree, const float* knots, float* out);

// A float in [a, b] in 2000 equal steps, drawn from the base library's generator; 0 when
// b <= a.
float KSRandom(float a, float b);
float KSRandomPrecise(float a, float b);
// preferred when it lies in [lo, hi] and a draw says so (3 in 4), else a draw in [lo, hi].
int KSRandomInt(int lo, int hi, int preferred);
int KSIsPowerOfTwo(int n);
int KSCeilToInt(float x);
