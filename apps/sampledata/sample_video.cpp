/*
 * Encodes numbered test pictures into an AVI held in memory and reads the numbers back from
 * pixels. EncodeSampleVideo draws each picture with DrawFrame, converts it to the encoder's pixel
 * format, and lets Encoder::Drain pass the packets through the muxer into MemoryOutput. Drawing
 * and reading share BlockOf, so both sides agree on where a bit lies at a given size.
 * MakeVideoContainer is separate from the encoding: it puts a header and an entry table in front
 * of a payload that is already finished.
 */
#include "apps/sampledata/sample_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace sampledata {
namespace {

// The muxer's write callback takes const data from libavformat 61 on.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteData = const std::uint8_t*;
#else
using WriteData = std::uint8_t*;
#endif

// An in-memory, seekable output for the muxer (AVI writes its index and sizes at the end).
struct MemoryOutput {
  std::string bytes;
  // Where the next write lands; Seek may put it past the end of bytes.
  size_t pos = 0;
  static int Write(void* opaque, WriteData data, int size) {
    auto* self = static_cast<MemoryOutput*>(opaque);
    // Grows only when the write passes the end, so rewriting a header field in place keeps what
    // follows. After a seek past the end, resize fills the gap with zeros.
    if (self->pos + static_cast<size_t>(size) > self->bytes.size()) self->bytes.resize(self->pos + size);
    std::memcpy(self->bytes.data() + self->pos, data, static_cast<size_t>(size));
    self->pos += static_cast<size_t>(size);
    return size;
  }
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryOutput*>(opaque);
    // A size query, not a move: pos must stay where it is.
    if (whence == AVSEEK_SIZE) return static_cast<std::int64_t>(self->bytes.size());
    // The force flag can be combined with whence and would defeat the comparisons below.
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<std::int64_t>(self->pos);
    else if (whence == SEEK_END) target += static_cast<std::int64_t>(self->bytes.size());
    if (target < 0) return -1;
    self->pos = static_cast<size_t>(target);
    return target;
  }
};

// The block of bit b: kFrameBits equal columns across the middle third of the picture.
struct BitBlock {
  int left, top, right, bottom;
};
// The right and bottom edges are exclusive: a height of 240 gives rows 80 to 159. Columns left
// over by the integer division stay background at the right edge.
BitBlock BlockOf(int bit, int width, int height) {
  const int w = width / kFrameBits;
  return {bit * w, height / 3, bit * w + w, 2 * height / 3};
}

// Grey background, the number's blocks white (1) or black (0), most significant bit first; with
// 4 channels the left half is opaque and the right half clear.
void DrawFrame(int n, int width, int height, int channels, std::vector<std::uint8_t>& pixels) {
  // The background 96 lies inside the band that ReadNumber rejects, so a sample that misses its
  // block gives -1 instead of a false bit.
  pixels.assign(static_cast<size_t>(width) * height * channels, 96);
  for (int bit = 0; bit < kFrameBits; ++bit) {
    const BitBlock b = BlockOf(bit, width, height);
    const std::uint8_t value = (n >> (kFrameBits - 1 - bit)) & 1 ? 255 : 0;
    for (int y = b.top; y < b.bottom; ++y)
      std::memset(pixels.data() + (static_cast<size_t>(y) * width + b.left) * channels, value,
                  static_cast<size_t>(b.right - b.left) * channels);
  }
  // Must follow the blocks, whose memset also writes their alpha bytes. Rows have no padding here,
  // so i % width is the column.
  if (channels == 4)
    for (size_t i = 0; i < pixels.size() / 4; ++i) pixels[4 * i + 3] = static_cast<int>(i % width) < width / 2 ? 255 : 0;
}

