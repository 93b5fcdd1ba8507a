// Screenshots of the end of frame: the 2D work surface written as "Catch\%08d.Jpg" (JPEG,
// quality 75) or "Catch\%08d.bmp" (24-bit BMP) under the current folder, each kind numbered on
// its own from 1, gaps filled first. Nothing is written without a "Catch" folder. Pixels go
// through 5-5-5 on the way, so every 8-bit channel of a screenshot has its low three bits zero.
#pragma once

class CQKSurface;

// The highest screenshot number.
constexpr int kMaxScreenshotNumber = 99999999;

void SaveScreenshotJpeg(CQKSurface* surface);
void SaveScreenshotBmp(CQKSurface* surface);
void SaveSurfaceJpeg(CQKSurface* surface, const char* fileName);
void SaveSurfaceBmp(CQKSurface* surface, const char* fileName);

// Writes into name (at least 32 bytes) the first free "Catch\%08d<extension>" with a number up
// to highest; 0 when there is no "Catch" folder or every number is in use.
int FindScreenshotName(char* name, const char* extension, int highest = kMaxScreenshotNumber);
