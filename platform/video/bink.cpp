// The video library stand-in on libavformat, libavcodec, libswscale and libswresample.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/sound/pcm_stream.h"
#include "platform/video/bink.h"
#include "platform/video/ffmpeg_library.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"

namespace {

// Set by BinkSetSoundSystem. BinkPlayer::Open only tests it for null to decide whether a video
// gets sound, so it has to be set before the video is opened.
BINKSNDSYSOPEN g_pSoundOpen = nullptr;

constexpr int kIoBufferSize = 64 * 1024;
// A frame count past this is a damaged header, not a video.
constexpr std::uint32_t kMaxFrames = 1u << 24;

// Where the bytes come from: a file, a file handle from its position at open, or memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Returns the number of bytes read, or AVERROR_EOF when there are none; 0 is not returned, since
  // FFmpeg expects an explicit end.
  virtual int Read(std::uint8_t* buffer, int size) = 0;
  // AVSEEK_SIZE gives the size; else the new position or a negative error.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
};

// Takes over the FILE and closes it when destroyed.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(FILE* file) : m_pFile(file) {}
  ~FileSource() override { std::fclose(m_pFile); }
  int Read(std::uint8_t* buffer, int size) override {
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), m_pFile);
    return got ? static_cast<int>(got) : AVERROR_EOF;
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    // A size query must not move the reading position, so the position is saved and put back
    // around the jump to the end.
    if (whence == AVSEEK_SIZE) {
      const off_t here = ftello(m_pFile);
      fseeko(m_pFile, 0, SEEK_END);
      const off_t size = ftello(m_pFile);
      fseeko(m_pFile, here, SEEK_SET);
      return size;
    }
    // AVSEEK_FORCE is an FFmpeg flag mixed into whence; fseeko knows only the plain SEEK_ values.
    if (fseeko(m_pFile, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
    return ftello(m_pFile);
  }

 private:
  FILE* m_pFile;
};

// Reads through the Win32 file calls; offsets count from the handle's position at open.
class HandleSource final : public ByteSource {
 public:
  // The handle stays the caller's: it is not closed here, and it must remain open while the video
  // reads from it. A video may start in the middle of a file: with the handle at 1000 in a file of
  // 5000 bytes, FFmpeg sees 4000 bytes starting at offset 0.
  explicit HandleSource(HANDLE file) : m_hFile(file) {
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
    m_nBase = (static_cast<std::int64_t>(high) << 32) | low;
  }
  int Read(std::uint8_t* buffer, int size) override {
    DWORD got = 0;
    if (!ReadFile(m_hFile, buffer, static_cast<DWORD>(size), &got, nullptr) || got == 0) return AVERROR_EOF;
    return static_cast<int>(got);
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    DWORD high = 0;
    const DWORD low = GetFileSize(m_hFile, &high);
    const std::int64_t size = ((static_cast<std::int64_t>(high) << 32) | low) - m_nBase;
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t target = offset;
    whence &= ~AVSEEK_FORCE;
    if (whence == SEEK_CUR) target += Tell();
    else if (whence == SEEK_END) target += size;
    // A negative target would land before the video's first byte, in whatever precedes it in the
    // file.
    if (target < 0) return -1;
    const std::int64_t absolute = m_nBase + target;
    // SetFilePointer takes the 64-bit position as two halves and needs the high one for files past
    // 4 GB.
    LONG targetHigh = static_cast<LONG>(absolute >> 32);
    SetFilePointer(m_hFile, static_cast<LONG>(absolute & 0xFFFFFFFF), &targetHigh, FILE_BEGIN);
    return target;
  }

 private:
  std::int64_t Tell() {
    LONG high = 0;
    const DWORD low = SetFilePointer(m_hFile, 0, &high, FILE_CURRENT);
    return ((static_cast<std::int64_t>(high) << 32) | low) - m_nBase;
  }
  HANDLE m_hFile;
  std::int64_t m_nBase = 0;
};

