// Sound library stand-in: the digital driver (one SDL2 audio device at 22050 Hz, 16-bit
// stereo, mixed by our own mixer), sample handles playing in-memory WAV images (PCM 8/16-bit,
// IMA ADPCM), streams of WAV and MP3 files (libmpg123) with loop counts and volume, Miles-style
// memory and file helpers, a 3D provider ("Miles Fast 2D Positional Audio") whose 3D samples
// are mixer voices attenuated by distance, and CD audio, which finds no drive. The base
// library's sound layer calls these; nothing else does. Calls come from one thread; the mixer
// runs on SDL's audio thread and every call below takes its lock.
// Headless (WQ7_HEADLESS set, no SDL_AUDIODRIVER): the "dummy" driver; tests may choose
// SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE to capture the mixed output.
#pragma once

#include <cstdint>

using S32 = std::int32_t;
using U32 = std::uint32_t;
using F32 = float;
using C8 = char;

struct DigDriver;
struct SampleVoice;
struct StreamVoice;
struct RedbookDrive;
using HDIGDRIVER = DigDriver*;
using HSAMPLE = SampleVoice*;
using HSTREAM = StreamVoice*;
using HREDBOOK = RedbookDrive*;
// 3D objects: the listener or a 3D sample (a 3D sample is its own position object).
struct Object3D;
using H3DPOBJECT = Object3D*;
using H3DSAMPLE = Object3D*;
using HPROVIDER = std::uintptr_t;
using HPROENUM = std::uintptr_t;
constexpr HPROENUM HPROENUM_FIRST = 0;
using M3DRESULT = S32;
constexpr M3DRESULT M3D_NOERR = 0;
constexpr M3DRESULT M3D_NOTFOUND = 2;

// Sample, 3D sample and stream status.
constexpr U32 SMP_FREE = 0x0001;
constexpr U32 SMP_DONE = 0x0002;
constexpr U32 SMP_PLAYING = 0x0004;
constexpr U32 SMP_STOPPED = 0x0008;

// Results of AIL_file_type.
constexpr S32 AILFILETYPE_UNKNOWN = 0;
constexpr S32 AILFILETYPE_PCM_WAV = 1;
constexpr S32 AILFILETYPE_ADPCM_WAV = 2;
constexpr S32 AILFILETYPE_OTHER_WAV = 3;
constexpr S32 AILFILETYPE_MPEG_L3_AUDIO = 4;

// CD status.
constexpr U32 REDBOOK_ERROR = 0;
constexpr U32 REDBOOK_PLAYING = 1;
constexpr U32 REDBOOK_PAUSED = 2;
constexpr U32 REDBOOK_STOPPED = 3;

// Facts of a WAV image (AIL_WAV_info).
struct AILSOUNDINFO {
  S32 format;          // WAVE_FORMAT_PCM 1, WAVE_FORMAT_IMA_ADPCM 0x11
  const void* data_ptr;
  U32 data_len;
  U32 rate;
  S32 bits;
  S32 channels;
  U32 samples;         // sample frames
  U32 block_size;
  const void* initial_ptr;
};

// ---- start-up, errors, memory and files ----
S32 AIL_set_redist_directory(const char* folder);
S32 AIL_startup();
void AIL_shutdown();
// The last failure's text ("" when none).
const char* AIL_last_error();
// Blocks of the library's own heap (zeroed), freed with AIL_mem_free_lock. The entry points
// that take a WAV image without its length (AIL_WAV_info, AIL_decompress_ADPCM, the sample
// files) read it only within the rest of the block it lies in; an image in other memory has
// no known length and is refused. Every chunk, and the RIFF length, must fit that room.
void* AIL_mem_alloc_lock(U32 size);
void AIL_mem_free_lock(void* block);
// Reads a whole file (Windows path) into dest, or into a new AIL_mem_alloc_lock block when
// dest is null; null when the file cannot be read (AIL_last_error says why).
void* AIL_file_read(const char* fileName, void* dest);
// The file's size, -1 when it cannot be opened.
S32 AIL_file_size(const char* fileName);
S32 AIL_file_type(const void* data, U32 size);
// 1 and the facts of a RIFF WAVE image, 0 for anything else.
S32 AIL_WAV_info(const void* data, AILSOUNDINFO* info);
// Decodes IMA ADPCM into a new 16-bit PCM WAV image (AIL_mem_alloc_lock); 1 on success, 0
// also when the data the record names does not lie whole in a library block.
S32 AIL_decompress_ADPCM(const AILSOUNDINFO* info, void** outData, U32* outSize);

