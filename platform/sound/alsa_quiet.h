// Keeps the ALSA library quiet while the audio device is looked for: without a sound card,
// libasound (which SDL's ALSA driver loads) prints its configuration errors to stderr before SDL
// moves on. The mixer's device open holds a QuietAlsaErrors; the library's own error printing
// comes back when it ends, so a machine with a sound card hears and reads what it did before.
#pragma once

class QuietAlsaErrors {
 public:
  QuietAlsaErrors();
  ~QuietAlsaErrors();
  QuietAlsaErrors(const QuietAlsaErrors&) = delete;
  QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

 private:
  void* m_pLibrary = nullptr;  // libasound, loaded here only when the system has it
};