// Samples the centre of each block, away from edges blurred by compression or scaling. Levels up
// to 64 count as 0 and from 192 as 1; one undecided block makes the whole result -1. If the last
// three blocks give 250, 10 and 240 and the earlier ones are dark, the bits 101 make 5.
template <class Level>
int ReadNumber(int width, int height, Level level) {
  int n = 0;
  for (int bit = 0; bit < kFrameBits; ++bit) {
    const BitBlock b = BlockOf(bit, width, height);
    const int v = level((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    if (v > 64 && v < 192) return -1;
    n = n << 1 | (v >= 192 ? 1 : 0);
  }
  return n;
}

// Owns the FFmpeg objects, so an early return from EncodeSampleVideo releases whatever exists by
// then. The two streams belong to format and are freed with it. The I/O context keeps a pointer to
// output, so an Encoder must stay in place once that is set up.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  MemoryOutput output;
  ~Encoder() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_packet_free(&packet);
    if (format) {
      if (format->pb) {
        // The buffer is released through the context because libavformat may have replaced the one
        // originally passed in. Neither it nor pb is freed by avformat_free_context.
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      }
      avformat_free_context(format);
    }
  }
  // Moves the finished packets of one encoder to the muxer. EAGAIN means it wants another frame,
  // EOF that it has been flushed; both are normal ends. The write takes over the packet's data and
  // leaves it blank for the next round.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may choose its own stream time base when the header is written, so timestamps
      // are converted from the codec's units.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

// MPEG-4 part 2, or lossless FFV1 for a picture with an alpha plane.
AVCodecContext* OpenVideoEncoder(int width, int height, int frameRate, bool alpha) {
  const AVCodec* codec = avcodec_find_encoder(alpha ? AV_CODEC_ID_FFV1 : AV_CODEC_ID_MPEG4);
  if (!codec) return nullptr;
  AVCodecContext* video = avcodec_alloc_context3(codec);
  video->width = width;
  video->height = height;
  video->pix_fmt = alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
  video->time_base = AVRational{1, frameRate};
  video->framerate = AVRational{frameRate, 1};
  video->gop_size = 15;
  // Without B-frames, packets leave in display order.
  video->max_b_frames = 0;
  video->thread_count = 1;
  // QSCALE makes the encoder use the fixed quantizer set through global_quality, here 6, instead
  // of aiming at a bit rate.
  video->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  video->global_quality = FF_QP2LAMBDA * 6;
  // Freeing also nulls the pointer, so a failed open returns null.
  if (avcodec_open2(video, codec, nullptr) < 0) avcodec_free_context(&video);
  return video;
}

}  // namespace

// Returns the whole AVI, or an empty string on failure. The log level set here applies to the
// whole process.
std::string EncodeSampleVideo(const SampleVideoSpec& spec) {
  av_log_set_level(AV_LOG_QUIET);
  Encoder e;
  if (avformat_alloc_output_context2(&e.format, nullptr, "avi", nullptr) < 0 || !e.packet) return {};
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  // Headers stay in the stream (no global header), so a second encoder can change the size.
  e.video = OpenVideoEncoder(spec.nWidth, spec.nHeight, spec.nFrameRate, spec.bAlpha);
  if (!e.video) return {};
  e.videoStream = avformat_new_stream(e.format, nullptr);
  avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
  e.videoStream->time_base = e.video->time_base;

  if (spec.nToneHz > 0) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!audioCodec) return {};
    e.audio = avcodec_alloc_context3(audioCodec);
    e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    e.audio->sample_rate = spec.nSampleRate;
    av_channel_layout_default(&e.audio->ch_layout, 1);
    e.audio->time_base = AVRational{1, spec.nSampleRate};
    e.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(e.audio, audioCodec, nullptr) < 0) return {};
    e.audioStream = avformat_new_stream(e.format, nullptr);
    avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
    e.audioStream->time_base = e.audio->time_base;
  }

  constexpr int kIoSize = 64 * 1024;
  // Must come from av_malloc, since libavformat may free or reallocate it.
  auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(kIoSize));
  e.format->pb = avio_alloc_context(ioBuffer, kIoSize, 1, &e.output, nullptr, MemoryOutput::Write, MemoryOutput::Seek);
  if (!e.format->pb || avformat_write_header(e.format, nullptr) < 0) return {};

  int width = spec.nWidth, height = spec.nHeight;
  SwsContext* scale = nullptr;
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  std::vector<std::uint8_t> rgb;
  bool ok = picture && sound;
  // Sound samples that accompany one picture: 22050 Hz at 25 frames per second gives 882.
  const int samplesPerFrame = spec.nSampleRate / spec.nFrameRate;
  std::int64_t samplesWritten = 0;
  // Numbers start at 1 while timestamps start at 0, hence pts = n - 1.
  for (int n = 1; ok && n <= spec.nFrames; ++n) {
    // With 10 frames the change comes at n = 6, so frames 1 to 5 keep the first size. The old
    // encoder is flushed before it is freed, or packets it still holds would be lost.
    if (n == spec.nFrames / 2 + 1 && spec.nChangedWidth > 0 && spec.nChangedHeight > 0) {
      // The rest at the changed size, from a keyframe of a new encoder.
      ok = avcodec_send_frame(e.video, nullptr) >= 0 && e.Drain(e.video, e.videoStream);
      avcodec_free_context(&e.video);
      width = spec.nChangedWidth;
      height = spec.nChangedHeight;
      e.video = OpenVideoEncoder(width, height, spec.nFrameRate, spec.bAlpha);
      ok = ok && e.video;
      if (!ok) break;
    }
    // True on the first pass and after a size change. The scaler keeps the size and converts only
    // the pixel format.
    if (!scale || picture->width != width || picture->height != height) {
      sws_freeContext(scale);
      scale = sws_getContext(width, height, spec.bAlpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24, width, height,
                             e.video->pix_fmt, SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr,
                             nullptr);
      // Unref resets the frame's fields, so format and size have to be set after it and before the
      // buffer is allocated.
      av_frame_unref(picture);
      picture->format = e.video->pix_fmt;
      picture->width = width;
      picture->height = height;
      if (!scale || av_frame_get_buffer(picture, 0) < 0) {
        ok = false;
        break;
      }
    }
    const int channels = spec.bAlpha ? 4 : 3;
    DrawFrame(n, width, height, channels, rgb);
    const std::uint8_t* planes[1] = {rgb.data()};
    const int pitches[1] = {width * channels};
    // The encoder may still hold a reference to the last picture; this gives the frame its own
    // buffer before it is overwritten.
    av_frame_make_writable(picture);
    sws_scale(scale, planes, pitches, 0, height, picture->data, picture->linesize);
    picture->pts = n - 1;
    ok = avcodec_send_frame(e.video, picture) >= 0 && e.Drain(e.video, e.videoStream);
    if (ok && e.audio) {
      sound->format = AV_SAMPLE_FMT_S16;
      sound->sample_rate = spec.nSampleRate;
      av_channel_layout_default(&sound->ch_layout, 1);
      sound->nb_samples = samplesPerFrame;
      av_frame_get_buffer(sound, 0);
      auto* pcm = reinterpret_cast<std::int16_t*>(sound->data[0]);
      for (int i = 0; i < samplesPerFrame; ++i) {
        // Time runs on from the samples already written, so the sine continues without a jump
        // between chunks. The peak of 12000 fits 16 bits.
        const double t = static_cast<double>(samplesWritten + i) / spec.nSampleRate;
        pcm[i] = static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * spec.nToneHz * t)));
      }
      sound->pts = samplesWritten;
      samplesWritten += samplesPerFrame;
      ok = avcodec_send_frame(e.audio, sound) >= 0 && e.Drain(e.audio, e.audioStream);
      av_frame_unref(sound);
    }
  }
  ok = ok && e.video;
  // A null frame starts the flush. Both encoders have to be emptied before the trailer, which
  // completes the file.
  if (ok) ok = avcodec_send_frame(e.video, nullptr) >= 0 && e.Drain(e.video, e.videoStream);
  if (ok && e.audio) ok = avcodec_send_frame(e.audio, nullptr) >= 0 && e.Drain(e.audio, e.audioStream);
  if (ok) ok = av_write_trailer(e.format) >= 0;
  // Pushes bytes still waiting in the I/O buffer into output before it is copied for the return.
  if (e.format->pb) avio_flush(e.format->pb);
  av_frame_free(&picture);
  av_frame_free(&sound);
  sws_freeContext(scale);
  return ok ? e.output.bytes : std::string();
}

