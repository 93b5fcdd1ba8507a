// The sound library stand-in: memory and file helpers, the SDL2 audio device with our mixer,
// sample handles, streams (WAV decoded whole, MP3 decoded by libmpg123 as it plays), the 3D
// provider and the absent CD drive.
#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/alsa_quiet.h"
#include "platform/sound/mss.h"
#include "platform/sound/pcm_stream.h"
#include "platform/sound/wav_image.h"
#include "platform/win32/win_path.h"

using namespace mss_detail;

namespace {

// Guards the driver, the voices, the 3D objects, the block table and the tap. The audio callback
// holds it for a whole buffer, so anything slow done under it delays sound. Being recursive, it
// lets a tap, which runs with it held, call functions here that lock it again.
std::recursive_mutex g_Mutex;
// Keeps the latest reported failure: success does not clear it, and some failures return null
// without setting it.
std::string g_LastError;
// Blocks of AIL_mem_alloc_lock with their sizes, so that images in them are read within bounds.
std::map<const void*, std::size_t> g_Blocks;

void SetError(const std::string& text) { g_LastError = text; }

// The bytes that may be read from an image: its block's rest when it lies in a block of
// AIL_mem_alloc_lock, else 0. An image in any other memory has no known length, and its own
// RIFF header is no bound: it is refused rather than read past its end.
std::size_t ImageRoom(const void* image) {
  // The block before the first one that starts after the image is the only one that can contain
  // it. With a block at 1000 of 100 bytes, an image at 1040 has 60 bytes of room and one at 1100
  // has none. Callers hold g_Mutex, since the table is walked here.
  auto it = g_Blocks.upper_bound(image);
  if (it == g_Blocks.begin()) return 0;
  --it;
  const auto* start = static_cast<const std::uint8_t*>(it->first);
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (p >= start && p < start + it->second) return it->second - static_cast<std::size_t>(p - start);
  return 0;
}

// A source of 16-bit frames at its own rate.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Up to `frames` interleaved frames; 0 at the end.
  virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
  // False means the source cannot start again, which Voice::Pull treats as the end of the voice.
  virtual bool Rewind() = 0;
  // Rate and channels must be settled before a voice reads: the resampler takes its step from the
  // rate, and Pull finds samples by the channel count, which must be 1 or 2.
  int m_nRate = 22050;
  int m_nChannels = 2;
};

class MemorySource final : public PcmSource {
 public:
  MemorySource(std::vector<std::int16_t> pcm, int rate, int channels) : m_Pcm(std::move(pcm)) {
    m_nRate = rate;
    m_nChannels = channels;
  }
  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    // Positions count frames, not samples. 2000 stereo samples make 1000 frames, so a first read
    // of 1024 gives 1000 and the next gives 0, which Pull takes as the end.
    const std::size_t total = m_Pcm.size() / m_nChannels;
    const std::size_t n = std::min(frames, total - m_nPos);
    std::memcpy(out, m_Pcm.data() + m_nPos * m_nChannels, n * m_nChannels * sizeof(std::int16_t));
    m_nPos += n;
    return n;
  }
  bool Rewind() override {
    m_nPos = 0;
    return true;
  }

 private:
  std::vector<std::int16_t> m_Pcm;
  std::size_t m_nPos = 0;
};

// Keeps its decoder and file open as long as the source lives, decoding only what each Read asks
// for.
class Mp3Source final : public PcmSource {
 public:
  ~Mp3Source() override {
    // The handle is stored before the later steps of Open, so a source whose Open failed halfway
    // is cleaned up here too.
    if (m_pHandle) {
      mpg123_close(m_pHandle);
      mpg123_delete(m_pHandle);
    }
  }
  bool Open(const std::string& path) {
    // The function-local static runs the library's initialisation once per process and remembers
    // the result, so a failure then makes each later Open fail.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) return false;
    int err = 0;
    m_pHandle = mpg123_new(nullptr, &err);
    if (!m_pHandle) return false;
    // ID3v2 tags are passed over unread: the decoder would allocate the length a tag declares
    // (up to 256 MB) before reading it.
    mpg123_param(m_pHandle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
    // Clearing the format table first leaves signed 16-bit at the listed rates as the only
    // possible output, which is what Read's byte arithmetic relies on.
    mpg123_format_none(m_pHandle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
      mpg123_format(m_pHandle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(m_pHandle, path.c_str()) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m_pHandle, &rate, &channels, &encoding) != MPG123_OK) return false;
    // The table is narrowed to the format just found, so frames further on cannot come out at a
    // rate or channel count other than the one stored in m_nRate and m_nChannels.
    mpg123_format_none(m_pHandle);
    mpg123_format(m_pHandle, rate, channels, MPG123_ENC_SIGNED_16);
    m_nRate = static_cast<int>(rate);
    m_nChannels = channels;
    return channels == 1 || channels == 2;
  }
  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    std::size_t got = 0;
    while (got < frames) {
      std::size_t bytes = 0;
      // The decoder may return less than asked, so each round writes after the frames already got
      // and asks for the rest, in bytes: two per sample.
      const int r = mpg123_read(m_pHandle, reinterpret_cast<unsigned char*>(out + got * m_nChannels),
                                (frames - got) * m_nChannels * 2, &bytes);
      // Counted before the result is checked, so audio delivered together with the end of the file
      // is kept. 4096 bytes of stereo are 1024 frames.
      got += bytes / 2 / m_nChannels;
      // A new format is a notice, not an error; stopping here could return 0 frames and end the
      // voice before its first sound.
      if (r == MPG123_NEW_FORMAT) continue;
      if (r != MPG123_OK || bytes == 0) break;
    }
    return got;
  }
  bool Rewind() override { return mpg123_seek(m_pHandle, 0, SEEK_SET) >= 0; }