// Holds the whole video. Seek refuses positions outside 0 to the size, so the subtraction in Read
// cannot wrap.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
  int Read(std::uint8_t* buffer, int size) override {
    const size_t left = m_Bytes.size() - m_nPos;
    const size_t n = std::min(left, static_cast<size_t>(size));
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buffer, m_Bytes.data() + m_nPos, n);
    m_nPos += n;
    return static_cast<int>(n);
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    const auto size = static_cast<std::int64_t>(m_Bytes.size());
    if (whence == AVSEEK_SIZE) return size;
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<std::int64_t>(m_nPos);
    else if (whence == SEEK_END) target += size;
    if (target < 0 || target > size) return -1;
    m_nPos = static_cast<size_t>(target);
    return target;
  }

 private:
  std::vector<std::uint8_t> m_Bytes;
  size_t m_nPos = 0;
};

// The rest of a source, read into memory.
std::unique_ptr<ByteSource> Preload(ByteSource& source) {
  // Reads from the source's current position until Read reports its end. The original source is no
  // longer needed afterwards, and OpenFrom replaces it with the result.
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[kIoBufferSize];
  for (int got; (got = source.Read(chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  return std::make_unique<MemorySource>(std::move(bytes));
}

// These two are plain functions because FFmpeg takes C callbacks; opaque is the ByteSource pointer
// given to avio_alloc_context.
int ReadPacket(void* opaque, std::uint8_t* buffer, int size) { return static_cast<ByteSource*>(opaque)->Read(buffer, size); }
std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence) {
  return static_cast<ByteSource*>(opaque)->Seek(offset, whence);
}

// Only the bits under the mask name the pixel layout, so other flags may be set in the same value.
// The 32-bit formats are named in byte order: blue comes first in memory, as in a little-endian
// X8R8G8B8 pixel.
AVPixelFormat PixelFormatOf(std::uint32_t surfaceType) {
  switch (surfaceType & BINKSURFACEMASK) {
    case BINKSURFACE565: return AV_PIX_FMT_RGB565LE;
    case BINKSURFACE555: return AV_PIX_FMT_RGB555LE;
    case BINKSURFACE32: return AV_PIX_FMT_BGR0;
    case BINKSURFACE32A: return AV_PIX_FMT_BGRA;
    default: return AV_PIX_FMT_NONE;
  }
}

}  // namespace

// Everything FFmpeg needs for one open video.
struct BinkPlayer {
  // FFmpeg keeps a raw pointer to this object. Members are destroyed after the destructor's body
  // has run, so the source still exists while pFormat and pIo are being closed.
  std::unique_ptr<ByteSource> pSource;
  AVIOContext* pIo = nullptr;
  AVFormatContext* pFormat = nullptr;
  AVCodecContext* pVideo = nullptr;
  AVCodecContext* pAudio = nullptr;
  SwsContext* pScale = nullptr;
  SwrContext* pResample = nullptr;
  AVFrame* pPicture = nullptr;   // the decoded picture the copies read
  AVFrame* pScratch = nullptr;   // the frame being received
  AVPacket* pPacket = nullptr;
  HSTREAM hSound = nullptr;
  int nVideoStream = -1;
  int nAudioStream = -1;
  int nSoundChannels = 0;
  bool bAlpha = false;
  bool bDrained = false;         // the end of the file was sent to the decoder
  bool bHasPicture = false;
  // Compared with the 1-based frame numbers: after frame n has been decoded this is n. SeekToStart
  // sets it back to 0.
  std::uint32_t nDecoded = 0;    // frames decoded since the start
  std::uint32_t nNextFrame = 1;  // the frame the next BinkDoFrame decodes
  // Goes up with each decoded picture and is not reset by a rewind, so a picture decoded after a
  // jump is not mistaken for the one already converted.
  std::uint32_t nPictureSerial = 0;
  // The picture converted for the copies, kept while the picture and type stay: rows of
  // nConvertedPitch bytes, padded for the converter (see Convert).
  std::vector<std::uint8_t> converted;
  size_t nConvertedPitch = 0;
  std::uint32_t nConvertedSerial = 0;
  AVPixelFormat convertedFormat = AV_PIX_FMT_NONE;
  // Frame timing, in microseconds of timeGetTime.
  std::int64_t nDueMicros = 0;
  std::int64_t nFrameMicros = 33333;

  // Also cleans up after an Open that failed halfway: the free functions accept members that are
  // still null. The format context is closed before pIo, because it reads through it.
  ~BinkPlayer() {
    if (hSound) AIL_close_stream(hSound);
    ff::swr_free(&pResample);
    ff::sws_freeContext(pScale);
    ff::av_frame_free(&pPicture);
    ff::av_frame_free(&pScratch);
    ff::av_packet_free(&pPacket);
    ff::avcodec_free_context(&pVideo);
    ff::avcodec_free_context(&pAudio);
    ff::avformat_close_input(&pFormat);
    if (pIo) {
      // FFmpeg may have replaced the buffer allocated in Open with another one, so the current one
      // is freed through the context. With custom I/O, avformat_close_input leaves both to us.
      ff::av_freep(&pIo->buffer);
      ff::avio_context_free(&pIo);
    }
  }

  bool Open(std::unique_ptr<ByteSource> source, BINK& bink);
  bool OpenAudio();
  bool SeekToStart();
  bool DecodeNext();
  void PlaySound(AVPacket* packet);
  std::uint32_t CountFrames();
  // Converts the picture into `converted` at the announced size, in pixels of `bytes` bytes.
  bool Convert(AVPixelFormat format, std::uint32_t bytes, const BINK& bink);
};

namespace {

// Limits the probe in Open as well as the decoders, so that a header declaring a huge picture does
// not cause a huge allocation.
constexpr std::int64_t kMaxVideoPixels = std::int64_t{kBinkMaxSide} * kBinkMaxSide;

// Returns null on every failure: avcodec_free_context also clears the pointer, so the shared
// return at the end gives null then.
AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = ff::avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = ff::avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  context->thread_count = 1;
  context->max_pixels = kMaxVideoPixels;
  if (ff::avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      ff::avcodec_open2(context, codec, nullptr) < 0)
    ff::avcodec_free_context(&context);
  return context;
}

}  // namespace

