#pragma once
// Wave sounds held in memory and the sink that plays them.
//
// A SoundSink plays one clip at a time, once or looped; a new clip replaces the one playing.
// NullSoundSink plays nothing (machines without an audio device, CI); RecordingSoundSink keeps
// what was asked of it (tests); AplaySoundSink feeds the clip to the system's "aplay" player.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marvek {

// A RIFF/WAVE file held in memory, checked when it is made.
class SoundClip {
 public:
  // Checks the bytes: a RIFF "WAVE" file with a PCM "fmt " chunk before its "data" chunk, both
  // within the file. On bad input returns nothing and sets `error`.
  static std::optional<SoundClip> FromBytes(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
  static std::optional<SoundClip> Load(const std::string& path, std::string* error = nullptr);

  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  int channels() const { return m_channels; }
  int sampleRate() const { return m_sampleRate; }
  int bitsPerSample() const { return m_bitsPerSample; }
  // Length of the sound, milliseconds.
  std::uint32_t durationMs() const { return m_durationMs; }

 private:
  std::vector<std::uint8_t> m_bytes;
  int m_channels = 0;
  int m_sampleRate = 0;
  int m_bitsPerSample = 0;
  std::uint32_t m_durationMs = 0;
};

enum class SoundLoop { Once, Looped };

class SoundSink {
 public:
  virtual ~SoundSink();
  // Starts the clip without waiting for it; a clip still playing is stopped first.
  virtual void Play(std::shared_ptr<const SoundClip> clip, SoundLoop loop) = 0;
  // Stops what plays; nothing when nothing plays.
  virtual void Stop() = 0;
};

class NullSoundSink final : public SoundSink {
 public:
  void Play(std::shared_ptr<const SoundClip>, SoundLoop) override {}
  void Stop() override {}
};

class RecordingSoundSink final : public SoundSink {
 public:
  struct Call {
    enum Kind { Play, Stop } kind;
    std::shared_ptr<const SoundClip> clip;  // Play
    SoundLoop loop = SoundLoop::Once;       // Play
  };
  void Play(std::shared_ptr<const SoundClip> clip, SoundLoop loop) override {
    calls.push_back({Call::Play, std::move(clip), loop});
  }
  void Stop() override { calls.push_back({Call::Stop, nullptr, SoundLoop::Once}); }

  std::vector<Call> calls;
};

// Plays through an external player that reads a wave file on its standard input ("aplay -q -"),
// found in the system's program folders (FindSystemProgram), never through PATH. A looped clip is
// fed again each time the player ends, until stopped; Stop signals the player through its pidfd.
class AplaySoundSink final : public SoundSink {
 public:
  explicit AplaySoundSink(std::string program = "aplay");
  ~AplaySoundSink() override;
  void Play(std::shared_ptr<const SoundClip> clip, SoundLoop loop) override;
  void Stop() override;
  // Waits until a clip played once has ended (tests).
  void WaitUntilDone();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// True when the machine has an audio output device and an "aplay" program in the system folders.
bool HasAudioOutput();

// The sink in use: an AplaySoundSink where HasAudioOutput(), else a NullSoundSink, until another
// is installed.
SoundSink& Sound();
// Installs a sink (null restores the default) and returns the one installed before.
// Install at start-up (or in a test) before other threads use the one in place.
std::unique_ptr<SoundSink> SetSoundSink(std::unique_ptr<SoundSink> sink);

}  // namespace marvek
