#pragma once
// The program's wave sounds: a sound file held in memory and played asynchronously through the
// platform's sound sink (marvek::Sound()), once or in a loop; and the application's eleven
// notification sounds loaded from files beside the program.

#include <cstdint>
#include <memory>

#include "platform/core/CString.h"

namespace marvek {
class SoundClip;
}

struct SoundClip {
  enum Mode { kOnce = 0, kLoop = 1 };

  SoundClip();
  ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;

  // Everything empty.
  void Clear();
  // Releases the data.
  void Free();
  // Frees the clip and reads the whole file (a relative path is taken from the program's folder).
  // FALSE with the clip empty when the file does not open or cannot be read.
  static BOOL LoadFile(const char16_t* path, SoundClip* clip);
  // Play the data asynchronously; FALSE without data, or when the data is no RIFF/WAVE sound
  // (nothing plays then).
  BOOL PlayOnce();
  BOOL PlayLoop();
  // Stops any sound being played.
  static void StopSound();

  int mode = kOnce;
  std::unique_ptr<std::uint8_t[]> data;
  int size = 0;

 private:
  BOOL Play(int playMode);
  std::shared_ptr<const marvek::SoundClip> m_checked;  // the data as the sink takes it, once checked
};

namespace marvek::ui {

// The notification sounds by slot: 0 "StorePoint.wav", 1 "Success.wav", 2 "Warning.wav",
// 3 "Error.wav", 4 "Button.wav", 5 "Ready.wav", 6 "Attention.wav", 7 "Spoken_losttarget.wav",
// 8 "Cut.wav", 9 "Fill.wav", 10 "OnGrade.wav".
inline constexpr int kAppSoundCount = 11;
// Loads every slot from the program's folder; returns how many loaded.
int LoadAppSounds();
// The clip of a slot (empty when its file did not load); null outside 0 to 10.
::SoundClip* AppSound(int slot);

}  // namespace marvek::ui