// On failure it simply returns, and the destructor frees what was created up to that point. The
// BINK fields are filled in only after the last check that can fail.
bool BinkPlayer::Open(std::unique_ptr<ByteSource> source, BINK& bink) {
  pSource = std::move(source);
  auto* buffer = static_cast<std::uint8_t*>(ff::av_malloc(kIoBufferSize));
  if (!buffer) return false;
  pIo = ff::avio_alloc_context(buffer, kIoBufferSize, 0, pSource.get(), ReadPacket, nullptr, SeekSource);
  if (!pIo) {
    // The buffer belongs to pIo only once the context exists; until then it must be freed by hand.
    ff::av_free(buffer);
    return false;
  }
  pFormat = ff::avformat_alloc_context();
  if (!pFormat) return false;
  pFormat->pb = pIo;
  pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (ff::avformat_open_input(&pFormat, nullptr, nullptr, nullptr) < 0) return false;  // frees the context
  // The probe decodes a few frames of every stream at the size their headers declare.
  std::vector<AVDictionary*> probeOptions(pFormat->nb_streams, nullptr);
  for (AVDictionary*& options : probeOptions)
    ff::av_dict_set(&options, "max_pixels", std::to_string(kMaxVideoPixels).c_str(), 0);
  const int probed = ff::avformat_find_stream_info(pFormat, probeOptions.data());
  for (AVDictionary*& options : probeOptions) ff::av_dict_free(&options);
  if (probed < 0) return false;
  nVideoStream = ff::av_find_best_stream(pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (nVideoStream < 0) return false;
  const AVStream* stream = pFormat->streams[nVideoStream];
  const int width = stream->codecpar->width, height = stream->codecpar->height;
  // Bounds the announced size, from which Convert later computes its buffer size and row pitch.
  if (width < 1 || height < 1 || width > static_cast<int>(kBinkMaxSide) || height > static_cast<int>(kBinkMaxSide))
    return false;
  pVideo = OpenDecoder(stream);
  pPicture = ff::av_frame_alloc();
  pScratch = ff::av_frame_alloc();
  pPacket = ff::av_packet_alloc();
  if (!pVideo || !pPicture || !pScratch || !pPacket) return false;

  AVRational rate = stream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  // Falls back to 30 frames a second when neither rate is usable or the rate lies outside 0.1 to
  // 1000, which also keeps the division for nFrameMicros away from zero.
  if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000.0 || av_q2d(rate) < 0.1) rate = AVRational{30, 1};
  // Many containers give no frame count and leave it at 0; then the file is read through once to
  // count. This needs pPacket, which is why it comes after the allocations.
  const std::uint32_t frames = stream->nb_frames > 0 && stream->nb_frames < kMaxFrames
                                   ? static_cast<std::uint32_t>(stream->nb_frames)
                                   : CountFrames();
  if (frames == 0) return false;

  bink.Width = static_cast<std::uint32_t>(width);
  bink.Height = static_cast<std::uint32_t>(height);
  bink.Frames = frames;
  bink.FrameNum = 1;
  bink.FrameRate = static_cast<std::uint32_t>(rate.num);
  bink.FrameRateDiv = static_cast<std::uint32_t>(rate.den);
  // At 30000/1001 frames a second this is 33366 microseconds. The lower bound of 1 keeps the due
  // time moving forward.
  nFrameMicros = std::max<std::int64_t>(1, 1000000LL * rate.den / rate.num);
  // The first frame is due at once.
  nDueMicros = static_cast<std::int64_t>(timeGetTime()) * 1000;
  // The result is ignored on purpose: a video whose sound cannot be opened still plays silently.
  if (g_pSoundOpen) OpenAudio();
  return true;
}

