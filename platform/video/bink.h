// Video library stand-in on FFmpeg: opens any video FFmpeg reads (by file name, or on an open
// file handle from its current position), decodes one frame at a time in the order the game
// steps it, and copies the frame into 16-bit (5-6-5, 5-5-5) or 32-bit surface memory, whole or
// a rectangle. Frames whose size changes mid-stream are scaled to the size announced at open.
// Copies are clipped to the destination's pitch and height: nothing is written past it.
// With a sound system set, the sound track plays through the sound library stand-in's mixer.
// The video front-end of the game shell is the only caller. Main thread only.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

struct IDirect3DSurface9;
struct BinkPlayer;

// An open video. Frame numbers run from 1 to Frames; FrameNum is the frame BinkDoFrame decoded
// last (1 before the first), so a player that steps, then tests FrameNum == Frames, shows the
// last frame too.
struct BINK {
  std::uint32_t Width;
  std::uint32_t Height;
  std::uint32_t Frames;
  std::uint32_t FrameNum;
  std::uint32_t FrameRate;     // frames per FrameRateDiv seconds
  std::uint32_t FrameRateDiv;
  BinkPlayer* pPlayer;
};
using HBINK = BINK*;

// Open flags.
constexpr std::uint32_t BINKPRELOADALL = 0x00002000;  // read the whole video into memory first
constexpr std::uint32_t BINKALPHA = 0x00100000;       // keep the alpha plane for 32-bit copies
constexpr std::uint32_t BINKFILEHANDLE = 0x00800000;  // the source is an open file handle

// Surface types of the copies (the low bits of their flags).
constexpr std::uint32_t BINKSURFACE32 = 3;    // blue, green, red, unused byte
constexpr std::uint32_t BINKSURFACE32A = 4;   // blue, green, red, alpha
constexpr std::uint32_t BINKSURFACE555 = 9;
constexpr std::uint32_t BINKSURFACE565 = 10;
constexpr std::uint32_t BINKSURFACEMASK = 15;

// The largest width and height a video may announce, far above the screens the game plays on.
// FFmpeg's decoders refuse pictures of more pixels than a square of this side before they
// allocate for them, while the stream is probed as well as while it plays.
constexpr std::uint32_t kBinkMaxSide = 4096;

// FFmpeg's libraries load on the first open; this starts loading them on a worker thread at once,
// so that the first open does not wait for them. Returns at once; later calls do nothing.
void LoadVideoLibrariesAhead();

// Opens by name (Windows path). Null when FFmpeg's libraries cannot be loaded, the file does not
// open, holds no video stream FFmpeg decodes, or announces no size or one above kBinkMaxSide.
HBINK BinkOpen(const char* name, std::uint32_t flags);
// Opens on a file handle at its current position (the handle stays the caller's; it must stay
// open until BinkClose). Needs BINKFILEHANDLE in flags.
HBINK BinkOpen(HANDLE file, std::uint32_t flags);
void BinkClose(HBINK bink);
// Non-zero while the next frame is not yet due (timeGetTime against the stream's rate).
std::int32_t BinkWait(HBINK bink);
// Decodes the frame after the one shown (frame 1 first, or the frame BinkGoto chose) and makes it
// FrameNum; the picture of a frame that cannot be decoded stays the last one.
std::int32_t BinkDoFrame(HBINK bink);
// Moves on: the next BinkDoFrame decodes FrameNum + 1, or frame 1 after the last.
void BinkNextFrame(HBINK bink);
// The next BinkDoFrame decodes the given frame (1..Frames), which becomes FrameNum at once.
void BinkGoto(HBINK bink, std::uint32_t frame, std::int32_t flags);
// Copies the decoded picture to (destX, destY) of a buffer of destHeight rows of destPitch
// bytes, in the surface type of flags; 0 when there is no picture or the type is unknown.
std::int32_t BinkCopyToBuffer(HBINK bink, void* dest, std::int32_t destPitch, std::uint32_t destHeight,
                              std::uint32_t destX, std::uint32_t destY, std::uint32_t flags);
// The same for the source rectangle (srcX, srcY, srcW, srcH), cut at the picture's edges.
std::int32_t BinkCopyToBufferRect(HBINK bink, void* dest, std::int32_t destPitch, std::uint32_t destHeight,
                                  std::uint32_t destX, std::uint32_t destY, std::uint32_t srcX, std::uint32_t srcY,
                                  std::uint32_t srcW, std::uint32_t srcH, std::uint32_t flags);
// The surface type of a Direct3D surface's format, or -1 for a format without one.
std::int32_t BinkDX9SurfaceType(IDirect3DSurface9* surface);

// The sound system: videos opened after BinkSetSoundSystem(BinkOpenDirectSound, 0) play their
// sound; a null open function turns it off again. Never set: videos are silent.
using BINKSNDSYSOPEN = std::int32_t (*)(std::uintptr_t param);
std::int32_t BinkOpenDirectSound(std::uintptr_t param);
std::int32_t BinkSetSoundSystem(BINKSNDSYSOPEN open, std::uintptr_t param);
