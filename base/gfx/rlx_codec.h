// The RLX frame codec: animation frames of 16-bit pixels (and a twin family for 8-bit palette
// indices) as null, key (runs and literals per row) or delta frames (row by row changes against
// the previous frame), the RLX animation file writer, the decoders into buffers and onto
// surfaces, and the in-place 5-5-5 to 5-6-5 stream converters. The game decodes its 256-colour
// character images with UnCompKeyFrame_8; the rest belongs to the library as shipped.
//
// Streams come from data files: every decoder checks each code and count against the stream
// size and the frame, and returns 0 (nothing read or written outside either) on a bad stream.
#pragma once

#include "platform/win32/win_types.h"

class CQKSurface;

// First bytes of a frame: 1..4 the first delta code, 5 null frame, 6 key frame.
constexpr BYTE RLX_CODE_SKIP_ROWS = 1;
constexpr BYTE RLX_CODE_SKIP_PIXELS = 2;
constexpr BYTE RLX_CODE_RUN = 3;
constexpr BYTE RLX_CODE_LITERAL = 4;
constexpr BYTE RLX_NULL_FRAME = 5;
constexpr BYTE RLX_KEY_FRAME = 6;

// Compression. Results are tracked allocations (free with FreeMemory); a failed allocation
// ends the program through the fatal exit report ("<name> memory failed").
// A null current frame gives the null frame, a null previous frame a key frame, otherwise a
// delta frame against previous.
void CompFrame(const WORD* previous, const WORD* current, int width, int height, int* size, BYTE** stream);
BYTE* CompNULLFrame(int* size);
// Key frame: 6 then the packets; size counts the 6.
BYTE* DXCompRLX(const WORD* pixels, int width, int height, int* size);
void DXCompRLXOut(const WORD* pixels, int width, int height, int* size, BYTE** stream);
// streams[0] a key frame, streams[i] a delta frame against frames[i - 1].
void CompRLXFrames(const WORD* const* frames, int width, int height, int count, BYTE** streams, int* sizes);
// Compresses and writes an RLX animation file; 1, or 0 when the file cannot be written.
int CompDX(const WORD* const* frames, int width, int height, int count, const char* fileName);
// Writes the animation file: {count, width, height}, the index of {offset, size} (offsets from
// the first byte after the index), the streams. A file that cannot be created shows a box and
// gives 0.
int DXOutput(BYTE* const* streams, const int* sizes, int width, int height, int count, const char* fileName);

void CompFrame_8(const BYTE* previous, const BYTE* current, int width, int height, int* size, BYTE** stream);
BYTE* CompNULLFrame_8(int* size);
BYTE* DXCompRLX_8(const BYTE* pixels, int width, int height, int* size);
void DXCompRLXOut_8(const BYTE* pixels, int width, int height, int* size, BYTE** stream);
void CompRLXFrames_8(const BYTE* const* frames, int width, int height, int count, BYTE** streams, int* sizes);
int CompDX_8(const BYTE* const* frames, int width, int height, int count, const char* fileName);

// Decoding into buffers of height rows, each width pixels (16-bit: width * 2 + rowExtra bytes
// apart). Each returns 1, or 0 for a bad stream: an unknown code, a packet cut off by the end
// of the stream, or one that reaches past the frame. A bad stream may leave part of the frame
// written.
int UnCompDx(BYTE* destination, int rowExtra, const BYTE* stream, int size, int width, int height);
int UnCompKeyFrame(const BYTE* stream, int rowExtra, BYTE* destination, int width, int height, int size);
// Into a plain buffer of width * height pixels.
int UnCompKeyFrameLinear(const BYTE* stream, BYTE* destination, int width, int height, int size);
int UnCompDx_8(BYTE* destination, const BYTE* stream, int size, int width, int height);
// The game calls this with the stream after its leading 6 and the length minus 1.
int UnCompKeyFrame_8(const BYTE* stream, BYTE* destination, int width, int height, int size);

// Locked pixel memory for the surface player.
struct RlxPixels {
  BYTE* pBits;
  int nPitch;
  int nWidth;
  int nHeight;
};
// Plays one 16-bit frame: previous (the frame's own size) is brought up to date; pixels inside
// clip are drawn on destination at (x + column - clip.left, y + row - clip.top) except those
// equal to key, and only where they land inside destination. 1, or 0 for a bad stream.
int DrawRLXFrameBits(const RlxPixels& previous, const RlxPixels& destination, const BYTE* stream, int size, int x,
                     int y, const RECT& clip, WORD key);
// The same on surfaces, locked whole; nothing is drawn when a lock fails.
int DrawRLXFrame(CQKSurface* previousFrame, CQKSurface* destination, const BYTE* stream, int size, int x, int y,
                 const RECT* clipRect);

// In-place stream conversions. An unknown code ends the program through the fatal exit
// report with the function's error text; so does a packet cut off by the end of the stream.
void ConverFrom555To565DX(BYTE* stream, int size);
void ConverFrom555To565DXColorKey(BYTE* stream, int size, WORD key);
void Conver555DXColorKey(BYTE* stream, int size, WORD key);
// Key-frame streams (after the leading 6): every literal and run pixel.
void ConverFrom555To565RLX(BYTE* stream, int size);
void ReplaceColorKey555RLX(BYTE* stream, int size, WORD key);
void ReplaceColorKey565RLX(BYTE* stream, int size, WORD key);
void ReplaceColorKey555(WORD* pixels, int count, WORD key);
void ReplaceColorKey565(WORD* pixels, int count, WORD key);
