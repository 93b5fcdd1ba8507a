// The sample video and the game's video container files. The video is drawn here, frame by
// frame, as flat blocks that spell the frame number (one block per bit, white for 1), with a
// sine tone as its sound, and encoded with FFmpeg's libraries (MPEG-4 part 2 video and 16-bit
// PCM sound in AVI), bit-exact and single-threaded, so every run writes the same bytes. The
// sample data set, the video tests and the video benchmark share it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sampledata {

struct SampleVideoSpec {
  int nWidth = 1280;
  int nHeight = 768;
  int nFrames = 30;
  int nFrameRate = 15;      // frames per second
  int nToneHz = 440;        // 0: no sound track
  int nSampleRate = 22050;
  // Frames of the second half encoded at this size instead (0: the size stays), as a stream
  // that changes size mid-way: the file still announces the first size.
  int nChangedWidth = 0;
  int nChangedHeight = 0;
  // An alpha plane (left half opaque, right half clear), encoded losslessly with FFV1.
  bool bAlpha = false;
};

// The encoded file, or an empty string when an encoder is missing.
std::string EncodeSampleVideo(const SampleVideoSpec& spec);

// The number bits of frame n: kFrameBits blocks across the middle band of the picture.
constexpr int kFrameBits = 8;
// The frame number spelled by a picture of 16-bit pixels (5-6-5 when is565, else 5-5-5; rows
// pitchPixels apart), read at the blocks' centres; -1 when a block is neither light nor dark.
int ReadSampleFrameNumber(const std::uint16_t* pixels, int width, int height, int pitchPixels, bool is565);
// The same on 8-bit RGB triplets.
int ReadSampleFrameNumberRgb(const std::uint8_t* rgb, int width, int height, int pitchBytes);

// A video container: 40-byte ID text, entry count, then {offset, size} per entry, all entries
// naming the one payload that follows.
std::string MakeVideoContainer(std::string_view id, int entries, std::string_view payload);

}  // namespace sampledata