// Counts the packets of the video stream without decoding them, then rewinds. If the rewind fails
// the file can no longer be played from its start, so 0 is returned and Open gives up.
std::uint32_t BinkPlayer::CountFrames() {
  std::uint32_t count = 0;
  while (count < kMaxFrames && ff::av_read_frame(pFormat, pPacket) >= 0) {
    if (pPacket->stream_index == nVideoStream) ++count;
    ff::av_packet_unref(pPacket);
  }
  return SeekToStart() ? count : 0;
}

// Also called during Open, before the audio decoder and sound stream exist, hence the null tests.
// On failure the decoders and counters keep their state.
bool BinkPlayer::SeekToStart() {
  ff::avformat_flush(pFormat);
  // Tries the video stream's own timestamps first, then a seek over the whole file, and last a
  // jump to byte 0 for formats that cannot seek by time.
  if (ff::av_seek_frame(pFormat, nVideoStream, INT64_MIN, AVSEEK_FLAG_BACKWARD) < 0 &&
      ff::avformat_seek_file(pFormat, -1, INT64_MIN, 0, 0, 0) < 0 &&
      ff::av_seek_frame(pFormat, -1, 0, AVSEEK_FLAG_BYTE) < 0)
    return false;
  // The decoders still hold reference pictures and delayed frames from the old position; without
  // the flush these would come out after the jump.
  if (pVideo) ff::avcodec_flush_buffers(pVideo);
  if (pAudio) ff::avcodec_flush_buffers(pAudio);
  // Sound queued from the old position would otherwise play on over the restarted video.
  if (hSound) ClearPcmStream(hSound);
  bDrained = false;
  nDecoded = 0;
  return true;
}