// The pitch counts pixels, not bytes. Green is shifted up to the 8-bit scale: full green is 63 <<
// 2 = 252 in 565 and 31 << 3 = 248 in 555, both above the threshold for a 1.
int ReadSampleFrameNumber(const std::uint16_t* pixels, int width, int height, int pitchPixels, bool is565) {
  return ReadNumber(width, height, [&](int x, int y) {
    const std::uint16_t p = pixels[static_cast<size_t>(y) * pitchPixels + x];
    return is565 ? ((p >> 5) & 0x3F) << 2 : ((p >> 5) & 0x1F) << 3;  // green carries the level
  });
}

// The pitch counts bytes. The middle byte of the three is green, so RGB and BGR order read alike.
int ReadSampleFrameNumberRgb(const std::uint8_t* rgb, int width, int height, int pitchBytes) {
  return ReadNumber(width, height, [&](int x, int y) { return rgb[static_cast<size_t>(y) * pitchBytes + x * 3 + 1]; });
}

// Layout: 40 bytes of id, the entry count, an offset and size pair per entry, then the payload.
// The payload is stored once and all entries point to it; with 3 entries it starts at 44 + 24 =
// 68.
std::string MakeVideoContainer(std::string_view id, int entries, std::string_view payload) {
  std::string file(40, '\0');
  // Cutting the id at 39 characters leaves at least one terminating zero.
  file.replace(0, std::min<size_t>(id.size(), 39), id.substr(0, 39));
  // Writes the low byte first, whatever the byte order of the machine.
  auto put32 = [&file](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put32(static_cast<std::uint32_t>(entries));
  const auto offset = static_cast<std::uint32_t>(44 + 8 * entries);
  for (int i = 0; i < entries; ++i) {
    put32(offset);
    put32(static_cast<std::uint32_t>(payload.size()));
  }
  file += payload;
  return file;
}

}  // namespace sampledata