 private:
  mpg123_handle* m_pHandle = nullptr;
};

// Pushed frames; silence while the queue is empty, so the voice never ends on its own.
class QueueSource final : public PcmSource {
 public:
  QueueSource(int rate, int channels) {
    m_nRate = rate;
    m_nChannels = channels;
  }
  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    // The full frame count is returned even when the queue runs dry. With 300 stereo frames queued
    // and 1024 asked for, 600 samples are copied, 1448 are zeroed and 1024 is returned.
    const std::size_t samples = frames * static_cast<std::size_t>(m_nChannels);
    const std::size_t n = std::min(samples, m_Queue.size());
    std::copy_n(m_Queue.begin(), n, out);
    m_Queue.erase(m_Queue.begin(), m_Queue.begin() + static_cast<std::ptrdiff_t>(n));
    std::fill(out + n, out + samples, std::int16_t{0});
    return frames;
  }
  // There is nothing to go back to: frames still queued stay queued through a restart.
  bool Rewind() override { return true; }
  // Interleaved samples, added in whole frames, so the front of the queue is the first channel of
  // a frame.
  std::deque<std::int16_t> m_Queue;
};

}  // namespace

// A playing voice: a source, its volume and loops, and the linear resampler's state.
struct Voice {
  // Owned by the voice, and null until a file is set; a voice without one is marked done when
  // mixed.
  std::unique_ptr<PcmSource> pSource;
  // Only SMP_PLAYING voices are mixed. The audio thread itself sets SMP_DONE at the end, so
  // callers learn of it by asking for the status.
  U32 dwStatus = SMP_DONE;
  F32 fLeft = 1.0f, fRight = 1.0f;
  S32 nLoopCount = 1;  // 0 endless
  S32 nLoopsPlayed = 0;
  F32 fGain = 1.0f;    // distance attenuation of 3D samples
  // Resampler.
  std::int16_t cur[2] = {}, next[2] = {};
  // Position between cur and next in 1/65536 of a source frame; 65536 or more means the pair must
  // move on.
  std::uint32_t nFrac = 0;
  // bPrimed tells that cur and next hold frames of the source; bEnding that the source is used up
  // and next merely repeats cur.
  bool bPrimed = false, bEnding = false;
  std::vector<std::int16_t> buffer;
  std::size_t nBufPos = 0, nBufLen = 0;

  // Goes back to the first frame but keeps volume, gain, loop count and status, so the caller sets
  // the status itself. Emptying the buffer matters: otherwise frames read before the rewind would
  // be heard first.
  void Restart() {
    if (pSource) pSource->Rewind();
    nLoopsPlayed = 0;
    nFrac = 0;
    bPrimed = bEnding = false;
    nBufPos = nBufLen = 0;
  }
  // Gives the next source frame as a stereo pair, refilling the buffer 1024 frames at a time and
  // starting the source again between loops. False means the voice has no more to play.
  bool Pull(std::int16_t frame[2]) {
    if (!pSource) return false;
    const int ch = pSource->m_nChannels;
    for (int attempt = 0; nBufPos >= nBufLen; ++attempt) {
      buffer.resize(1024 * ch);
      nBufLen = pSource->Read(buffer.data(), 1024);
      nBufPos = 0;
      if (nBufLen) break;
      // End of the source: loop again while loops remain.
      ++nLoopsPlayed;
      // With nLoopCount 2, the first end makes nLoopsPlayed 1 and rewinds; the second makes it 2
      // and stops. The attempt test ends a source that is still empty after a rewind, which with
      // endless loops would otherwise spin here with the lock held.
      if (attempt > 0 || (nLoopCount != 0 && nLoopsPlayed >= nLoopCount) || !pSource->Rewind()) return false;
    }
    frame[0] = buffer[nBufPos * ch];
    // For mono, ch - 1 is 0 and the one sample goes to both sides; for stereo it picks the second
    // channel.
    frame[1] = buffer[nBufPos * ch + (ch - 1)];
    ++nBufPos;
    return true;
  }
  // Moves the pair one source frame on. When the source runs out, next repeats cur, so the last
  // frame is held for its full step; the call after that returns false.
  bool Advance() {
    if (bEnding) return false;
    cur[0] = next[0];
    cur[1] = next[1];
    if (!Pull(next)) {
      bEnding = true;
      next[0] = cur[0];
      next[1] = cur[1];
    }
    return true;
  }
  // Adds up to `frames` output frames into the accumulator; marks the voice done at its end.
  void MixInto(std::int32_t* acc, int frames, int outRate) {
    if (!pSource) {
      dwStatus = SMP_DONE;
      return;
    }
    // Interpolation needs two frames, so both are pulled before the first output. A source of a
    // single frame plays with next equal to cur instead of being dropped.
    if (!bPrimed) {
      bPrimed = true;
      if (!Pull(cur)) {
        dwStatus = SMP_DONE;
        return;
      }
      if (!Pull(next)) {
        bEnding = true;
        next[0] = cur[0];
        next[1] = cur[1];
      }
    }
    // Source frames per output frame in 16.16 fixed point: 11025 Hz into 22050 gives 32768, half a
    // frame each time, and 44100 into 22050 gives 131072, two frames. The shift is done in 64 bits
    // because rates above 65535 Hz would overflow 32.
    const std::uint32_t step =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(pSource->m_nRate) << 16) / outRate);
    const float left = fLeft * fGain, right = fRight * fGain;
    for (int i = 0; i < frames; ++i) {
      // A loop rather than a single test, since a source faster than the output passes several
      // frames per step.
      while (nFrac >= 65536) {
        if (!Advance()) {
          dwStatus = SMP_DONE;
          // The rest of the accumulator is left as it was, so the voice is silent from here while
          // the others still sound.
          return;
        }
        nFrac -= 65536;
      }
      // Linear interpolation: cur 1000, next 2000 and nFrac 32768 give 1000 + (1000 * 16384 >> 15)
      // = 1500. The fraction is cut to 15 bits so that the largest difference, 65535, times 32767
      // still fits a signed 32-bit integer.
      const std::int32_t l = cur[0] + ((next[0] - cur[0]) * static_cast<std::int32_t>(nFrac >> 1) >> 15);
      const std::int32_t r = cur[1] + ((next[1] - cur[1]) * static_cast<std::int32_t>(nFrac >> 1) >> 15);
      acc[2 * i] += static_cast<std::int32_t>(std::lrintf(static_cast<float>(l) * left));
      acc[2 * i + 1] += static_cast<std::int32_t>(std::lrintf(static_cast<float>(r) * right));
      nFrac += step;
    }
  }
};