// Whenever this fails, hSound stays null and PlaySound drops the audio packets, so the other
// members may be left half set.
bool BinkPlayer::OpenAudio() {
  nAudioStream = ff::av_find_best_stream(pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (nAudioStream < 0) return false;
  pAudio = OpenDecoder(pFormat->streams[nAudioStream]);
  if (!pAudio || pAudio->sample_rate < 1000 || pAudio->sample_rate > 192000 || pAudio->ch_layout.nb_channels < 1)
    return false;
  // Mono stays mono; anything with more channels is mixed down to stereo, because the mixer's
  // stream takes only 1 or 2.
  nSoundChannels = pAudio->ch_layout.nb_channels >= 2 ? 2 : 1;
  AVChannelLayout out{};
  ff::av_channel_layout_default(&out, nSoundChannels);
  // Input and output rate are equal, so this converts only the sample format and the channel
  // layout. Any rate change is left to the mixer.
  const int failed = ff::swr_alloc_set_opts2(&pResample, &out, AV_SAMPLE_FMT_S16, pAudio->sample_rate,
                                             &pAudio->ch_layout, pAudio->sample_fmt, pAudio->sample_rate, 0, nullptr);
  ff::av_channel_layout_uninit(&out);
  if (failed < 0 || ff::swr_init(pResample) < 0) return false;
  hSound = OpenPcmStream(pAudio->sample_rate, nSoundChannels);
  return hSound != nullptr;
}

// Uses the same pScratch as DecodeNext, which calls this only when its own receive has just
// returned no frame. Each frame is released before the next one, so pScratch is empty again on
// return.
void BinkPlayer::PlaySound(AVPacket* packet) {
  if (!hSound || ff::avcodec_send_packet(pAudio, packet) < 0) return;
  std::vector<std::int16_t> pcm;
  while (ff::avcodec_receive_frame(pAudio, pScratch) == 0) {
    // This is an upper bound used to size the buffer; swr_convert returns the number of frames it
    // really wrote, and only those are pushed.
    const int room = ff::swr_get_out_samples(pResample, pScratch->nb_samples);
    if (room > 0) {
      pcm.resize(static_cast<size_t>(room) * nSoundChannels);
      auto* out = reinterpret_cast<std::uint8_t*>(pcm.data());
      const int got = ff::swr_convert(pResample, &out, room, const_cast<const std::uint8_t**>(pScratch->extended_data),
                                  pScratch->nb_samples);
      if (got > 0) PushPcmStream(hSound, pcm.data(), static_cast<size_t>(got));
    }
    ff::av_frame_unref(pScratch);
  }
}

// Asks the decoder for a picture first and feeds it packets only when it needs more, since one
// packet may yield no picture yet and others may be delayed. Audio packets met on the way go to
// PlaySound, so the sound track advances only as pictures are decoded.
bool BinkPlayer::DecodeNext() {
  for (;;) {
    const int received = ff::avcodec_receive_frame(pVideo, pScratch);
    if (received == 0) {
      // The old picture is released only once a new one has arrived, so after a failed decode the
      // copies still have the last good picture.
      ff::av_frame_unref(pPicture);
      ff::av_frame_move_ref(pPicture, pScratch);
      bHasPicture = true;
      ++nPictureSerial;
      ++nDecoded;
      return true;
    }
    // EAGAIN means the decoder wants more input. Any other result, or a request for input after
    // the end was sent, means that no further picture will come.
    if (received != AVERROR(EAGAIN) || bDrained) return false;
    if (ff::av_read_frame(pFormat, pPacket) < 0) {
      // A null packet tells the decoder that the input has ended. It then hands out the pictures
      // it was holding back, which the next rounds of the loop collect.
      ff::avcodec_send_packet(pVideo, nullptr);
      bDrained = true;
      continue;
    }
    if (pPacket->stream_index == nVideoStream) ff::avcodec_send_packet(pVideo, pPacket);  // a bad packet is skipped
    else if (pPacket->stream_index == nAudioStream) PlaySound(pPacket);
    ff::av_packet_unref(pPacket);
  }
}

// Returns false when there is nothing to convert or the converter fails; `converted` may have been
// resized or partly written by then.
bool BinkPlayer::Convert(AVPixelFormat format, std::uint32_t bytes, const BINK& bink) {
  const auto source = static_cast<AVPixelFormat>(pPicture->format);
  if (pPicture->width < 1 || pPicture->height < 1 || source == AV_PIX_FMT_NONE) return false;
  // Any picture size maps onto the size announced at open.
  pScale = ff::sws_getCachedContext(pScale, pPicture->width, pPicture->height, source, static_cast<int>(bink.Width),
                                static_cast<int>(bink.Height), format, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!pScale) return false;
  // The converter writes whole blocks of pixels, so a row whose width is no multiple of its block
  // gets up to a block more: rows padded to 64 bytes and one row to spare keep that in here,
  // never in the caller's buffer.
  constexpr size_t kAlign = 64;
  // For a width of 100 at 2 bytes a pixel, 200 bytes are rounded up to 256.
  nConvertedPitch = (static_cast<size_t>(bink.Width) * bytes + kAlign - 1) / kAlign * kAlign;
  converted.resize(nConvertedPitch * (bink.Height + 1));
  std::uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {static_cast<int>(nConvertedPitch), 0, 0, 0};
  if (ff::sws_scale(pScale, pPicture->data, pPicture->linesize, 0, pPicture->height, planes, pitches) <= 0)
    return false;
  // Without BINKALPHA the picture has to be opaque whatever the source holds, so the fourth byte
  // of each pixel is set to 255.
  if (format == AV_PIX_FMT_BGRA && !bAlpha) {
    for (std::uint32_t y = 0; y < bink.Height; ++y) {
      std::uint8_t* row = converted.data() + y * nConvertedPitch;
      for (std::uint32_t x = 0; x < bink.Width; ++x) row[4 * x + 3] = 255;
    }
  }
  return true;
}

namespace {

// Both objects stay in unique_ptrs until Open has succeeded, so a failed open frees them along
// with the source. After the releases at the end only BinkClose frees them.
HBINK OpenFrom(std::unique_ptr<ByteSource> source, std::uint32_t flags) {
  if (!VideoLibrariesLoaded()) return nullptr;
  if (flags & BINKPRELOADALL) source = Preload(*source);
  auto bink = std::make_unique<BINK>();
  *bink = BINK{};
  auto player = std::make_unique<BinkPlayer>();
  player->bAlpha = (flags & BINKALPHA) != 0;
  ff::av_log_set_level(AV_LOG_QUIET);
  if (!player->Open(std::move(source), *bink)) return nullptr;
  bink->pPlayer = player.release();
  return bink.release();
}

}  // namespace

// This overload takes names only: the BINKFILEHANDLE flag says that the first argument is a
// handle, and such a call is refused here.
HBINK BinkOpen(const char* name, std::uint32_t flags) {
  if (!name || (flags & BINKFILEHANDLE)) return nullptr;
  FILE* file = Win32Fopen(name, "rb");
  if (!file) return nullptr;
  return OpenFrom(std::make_unique<FileSource>(file), flags);
}

HBINK BinkOpen(HANDLE file, std::uint32_t flags) {
  if (!file || file == INVALID_HANDLE_VALUE || !(flags & BINKFILEHANDLE)) return nullptr;
  return OpenFrom(std::make_unique<HandleSource>(file), flags);
}

// The player goes first, which also stops its sound. The BINK holds it as a raw pointer, so
// deleting the BINK alone would leak it.
void BinkClose(HBINK bink) {
  if (!bink) return;
  delete bink->pPlayer;
  delete bink;
}

// Returns 1 while the next frame is not due yet and 0 once it should be shown. It does not block:
// the caller polls it.
std::int32_t BinkWait(HBINK bink) {
  if (!bink) return 0;
  const std::int64_t now = static_cast<std::int64_t>(timeGetTime()) * 1000;
  return now < bink->pPlayer->nDueMicros ? 1 : 0;
}

// Decoding only runs forward, so an earlier target means starting over. With 5 frames decoded,
// target 6 decodes one more; target 3 rewinds and decodes three. Asking for frame 5 again also
// goes through the rewind.
std::int32_t BinkDoFrame(HBINK bink) {
  if (!bink) return 0;
  BinkPlayer& p = *bink->pPlayer;
  const std::uint32_t target = p.nNextFrame;
  bink->FrameNum = target;
  if (p.nDecoded > target - 1 && !p.SeekToStart()) return 0;
  while (p.nDecoded < target)
    if (!p.DecodeNext()) return 0;
  return 1;
}

// Only picks the next frame and its due time; the decoding is left to BinkDoFrame. After the last
// frame it wraps to 1, which makes the next BinkDoFrame rewind, so the video loops.
void BinkNextFrame(HBINK bink) {
  if (!bink) return;
  BinkPlayer& p = *bink->pPlayer;
  p.nNextFrame = bink->FrameNum >= bink->Frames ? 1 : bink->FrameNum + 1;
  // The next frame is due one frame after this one; a player far behind starts counting anew
  // instead of racing through the frames it missed.
  const std::int64_t now = static_cast<std::int64_t>(timeGetTime()) * 1000;
  p.nDueMicros += p.nFrameMicros;
  // At 33366 microseconds a frame, the limit is a lag of about 0.27 seconds; smaller delays are
  // caught up.
  if (now - p.nDueMicros > 8 * p.nFrameMicros) p.nDueMicros = now;
}

void BinkGoto(HBINK bink, std::uint32_t frame, std::int32_t) {
  if (!bink) return;
  // std::clamp needs an upper bound of at least 1, which holds because Open refuses a video
  // without frames.
  bink->FrameNum = std::clamp<std::uint32_t>(frame, 1, bink->Frames);
  // The jump itself happens in the next BinkDoFrame; until then the copies still deliver the old
  // picture.
  bink->pPlayer->nNextFrame = bink->FrameNum;
  bink->pPlayer->nDueMicros = static_cast<std::int64_t>(timeGetTime()) * 1000;
}

// Clips the requested part to both the picture and the destination, so a caller may ask for more
// than fits. It returns 0 when there is no picture or no usable format.
std::int32_t BinkCopyToBufferRect(HBINK bink, void* dest, std::int32_t destPitch, std::uint32_t destHeight,
                                  std::uint32_t destX, std::uint32_t destY, std::uint32_t srcX, std::uint32_t srcY,
                                  std::uint32_t srcW, std::uint32_t srcH, std::uint32_t flags) {
  if (!bink || !dest || destPitch <= 0) return 0;
  BinkPlayer& p = *bink->pPlayer;
  const AVPixelFormat format = PixelFormatOf(flags);
  if (!p.bHasPicture || format == AV_PIX_FMT_NONE) return 0;
  const std::uint32_t bytes = (flags & BINKSURFACEMASK) == BINKSURFACE32 || (flags & BINKSURFACEMASK) == BINKSURFACE32A ? 4 : 2;
  // The part that lies in both the picture and the destination.
  const std::uint32_t destWidth = static_cast<std::uint32_t>(destPitch) / bytes;
  // Nothing overlaps, which counts as success. The test also protects the unsigned subtractions
  // below, which would wrap to huge sizes if a start lay past its edge.
  if (srcX >= bink->Width || srcY >= bink->Height || destX >= destWidth || destY >= destHeight) return 1;
  // In a picture 640 wide, asking for 100 pixels from x = 600 copies 40 at most.
  const std::uint32_t width = std::min({srcW, bink->Width - srcX, destWidth - destX});
  const std::uint32_t height = std::min({srcH, bink->Height - srcY, destHeight - destY});
  auto* out = static_cast<std::uint8_t*>(dest) + static_cast<size_t>(destY) * destPitch + static_cast<size_t>(destX) * bytes;
  // The whole picture is converted once, then the part's rows are copied.
  if (p.nConvertedSerial != p.nPictureSerial || p.convertedFormat != format) {
    // Marks the cache as invalid before converting. If Convert fails halfway, the next copy must
    // not take the damaged buffer for a finished picture.
    p.convertedFormat = AV_PIX_FMT_NONE;
    if (!p.Convert(format, bytes, *bink)) return 0;
    p.nConvertedSerial = p.nPictureSerial;
    p.convertedFormat = format;
  }
  for (std::uint32_t y = 0; y < height; ++y)
    std::memcpy(out + static_cast<size_t>(y) * destPitch,
                p.converted.data() + (srcY + y) * p.nConvertedPitch + static_cast<size_t>(srcX) * bytes,
                static_cast<size_t>(width) * bytes);
  return 1;
}

std::int32_t BinkCopyToBuffer(HBINK bink, void* dest, std::int32_t destPitch, std::uint32_t destHeight,
                              std::uint32_t destX, std::uint32_t destY, std::uint32_t flags) {
  // The width and height are read from bink in the call below, before the other function could
  // test it for null.
  if (!bink) return 0;
  return BinkCopyToBufferRect(bink, dest, destPitch, destHeight, destX, destY, 0, 0, bink->Width, bink->Height, flags);
}

// Maps the surface's format to the value the copy functions expect in their flags, or -1 when the
// surface is null, cannot be described or has a format they cannot write.
std::int32_t BinkDX9SurfaceType(IDirect3DSurface9* surface) {
  D3DSURFACE_DESC desc{};
  if (!surface || FAILED(surface->GetDesc(&desc))) return -1;
  switch (desc.Format) {
    case D3DFMT_R5G6B5: return BINKSURFACE565;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return BINKSURFACE555;
    case D3DFMT_X8R8G8B8: return BINKSURFACE32;
    case D3DFMT_A8R8G8B8: return BINKSURFACE32A;
    default: return -1;
  }
}

// Reports success without opening anything. Its address serves as a value for g_pSoundOpen, and
// the sound itself goes through OpenPcmStream.
std::int32_t BinkOpenDirectSound(std::uintptr_t) { return 1; }

// A null function turns sound off for videos opened from now on and still returns 1; videos
// already open keep their sound.
std::int32_t BinkSetSoundSystem(BINKSNDSYSOPEN open, std::uintptr_t param) {
  g_pSoundOpen = open;
  return open ? open(param) : 1;
}
