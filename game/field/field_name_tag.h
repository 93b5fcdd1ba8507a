// The frame of the field's name tag (the name of the person under the mouse): its place from
// the man's position, image height and name length, kept on the screen. The field's drawing
// (field_render.cpp) draws the frame's pieces and the name at it.
#pragma once

struct NameTagInputStruct {
  int nManX, nManY;        // map pixels
  int nImageHeight;        // scaled by the man's scale percentage
  int nViewX, nViewY;
  int nChars;              // Big5 characters of the name
  int nCharWidth;          // of the tag's font
  int nLeftWidth, nMiddleWidth, nMiddleHeight, nRightWidth;
  int nScreenWidth, nScreenHeight;
  int nOffsetX, nOffsetY;  // the map's centring offsets
};

struct NameTagFrameStruct {
  int x, y, nWidth, nHeight;
  int nRepeat;  // copies of the middle piece
};

NameTagFrameStruct ComputeNameTagFrame(const NameTagInputStruct& in);