// ---- digital driver and samples ----
// Only 22050/44100/11025 Hz, 8 or 16 bits, 1 or 2 channels; null (and AIL_last_error) when
// the audio device cannot be opened. One driver at a time.
HDIGDRIVER AIL_open_digital_driver(U32 frequency, S32 bits, S32 channels, U32 flags);
void AIL_close_digital_driver(HDIGDRIVER driver);
// A handle with no data, status SMP_DONE; null when the driver's 32 voices are taken.
HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
void AIL_release_sample_handle(HSAMPLE sample);
U32 AIL_sample_status(HSAMPLE sample);
// Back to defaults: no data, full volume, loop count 1, SMP_DONE.
void AIL_init_sample(HSAMPLE sample);
// Attaches a WAV image (PCM or IMA ADPCM), which the caller keeps alive; 1 on success, 0 for
// data that is no playable WAV image. The block argument is not used.
S32 AIL_set_sample_file(HSAMPLE sample, const void* fileImage, S32 block);
void AIL_set_sample_volume_levels(HSAMPLE sample, F32 left, F32 right);
void AIL_sample_volume_levels(HSAMPLE sample, F32* left, F32* right);
// 0 plays without end, n plays n times.
void AIL_set_sample_loop_count(HSAMPLE sample, S32 count);
void AIL_start_sample(HSAMPLE sample);
void AIL_stop_sample(HSAMPLE sample);
void AIL_resume_sample(HSAMPLE sample);
void AIL_end_sample(HSAMPLE sample);

// ---- streams ----
// Opens a WAV (PCM or IMA ADPCM) or MP3 file (Windows path); null when it cannot be opened
// or decoded. A new stream is stopped, at full volume, with loop count 1.
HSTREAM AIL_open_stream(HDIGDRIVER driver, const char* fileName, S32 streamMemory);
void AIL_close_stream(HSTREAM stream);
void AIL_start_stream(HSTREAM stream);
void AIL_pause_stream(HSTREAM stream, S32 onOff);
// 0 plays without end, n plays n times.
void AIL_set_stream_loop_count(HSTREAM stream, S32 count);
S32 AIL_stream_loop_count(HSTREAM stream);
// Streams are decoded by the mixer as it plays: servicing has nothing left to do.
void AIL_service_stream(HSTREAM stream, S32 fillup);
void AIL_set_stream_volume_levels(HSTREAM stream, F32 left, F32 right);
void AIL_stream_volume_levels(HSTREAM stream, F32* left, F32* right);
S32 AIL_stream_status(HSTREAM stream);

// ---- CD audio: there is no CD drive here ----
HREDBOOK AIL_redbook_open(U32 which);
HREDBOOK AIL_redbook_open_drive(S32 driveLetter);
void AIL_redbook_close(HREDBOOK drive);
U32 AIL_redbook_tracks(HREDBOOK drive);
void AIL_redbook_track_info(HREDBOOK drive, U32 track, U32* startMs, U32* endMs);
U32 AIL_redbook_play(HREDBOOK drive, U32 startMs, U32 endMs);
U32 AIL_redbook_stop(HREDBOOK drive);
U32 AIL_redbook_pause(HREDBOOK drive);
U32 AIL_redbook_resume(HREDBOOK drive);
U32 AIL_redbook_eject(HREDBOOK drive);
U32 AIL_redbook_status(HREDBOOK drive);
F32 AIL_redbook_set_volume_level(HREDBOOK drive, F32 level);

// ---- 3D sound ----
// Lists the providers (one: "Miles Fast 2D Positional Audio"); 0 when there are no more.
S32 AIL_enumerate_3D_providers(HPROENUM* next, HPROVIDER* destination, C8** name);
// Needs an open digital driver (the 3D samples play through it).
M3DRESULT AIL_open_3D_provider(HPROVIDER provider);
void AIL_close_3D_provider(HPROVIDER provider);
H3DPOBJECT AIL_open_3D_listener(HPROVIDER provider);
void AIL_close_3D_listener(H3DPOBJECT listener);
H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER provider);
void AIL_release_3D_sample_handle(H3DSAMPLE sample);
// Preferences are accepted and kept by name; 1 when the name is known ("Predelay time").
S32 AIL_set_3D_sample_preference(H3DSAMPLE sample, const char* name, const void* value);
U32 AIL_3D_sample_status(H3DSAMPLE sample);
// PCM WAV images only (mono or stereo); 1 on success.
S32 AIL_set_3D_sample_file(H3DSAMPLE sample, const void* fileImage);
void AIL_set_3D_sample_volume(H3DSAMPLE sample, F32 volume);
void AIL_start_3D_sample(H3DSAMPLE sample);
void AIL_end_3D_sample(H3DSAMPLE sample);
void AIL_set_3D_sample_loop_count(H3DSAMPLE sample, U32 count);
// Full volume up to the minimum distance, then falling as min / distance, silent beyond max.
void AIL_set_3D_sample_distances(H3DSAMPLE sample, F32 maxDistance, F32 minDistance);
void AIL_set_3D_sample_effects_level(H3DSAMPLE sample, F32 level);
void AIL_set_3D_position(H3DPOBJECT object, F32 x, F32 y, F32 z);
void AIL_set_3D_orientation(H3DPOBJECT object, F32 xFace, F32 yFace, F32 zFace, F32 xUp, F32 yUp, F32 zUp);
void AIL_set_3D_room_type(HPROVIDER provider, S32 roomType);
void AIL_set_3D_speaker_type(HPROVIDER provider, S32 speakerType);

// ---- for tests ----
// The mixed frames since the driver opened (stereo frames at the driver rate).
std::uint64_t AIL_mixed_frame_count();