struct SampleVoice {
  Voice voice;
  const void* pImage = nullptr;
};
struct StreamVoice {
  Voice voice;
};
// Serves both as the listener and as a 3D sample; bListener tells them apart. The listener is not
// in g_3DSamples, so its voice is not mixed.
struct Object3D {
  bool bListener = false;
  F32 pos[3] = {};
  F32 face[3] = {0, 0, 1};
  Voice voice;
  F32 fVolume = 1.0f;
  F32 fMin = 1.0f, fMax = 1000.0f;
  F32 fEffects = 0.0f;
  F32 fPredelay = 0.0f;
  const void* pImage = nullptr;
};
namespace {
// Declared ahead because DigDriver owns one, while its thread calls AudioCallback, which needs
// DigDriver complete.
class SilentOutput;
}
struct DigDriver {
  // Zero is SDL's value for no device, and stays so when silent is used.
  SDL_AudioDeviceID device = 0;
  std::unique_ptr<SilentOutput> silent;  // in place of the device in headless runs
  int rate = 22050;
  // Owning pointers, like those in streams: each is deleted when its handle is released or when
  // the driver closes.
  std::vector<SampleVoice*> samples;
  std::vector<StreamVoice*> streams;
};
struct RedbookDrive {};

namespace {

// The one open driver, or null. Handle functions compare against it, so a driver already closed is
// refused without being read.
DigDriver* g_pDriver = nullptr;
std::uint64_t g_nMixedFrames = 0;
MixTap g_pMixTap = nullptr;
void* g_pMixTapUser = nullptr;
bool g_bProviderOpen = false;
Object3D* g_pListener = nullptr;
// Kept apart from the driver, yet mixed at its rate, counted in its voice limit and deleted when
// it closes.
std::vector<Object3D*> g_3DSamples;

// Deletes a handle of the list it belongs to; a handle of no list (already released) is left alone.
template <class T>
void DeleteListed(std::vector<T*>& list, T* handle) {
  auto it = std::find(list.begin(), list.end(), handle);
  if (it == list.end()) return;
  list.erase(it);
  delete handle;
}
// Samples and 3D samples share this limit; streams are not counted.
constexpr int kMaxVoices = 32;
constexpr char kProviderName[] = "Miles Fast 2D Positional Audio";
constexpr HPROVIDER kProvider = 1;

// Sets a voice's gain from its distance to the listener, or to the origin when none is open. With
// fMin 10 and fMax 100, a distance of 5 gives 1, 40 gives 0.25 and 150 gives 0. Both sides get the
// same volume, so direction is not heard. It must run after each change of position, distances or
// volume, as the mixer reads only the results.
void Attenuate(Object3D* s) {
  const F32* l = g_pListener ? g_pListener->pos : nullptr;
  const F32 dx = s->pos[0] - (l ? l[0] : 0), dy = s->pos[1] - (l ? l[1] : 0), dz = s->pos[2] - (l ? l[2] : 0);
  const F32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
  F32 gain = 1.0f;
  if (d > s->fMax) gain = 0.0f;
  else if (d > s->fMin && d > 0.0f) gain = s->fMin / d;
  s->voice.fGain = gain;
  s->voice.fLeft = s->voice.fRight = s->fVolume;
}

// Runs on SDL's audio thread or on SilentOutput's. Holding the lock for the whole buffer means no
// handle can be deleted by another thread while its voice is being mixed.
void AudioCallback(void*, Uint8* stream, int length) {
  std::lock_guard lock(g_Mutex);
  // Four bytes a frame: two channels of 16 bits.
  const int frames = length / 4;
  // Sums are kept in 32 bits and clamped only after all voices are in. Voices at 30000, 20000 and
  // -20000 add up to 30000, whereas clamping at each step would have given 12767.
  std::vector<std::int32_t> acc(static_cast<std::size_t>(frames) * 2, 0);
  if (g_pDriver) {
    auto mix = [&](Voice& v) {
      if (v.dwStatus == SMP_PLAYING) v.MixInto(acc.data(), frames, g_pDriver->rate);
    };
    for (SampleVoice* s : g_pDriver->samples) mix(s->voice);
    for (StreamVoice* s : g_pDriver->streams) mix(s->voice);
    for (Object3D* s : g_3DSamples) mix(s->voice);
  }
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
  // The tap gets the clamped samples that go to the output, with g_Mutex held. The frame count
  // grows afterwards, so a count read inside the tap leaves out the current buffer.
  if (g_pMixTap) g_pMixTap(out, frames, g_pMixTapUser);
  g_nMixedFrames += static_cast<std::uint64_t>(frames);
}

// Headless runs have no sound card: a thread of the mixer's own takes its output at the pace a
// device would, so that voices play, end and report as with sound, and stops at once when closed
// (SDL's dummy driver sleeps out twice its buffer first, at every close).
class SilentOutput {
 public:
  // 512 frames at 22050 Hz give a period of 23219 microseconds.
  explicit SilentOutput(int rate)
      : m_Period(std::chrono::microseconds(1'000'000LL * kFrames / rate)), m_Thread([this] { Run(); }) {}
  ~SilentOutput() {
    {
      std::lock_guard lock(m_Mutex);
      // Set under the mutex, so the change cannot fall between Run's test of the flag and its
      // going to sleep, where the notification would be lost.
      m_bStop = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
  }
  SilentOutput(const SilentOutput&) = delete;
  SilentOutput& operator=(const SilentOutput&) = delete;

 private:
  static constexpr int kFrames = 512;  // a device buffer's worth, as the device is asked for

  void Run() {
    std::vector<Uint8> buffer(kFrames * 4);
    auto due = std::chrono::steady_clock::now();
    std::unique_lock lock(m_Mutex);
    for (;;) {
      // Each deadline is counted from the one before, not from the present time, so the time spent
      // mixing does not add up and a late round is made good by shorter waits.
      due += m_Period;
      // True only once a stop is asked for; a timeout gives false and goes on to mix the next
      // buffer.
      if (m_Wake.wait_until(lock, due, [this] { return m_bStop; })) return;
      // Released while mixing, so a close can set the flag meanwhile and this mutex is not held
      // while waiting for g_Mutex.
      lock.unlock();
      AudioCallback(nullptr, buffer.data(), static_cast<int>(buffer.size()));
      lock.lock();
    }
  }

  const std::chrono::microseconds m_Period;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_bStop = false;
  std::thread m_Thread;  // last: it runs with the members above made
};

// Decodes a WAV image into a memory source; null when it is no playable image.
std::unique_ptr<PcmSource> SourceFromImage(const void* image, bool pcmOnly) {
  // The caller holds g_Mutex, which ImageRoom needs for the block table.
  WavFacts facts;
  if (!ReadWavFacts(image, ImageRoom(image), facts)) return nullptr;
  // 3D samples ask for PCM only; plain samples also take the other formats that DecodeWav accepts.
  if (pcmOnly && facts.format != kWaveFormatPcm) return nullptr;
  std::vector<std::int16_t> pcm;
  if (!DecodeWav(facts, pcm)) return nullptr;
  return std::make_unique<MemorySource>(std::move(pcm), facts.rate, facts.channels);
}

bool ReadFileBytes(const char* fileName, std::vector<std::uint8_t>& bytes) {
  std::string path;
  if (!fileName || !ResolveWin32Path(fileName, path)) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // ftell gives -1 on failure, which must not reach resize as a huge unsigned size. An empty file
  // is no failure: it yields true with no bytes.
  bool ok = size >= 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace

// ---- start-up, memory and files ----

S32 AIL_set_redist_directory(const char*) { return 1; }
S32 AIL_startup() { return 1; }

// Closing the driver also frees the sample, stream and 3D handles. Blocks of AIL_mem_alloc_lock
// stay until they are freed one by one.
void AIL_shutdown() {
  if (g_pDriver) AIL_close_digital_driver(g_pDriver);
}

// The pointer leads into g_LastError, so the caller should copy the text if it is needed beyond
// the next failure.
const char* AIL_last_error() { return g_LastError.c_str(); }

void* AIL_mem_alloc_lock(U32 size) {
  // A size of 0 still gets a byte of its own, so null means only that memory ran out. The table
  // records 0, so nothing may be read from such a block as an image.
  void* block = std::calloc(size ? size : 1, 1);
  if (!block) return nullptr;
  std::lock_guard lock(g_Mutex);
  g_Blocks[block] = size;
  return block;
}

void AIL_mem_free_lock(void* block) {
  if (!block) return;
  std::lock_guard lock(g_Mutex);
  // Entry and memory go under the same lock, so ImageRoom cannot vouch for a block that is already
  // freed.
  g_Blocks.erase(block);
  std::free(block);
}

void* AIL_file_read(const char* fileName, void* dest) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(fileName, bytes)) {
    SetError("File not found");
    return nullptr;
  }
  // A caller's dest must hold the whole file, as no size is passed with it. Without dest, the
  // result is a block to be freed with AIL_mem_free_lock, and images in it are known to ImageRoom.
  void* out = dest ? dest : AIL_mem_alloc_lock(static_cast<U32>(bytes.size()));
  if (!out) {
    SetError("Out of memory");
    return nullptr;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  return out;
}

// Returns -1 when the name is null, cannot be resolved or cannot be opened; an empty file gives 0.
S32 AIL_file_size(const char* fileName) {
  std::string path;
  if (!fileName || !ResolveWin32Path(fileName, path)) return -1;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return static_cast<S32>(size);
}

S32 AIL_file_type(const void* data, U32 size) {
  WavFacts facts;
  if (ReadWavFacts(data, size, facts)) {
    if (facts.format == kWaveFormatPcm) return AILFILETYPE_PCM_WAV;
    if (facts.format == kWaveFormatImaAdpcm) return AILFILETYPE_ADPCM_WAV;
    return AILFILETYPE_OTHER_WAV;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Either a tag or an MPEG frame sync, eleven set bits: FF FB matches, since FB & E0 is E0. WAV
  // is tried first, so its header decides before this looser test.
  if (p && size >= 3 && (std::memcmp(p, "ID3", 3) == 0 || (p[0] == 0xFF && (p[1] & 0xE0) == 0xE0)))
    return AILFILETYPE_MPEG_L3_AUDIO;
  return AILFILETYPE_UNKNOWN;
}

S32 AIL_WAV_info(const void* data, AILSOUNDINFO* info) {
  WavFacts facts;
  std::lock_guard lock(g_Mutex);
  if (!info || !ReadWavFacts(data, ImageRoom(data), facts)) return 0;
  *info = AILSOUNDINFO{};
  info->format = facts.format;
  // Points into the caller's image, not to a copy, so the record is usable only while that block
  // lives.
  info->data_ptr = facts.data;
  info->data_len = static_cast<U32>(facts.dataSize);
  info->rate = static_cast<U32>(facts.rate);
  info->bits = facts.bits;
  info->channels = facts.channels;
  info->block_size = static_cast<U32>(facts.blockAlign);
  // A PCM image's sample count; a header with samples under 8 bits or no channels has none.
  const int sampleBytes = facts.bits / 8;
  // Counts samples per channel: 44100 bytes of 16-bit stereo are 44100 / 2 / 2 = 11025.
  info->samples = facts.format == kWaveFormatPcm && sampleBytes > 0 && facts.channels > 0
                      ? static_cast<U32>(facts.dataSize / static_cast<std::size_t>(sampleBytes) /
                                         static_cast<std::size_t>(facts.channels))
                      : 0;
  info->initial_ptr = data;
  return 1;
}

// Turns IMA ADPCM data into a complete PCM WAV image in a new block, which the caller frees with
// AIL_mem_free_lock. The facts come from the caller's record, not from a header read again, hence
// the check of its pointer and length.
S32 AIL_decompress_ADPCM(const AILSOUNDINFO* info, void** outData, U32* outSize) {
  if (!info || !outData || info->format != kWaveFormatImaAdpcm) return 0;
  {
    // The data the record names must lie whole in one of the library's blocks.
    std::lock_guard lock(g_Mutex);
    if (ImageRoom(info->data_ptr) < info->data_len) return 0;
  }
  WavFacts facts;
  facts.format = info->format;
  facts.channels = info->channels;
  facts.rate = static_cast<int>(info->rate);
  facts.bits = info->bits;
  facts.blockAlign = static_cast<int>(info->block_size);
  facts.data = static_cast<const std::uint8_t*>(info->data_ptr);
  facts.dataSize = info->data_len;
  std::vector<std::int16_t> pcm;
  if (!DecodeWav(facts, pcm)) return 0;
  const std::vector<std::uint8_t> image = MakePcmWav(pcm, facts.channels, facts.rate);
  void* block = AIL_mem_alloc_lock(static_cast<U32>(image.size()));
  if (!block) return 0;
  std::memcpy(block, image.data(), image.size());
  *outData = block;
  if (outSize) *outSize = static_cast<U32>(image.size());
  return 1;
}

// ---- digital driver and samples ----

HDIGDRIVER AIL_open_digital_driver(U32 frequency, S32 bits, S32 channels, U32) {
  std::lock_guard lock(g_Mutex);
  if (g_pDriver) {
    SetError("Digital driver already open");
    return nullptr;
  }
  if ((frequency != 11025 && frequency != 22050 && frequency != 44100) || (bits != 8 && bits != 16) ||
      (channels != 1 && channels != 2)) {
    SetError("Unsupported output format");
    return nullptr;
  }
  // Headless, with no SDL driver named: no device, the mixer's own output thread.
  if (std::getenv("WQ7_HEADLESS") && !std::getenv("SDL_AUDIODRIVER")) {
    // Rate and g_pDriver are set before the thread starts, and its callback cannot mix until this
    // function gives up g_Mutex.
    auto* driver = new DigDriver;
    driver->rate = static_cast<int>(frequency);
    g_pDriver = driver;
    g_nMixedFrames = 0;
    driver->silent = std::make_unique<SilentOutput>(driver->rate);
    return driver;
  }
  // Looking for a device prints nothing of the libraries' own: no device is a plain failure,
  // which the caller reports.
  QuietAlsaErrors quiet;
  // Ctrl+C and SIGTERM stay the program's: SDL would turn them into an event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL counts these calls, so each success needs its SDL_QuitSubSystem: here if the device fails
  // to open, otherwise at close.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SetError(SDL_GetError());
    return nullptr;
  }
  // The mixer always produces 16-bit stereo at the asked rate; SDL converts for 8 bits/mono.
  SDL_AudioSpec want{}, have{};
  want.freq = static_cast<int>(frequency);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = AudioCallback;
  auto* driver = new DigDriver;
  driver->rate = static_cast<int>(frequency);
  g_pDriver = driver;
  // The final 0 allows no changes to the format, so SDL converts for the hardware and
  // AudioCallback can count on 16-bit stereo at driver->rate.
  driver->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!driver->device) {
    SetError(SDL_GetError());
    g_pDriver = nullptr;
    delete driver;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_nMixedFrames = 0;
  // SDL opens devices paused; the callbacks that mix begin here, after the frame count is reset.
  SDL_PauseAudioDevice(driver->device, 0);
  return driver;
}

void AIL_close_digital_driver(HDIGDRIVER driver) {
  if (!driver) return;
  SDL_AudioDeviceID device;
  {
    std::lock_guard lock(g_Mutex);
    // Only the pointer is compared, so closing a driver a second time does nothing.
    if (driver != g_pDriver) return;
    device = driver->device;
  }
  // Closing waits for the audio thread, which takes the lock: close outside it.
  const bool bSilent = driver->silent != nullptr;
  if (bSilent) driver->silent.reset();
  else SDL_CloseAudioDevice(device);
  // The audio thread has ended by now, so the voices can go. Handles not yet released die here,
  // and callers must not use them again; the mix tap stays set for the next driver.
  std::lock_guard lock(g_Mutex);
  for (SampleVoice* s : driver->samples) delete s;
  for (StreamVoice* s : driver->streams) delete s;
  for (Object3D* s : g_3DSamples) delete s;
  g_3DSamples.clear();
  delete g_pListener;
  g_pListener = nullptr;
  g_bProviderOpen = false;
  g_pDriver = nullptr;
  delete driver;
  // Pairs with the SDL_InitSubSystem of the device path, which a silent driver did not call.
  if (!bSilent) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver) {
  std::lock_guard lock(g_Mutex);
  if (!driver || driver != g_pDriver) return nullptr;
  // 30 samples and 2 3D samples make 32, so the next request is refused until one is released.
  if (static_cast<int>(driver->samples.size() + g_3DSamples.size()) >= kMaxVoices) {
    SetError("Out of sample handles");
    return nullptr;
  }
  auto* s = new SampleVoice;
  driver->samples.push_back(s);
  return s;
}

void AIL_release_sample_handle(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (sample && g_pDriver) DeleteListed(g_pDriver->samples, sample);
}

U32 AIL_sample_status(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  return sample ? sample->voice.dwStatus : SMP_FREE;
}

void AIL_init_sample(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (!sample) return;
  // Resets everything at once: the source is freed, the status is SMP_DONE, volumes are 1 and the
  // sample plays once.
  sample->voice = Voice{};
  sample->pImage = nullptr;
}

S32 AIL_set_sample_file(HSAMPLE sample, const void* fileImage, S32) {
  std::lock_guard lock(g_Mutex);
  if (!sample) return 0;
  // Decoded before the old source is touched, so a bad image leaves the sample as it was, even if
  // playing.
  auto source = SourceFromImage(fileImage, false);
  if (!source) {
    SetError("Not a playable WAV image");
    return 0;
  }
  // The source holds its own decoded samples, so the image block may be freed while the sample
  // plays. Volume and loop count carry over from before.
  sample->voice.pSource = std::move(source);
  sample->voice.Restart();
  sample->voice.dwStatus = SMP_DONE;
  sample->pImage = fileImage;
  return 1;
}

void AIL_set_sample_volume_levels(HSAMPLE sample, F32 left, F32 right) {
  std::lock_guard lock(g_Mutex);
  if (!sample) return;
  sample->voice.fLeft = std::clamp(left, 0.0f, 1.0f);
  sample->voice.fRight = std::clamp(right, 0.0f, 1.0f);
}

void AIL_sample_volume_levels(HSAMPLE sample, F32* left, F32* right) {
  std::lock_guard lock(g_Mutex);
  if (left) *left = sample ? sample->voice.fLeft : 0.0f;
  if (right) *right = sample ? sample->voice.fRight : 0.0f;
}

void AIL_set_sample_loop_count(HSAMPLE sample, S32 count) {
  std::lock_guard lock(g_Mutex);
  // Negative counts become 0, which means endless.
  if (sample) sample->voice.nLoopCount = std::max(0, count);
}

void AIL_start_sample(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (!sample || !sample->voice.pSource) return;
  // Starts from the first frame even if already playing; AIL_resume_sample is what goes on from a
  // stop.
  sample->voice.Restart();
  sample->voice.dwStatus = SMP_PLAYING;
}

void AIL_stop_sample(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  // The position is kept for AIL_resume_sample. A finished sample stays SMP_DONE, so a later
  // resume cannot revive it.
  if (sample && sample->voice.dwStatus == SMP_PLAYING) sample->voice.dwStatus = SMP_STOPPED;
}

void AIL_resume_sample(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (sample && sample->voice.dwStatus == SMP_STOPPED) sample->voice.dwStatus = SMP_PLAYING;
}

void AIL_end_sample(HSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (sample) sample->voice.dwStatus = SMP_DONE;
}

// ---- streams ----

HSTREAM AIL_open_stream(HDIGDRIVER driver, const char* fileName, S32) {
  std::lock_guard lock(g_Mutex);
  if (!driver || driver != g_pDriver) return nullptr;
  std::vector<std::uint8_t> head;
  std::unique_ptr<PcmSource> source;
  std::vector<std::uint8_t> bytes;
  // The whole file is read even for MP3, so that its type can be told from its content; the MP3
  // decoder then opens the file by itself.
  if (!ReadFileBytes(fileName, bytes)) {
    SetError("File not found");
    return nullptr;
  }
  WavFacts facts;
  if (ReadWavFacts(bytes.data(), bytes.size(), facts)) {
    std::vector<std::int16_t> pcm;
    if (DecodeWav(facts, pcm)) source = std::make_unique<MemorySource>(std::move(pcm), facts.rate, facts.channels);
  } else if (!IsRiffWave(bytes.data(), bytes.size())) {  // a damaged WAV file is not tried as MP3
    std::string path;
    // The result needs no test: ReadFileBytes has just resolved the same name.
    ResolveWin32Path(fileName, path);
    auto mp3 = std::make_unique<Mp3Source>();
    if (mp3->Open(path)) source = std::move(mp3);
  }
  if (!source) {
    SetError("Unsupported stream file");
    return nullptr;
  }
  auto* s = new StreamVoice;
  s->voice.pSource = std::move(source);
  // Stopped at the first frame, so either AIL_start_stream or AIL_pause_stream with 0 sets it
  // playing.
  s->voice.dwStatus = SMP_STOPPED;
  driver->streams.push_back(s);
  return s;
}

HSTREAM OpenPcmStream(int rate, int channels) {
  std::lock_guard lock(g_Mutex);
  // Only the channel counts that Voice can read are let through.
  if (!g_pDriver || rate < 1000 || rate > 192000 || (channels != 1 && channels != 2)) return nullptr;
  auto* s = new StreamVoice;
  s->voice.pSource = std::make_unique<QueueSource>(rate, channels);
  s->voice.nLoopCount = 0;
  // Plays from the start, giving silence until frames are pushed.
  s->voice.dwStatus = SMP_PLAYING;
  g_pDriver->streams.push_back(s);
  return s;
}

namespace {
// The queue of a listed PCM stream, or null.
QueueSource* QueueOf(HSTREAM stream) {
  if (!stream || !g_pDriver) return nullptr;
  auto& list = g_pDriver->streams;
  if (std::find(list.begin(), list.end(), stream) == list.end()) return nullptr;
  // Null for WAV and MP3 streams, so the PCM functions below leave those alone.
  return dynamic_cast<QueueSource*>(stream->voice.pSource.get());
}
}  // namespace

void PushPcmStream(HSTREAM stream, const std::int16_t* frames, std::size_t count) {
  std::lock_guard lock(g_Mutex);
  // count is in frames: 480 stereo frames add 960 samples.
  if (QueueSource* q = QueueOf(stream)) q->m_Queue.insert(q->m_Queue.end(), frames, frames + count * q->m_nChannels);
}

std::size_t GetPcmStreamQueued(HSTREAM stream) {
  std::lock_guard lock(g_Mutex);
  QueueSource* q = QueueOf(stream);
  // Leaves out frames the voice has already taken into its own buffer, up to 1024, which are still
  // to be heard.
  return q ? q->m_Queue.size() / static_cast<std::size_t>(q->m_nChannels) : 0;
}

void ClearPcmStream(HSTREAM stream) {
  std::lock_guard lock(g_Mutex);
  // Frames already in the voice's buffer are not dropped and still play out.
  if (QueueSource* q = QueueOf(stream)) q->m_Queue.clear();
}

void SetMixTap(MixTap tap, void* user) {
  // Tap and user change together under the lock, so the callback cannot pair a new tap with an old
  // user. Once this returns to another thread, the old tap is no longer running.
  std::lock_guard lock(g_Mutex);
  g_pMixTap = tap;
  g_pMixTapUser = user;
}

void AIL_close_stream(HSTREAM stream) {
  std::lock_guard lock(g_Mutex);
  if (stream && g_pDriver) DeleteListed(g_pDriver->streams, stream);
}

void AIL_start_stream(HSTREAM stream) {
  std::lock_guard lock(g_Mutex);
  if (!stream) return;
  stream->voice.Restart();
  stream->voice.dwStatus = SMP_PLAYING;
}

void AIL_pause_stream(HSTREAM stream, S32 onOff) {
  std::lock_guard lock(g_Mutex);
  if (!stream) return;
  // Only playing and stopped streams switch; one that has ended needs AIL_start_stream to sound
  // again.
  if (onOff && stream->voice.dwStatus == SMP_PLAYING) stream->voice.dwStatus = SMP_STOPPED;
  else if (!onOff && stream->voice.dwStatus == SMP_STOPPED) stream->voice.dwStatus = SMP_PLAYING;
}

void AIL_set_stream_loop_count(HSTREAM stream, S32 count) {
  std::lock_guard lock(g_Mutex);
  if (stream) stream->voice.nLoopCount = std::max(0, count);
}

S32 AIL_stream_loop_count(HSTREAM stream) {
  std::lock_guard lock(g_Mutex);
  return stream ? stream->voice.nLoopCount : 0;
}

// Nothing to do: the audio callback decodes more whenever a voice's buffer runs out.
void AIL_service_stream(HSTREAM, S32) {}

void AIL_set_stream_volume_levels(HSTREAM stream, F32 left, F32 right) {
  std::lock_guard lock(g_Mutex);
  if (!stream) return;
  stream->voice.fLeft = std::clamp(left, 0.0f, 1.0f);
  stream->voice.fRight = std::clamp(right, 0.0f, 1.0f);
}

void AIL_stream_volume_levels(HSTREAM stream, F32* left, F32* right) {
  std::lock_guard lock(g_Mutex);
  if (left) *left = stream ? stream->voice.fLeft : 0.0f;
  if (right) *right = stream ? stream->voice.fRight : 0.0f;
}

S32 AIL_stream_status(HSTREAM stream) {
  std::lock_guard lock(g_Mutex);
  return stream ? static_cast<S32>(stream->voice.dwStatus) : -1;
}

// ---- CD audio: no drive ----

HREDBOOK AIL_redbook_open(U32) {
  // Opening fails with a null handle; the calls below ignore their handle and report no tracks and
  // an error status.
  SetError("No CD drive");
  return nullptr;
}
HREDBOOK AIL_redbook_open_drive(S32) {
  SetError("No CD drive");
  return nullptr;
}
void AIL_redbook_close(HREDBOOK) {}
U32 AIL_redbook_tracks(HREDBOOK) { return 0; }
void AIL_redbook_track_info(HREDBOOK, U32, U32* startMs, U32* endMs) {
  if (startMs) *startMs = 0;
  if (endMs) *endMs = 0;
}
U32 AIL_redbook_play(HREDBOOK, U32, U32) { return 0; }
U32 AIL_redbook_stop(HREDBOOK) { return 0; }
U32 AIL_redbook_pause(HREDBOOK) { return 0; }
U32 AIL_redbook_resume(HREDBOOK) { return 0; }
U32 AIL_redbook_eject(HREDBOOK) { return 0; }
U32 AIL_redbook_status(HREDBOOK) { return REDBOOK_ERROR; }
F32 AIL_redbook_set_volume_level(HREDBOOK, F32) { return 0.0f; }

// ---- 3D sound ----

S32 AIL_enumerate_3D_providers(HPROENUM* next, HPROVIDER* destination, C8** name) {
  // The first call reports the single provider and moves the cursor off HPROENUM_FIRST, so the
  // second ends the enumeration.
  if (!next || *next != HPROENUM_FIRST) return 0;
  *next = 1;
  if (destination) *destination = kProvider;
  // The cast only fits the parameter's type; the text is a constant and must not be written to.
  if (name) *name = const_cast<C8*>(kProviderName);
  return 1;
}

M3DRESULT AIL_open_3D_provider(HPROVIDER provider) {
  std::lock_guard lock(g_Mutex);
  if (provider != kProvider) {
    SetError("Unknown 3D provider");
    return M3D_NOTFOUND;
  }
  // 3D samples are mixed by the driver's callback, so the driver must be open first.
  if (!g_pDriver) {
    SetError("No digital driver for 3D samples");
    return M3D_NOTFOUND;
  }
  g_bProviderOpen = true;
  return M3D_NOERR;
}

void AIL_close_3D_provider(HPROVIDER) {
  std::lock_guard lock(g_Mutex);
  // Takes all 3D samples and the listener with it, leaving their handles invalid, while the driver
  // and its other voices go on.
  for (Object3D* s : g_3DSamples) delete s;
  g_3DSamples.clear();
  delete g_pListener;
  g_pListener = nullptr;
  g_bProviderOpen = false;
}

H3DPOBJECT AIL_open_3D_listener(HPROVIDER) {
  std::lock_guard lock(g_Mutex);
  // One listener at a time; it must be closed before another can be opened.
  if (!g_bProviderOpen || g_pListener) return nullptr;
  g_pListener = new Object3D;
  g_pListener->bListener = true;
  return g_pListener;
}

void AIL_close_3D_listener(H3DPOBJECT listener) {
  std::lock_guard lock(g_Mutex);
  if (listener && listener == g_pListener) {
    // Gains stay as last computed; the next Attenuate of a sample measures from the origin.
    delete g_pListener;
    g_pListener = nullptr;
  }
}

H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER) {
  std::lock_guard lock(g_Mutex);
  if (!g_bProviderOpen || !g_pDriver) return nullptr;
  if (static_cast<int>(g_pDriver->samples.size() + g_3DSamples.size()) >= kMaxVoices) return nullptr;
  auto* s = new Object3D;
  g_3DSamples.push_back(s);
  return s;
}

void AIL_release_3D_sample_handle(H3DSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  DeleteListed(g_3DSamples, sample);
}

S32 AIL_set_3D_sample_preference(H3DSAMPLE sample, const char* name, const void* value) {
  std::lock_guard lock(g_Mutex);
  if (!sample || !name || !value || std::strcmp(name, "Predelay time") != 0) return 0;
  // value must point to an F32; copying its bytes asks for no alignment.
  std::memcpy(&sample->fPredelay, value, sizeof(F32));
  return 1;
}

U32 AIL_3D_sample_status(H3DSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  // A listener handle has the same type, so it is answered like a null one.
  return sample && !sample->bListener ? sample->voice.dwStatus : SMP_FREE;
}

S32 AIL_set_3D_sample_file(H3DSAMPLE sample, const void* fileImage) {
  std::lock_guard lock(g_Mutex);
  if (!sample || sample->bListener) return 0;
  auto source = SourceFromImage(fileImage, true);
  if (!source) {
    SetError("3D samples need PCM WAV data");
    return 0;
  }
  sample->voice.pSource = std::move(source);
  sample->voice.Restart();
  sample->voice.dwStatus = SMP_DONE;
  sample->pImage = fileImage;
  return 1;
}

void AIL_set_3D_sample_volume(H3DSAMPLE sample, F32 volume) {
  std::lock_guard lock(g_Mutex);
  if (!sample) return;
  sample->fVolume = std::clamp(volume, 0.0f, 1.0f);
  Attenuate(sample);
}

void AIL_start_3D_sample(H3DSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (!sample || !sample->voice.pSource) return;
  sample->voice.Restart();
  // Picks up a listener opened or closed since the last computation, as neither event recomputes
  // gains.
  Attenuate(sample);
  sample->voice.dwStatus = SMP_PLAYING;
}

void AIL_end_3D_sample(H3DSAMPLE sample) {
  std::lock_guard lock(g_Mutex);
  if (sample) sample->voice.dwStatus = SMP_DONE;
}

void AIL_set_3D_sample_loop_count(H3DSAMPLE sample, U32 count) {
  std::lock_guard lock(g_Mutex);
  // Capped so that a count such as 0xFFFFFFFF does not turn negative, which Pull would take as a
  // single pass.
  if (sample) sample->voice.nLoopCount = static_cast<S32>(std::min<U32>(count, 0x7FFFFFFF));
}

// The maximum comes before the minimum in the arguments.
void AIL_set_3D_sample_distances(H3DSAMPLE sample, F32 maxDistance, F32 minDistance) {
  std::lock_guard lock(g_Mutex);
  if (!sample) return;
  sample->fMax = maxDistance;
  sample->fMin = minDistance;
  Attenuate(sample);
}

void AIL_set_3D_sample_effects_level(H3DSAMPLE sample, F32 level) {
  std::lock_guard lock(g_Mutex);
  if (sample) sample->fEffects = level;
}

void AIL_set_3D_position(H3DPOBJECT object, F32 x, F32 y, F32 z) {
  std::lock_guard lock(g_Mutex);
  if (!object) return;
  object->pos[0] = x;
  object->pos[1] = y;
  object->pos[2] = z;
  if (object->bListener) {
    // Moving the listener changes its distance to every sample, while moving a sample changes only
    // its own.
    for (Object3D* s : g_3DSamples) Attenuate(s);
  } else {
    Attenuate(object);
  }
}

void AIL_set_3D_orientation(H3DPOBJECT object, F32 xFace, F32 yFace, F32 zFace, F32, F32, F32) {
  std::lock_guard lock(g_Mutex);
  if (!object) return;
  // Only recorded: Attenuate works from positions, so no gain needs computing again.
  object->face[0] = xFace;
  object->face[1] = yFace;
  object->face[2] = zFace;
}

void AIL_set_3D_room_type(HPROVIDER, S32) {}
void AIL_set_3D_speaker_type(HPROVIDER, S32) {}

// Grows by a whole buffer at a time, so at 22050 Hz it reaches 22050 after about a second. It
// keeps its last value after a close and returns to 0 when a driver opens.
std::uint64_t AIL_mixed_frame_count() {
  std::lock_guard lock(g_Mutex);
  return g_nMixedFrames;
}
