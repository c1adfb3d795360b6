/*
 * Checks wave files in memory and plays them by feeding their bytes through a socket to an
 * external player process. FromBytes walks the chunks and yields a clip only once a format and a
 * data chunk have been read. Play hands the clip to a worker thread that runs PlayOnce, again and
 * again for a looped clip. The worker and Stop share a mutex, a stopping flag and the pidfd of the
 * running player. Sound creates the process-wide sink on first use, and SetSoundSink swaps it.
 */
#include "platform/core/system/Sound.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/system/SystemPrograms.h"

extern char** environ;

namespace marvek {

namespace fs = std::filesystem;

namespace {

// Little-endian whatever the host: bytes 10 B1 02 00 (hex) give 0x0002B110, which is 176400. The
// casts come before the shifts because a top byte of 0x80 or more would not fit a signed int
// shifted by 24.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool Fail(std::string* error, const char* message) {
  if (error) *error = message;
  return false;
}

}  // namespace

std::optional<SoundClip> SoundClip::FromBytes(std::vector<std::uint8_t> bytes, std::string* error) {
  const std::uint8_t* p = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF/WAVE file");
    return std::nullopt;
  }
  SoundClip clip;
  std::uint32_t byteRate = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= size) {
    const std::uint32_t chunkSize = Le32(p + at + 4);
    const std::uint8_t* body = p + at + 8;
    // The loop condition keeps at + 8 within size, so this subtraction cannot wrap.
    if (chunkSize > size - at - 8) {
      Fail(error, "a chunk runs past the end of the file");
      return std::nullopt;
    }
    if (std::memcmp(p + at, "fmt ", 4) == 0) {
      if (chunkSize < 16) {
        Fail(error, "the format chunk is too short");
        return std::nullopt;
      }
      const std::uint16_t format = Le16(body);
      if (format != 1 && format != 3 && format != 0xFFFE) {
        Fail(error, "not PCM sound");
        return std::nullopt;
      }
      clip.m_channels = Le16(body + 2);
      clip.m_sampleRate = static_cast<int>(Le32(body + 4));
      byteRate = Le32(body + 8);
      clip.m_bitsPerSample = Le16(body + 14);
      if (clip.m_channels == 0 || clip.m_sampleRate == 0 || byteRate == 0 || clip.m_bitsPerSample == 0) {
        Fail(error, "the format chunk has zero fields");
        return std::nullopt;
      }
      haveFormat = true;
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      if (!haveFormat) {
        Fail(error, "the data chunk comes before the format chunk");
        return std::nullopt;
      }
      // Computed in 64 bits, since a chunk above about 4.29 million bytes times 1000 overflows 32
      // bits. With a byte rate of 176400, 88200 bytes give 500 ms.
      clip.m_durationMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(chunkSize) * 1000 / byteRate);
      clip.m_bytes = std::move(bytes);
      return clip;
    }
    // Chunks are padded to an even length: a 5-byte chunk at offset 12 puts the next one at 12 + 8
    // + 5 + 1 = 26.
    at += 8 + chunkSize + (chunkSize & 1);
  }
  Fail(error, haveFormat ? "no data chunk" : "no format chunk");
  return std::nullopt;
}

std::optional<SoundClip> SoundClip::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, "cannot open the sound file");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromBytes(std::move(bytes), error);
}

SoundSink::~SoundSink() = default;

struct AplaySoundSink::State {
  std::string program;  // the absolute path, empty when not found
  std::thread worker;
  std::mutex mutex;
  bool stopping = false;
  int pidfd = -1;  // the player running now

  // Runs the player once over the clip; false when it could not be started or was stopped.
  bool PlayOnce(const SoundClip& clip) {
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 0 survives the exec, while both original ends are close-on-exec.
    // If the player inherited sockets[0], it would never see the end of its input.
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string quiet = "-q", input = "-";
    char* argv[] = {program.data(), quiet.data(), input.data(), nullptr};
    pid_t child = 0;
    bool started;
    {
      // One lock spans the check of stopping, the spawn and the storing of the pidfd. A Stop
      // therefore either prevents the start or finds the player to signal.
      std::lock_guard lock(mutex);
      started = !stopping && !program.empty() &&
                ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) == 0;
      // Without a pidfd the player cannot be signalled; it still ends when its input ends.
      if (started) pidfd = OpenPidfd(child);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (!started) {
      ::close(sockets[0]);
      return false;
    }
    const std::vector<std::uint8_t>& bytes = clip.bytes();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns writing to an ended player into an error here instead of a SIGPIPE that
      // could end the whole program.
      const ssize_t n = ::send(sockets[0], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the player ended or was stopped
      sent += static_cast<std::size_t>(n);
    }
    ::close(sockets[0]);
    int status = 0;
    // The closed socket marks the end of the input; this waits for the player to finish and reaps
    // it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Closed under the lock so that Stop cannot signal through a descriptor number already closed
    // or reused.
    std::lock_guard lock(mutex);
    if (pidfd >= 0) ::close(pidfd);
    pidfd = -1;
    return !stopping;
  }

  void Stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      // The pidfd names this player even once it has ended and been reaped, when its number
      // may already name another process.
      SignalPidfd(pidfd, SIGTERM);
    }
    // Joined without the lock, because the worker needs the mutex to leave PlayOnce. The flag is
    // cleared only after the join, or a looped clip could start another round.
    if (worker.joinable()) worker.join();
    std::lock_guard lock(mutex);
    stopping = false;
  }
};

AplaySoundSink::AplaySoundSink(std::string program) : m_state(std::make_unique<State>()) {
  m_state->program = FindSystemProgram(program);
}

AplaySoundSink::~AplaySoundSink() { m_state->Stop(); }

void AplaySoundSink::Play(std::shared_ptr<const SoundClip> clip, SoundLoop loop) {
  // Runs even for a null clip, which thus just silences the sink. It also joins the old worker, as
  // assigning over a joinable std::thread terminates the program.
  m_state->Stop();
  if (!clip) return;
  State* state = m_state.get();
  // The thread shares ownership of the clip but only borrows the state, which is valid because the
  // destructor stops and joins first.
  m_state->worker = std::thread([state, clip = std::move(clip), loop] {
    while (state->PlayOnce(*clip) && loop == SoundLoop::Looped) {
    }
  });
}

void AplaySoundSink::Stop() { m_state->Stop(); }

// Returns at once when no worker exists; a looped clip ends only when PlayOnce returns false.
void AplaySoundSink::WaitUntilDone() {
  if (m_state->worker.joinable()) m_state->worker.join();
}

bool HasAudioOutput() {
  std::error_code ec;
  bool playback = false;
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // ALSA names playback devices like pcmC0D0p; capture devices end in 'c'.
    if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') playback = true;
  }
  return playback && !FindSystemProgram("aplay").empty();
}

namespace {

std::mutex g_soundMutex;
std::unique_ptr<SoundSink> g_sound;

}  // namespace

// The choice is made once and kept, so a device that appears later is not noticed until the sink
// is reset with null.
SoundSink& Sound() {
  std::lock_guard lock(g_soundMutex);
  if (!g_sound) {
    if (HasAudioOutput()) {
      g_sound = std::make_unique<AplaySoundSink>();
    } else {
      g_sound = std::make_unique<NullSoundSink>();
    }
  }
  return *g_sound;
}

// Returns null when no sink had been created yet. References obtained earlier from Sound stay
// valid only while the caller keeps the returned sink.
std::unique_ptr<SoundSink> SetSoundSink(std::unique_ptr<SoundSink> sink) {
  std::lock_guard lock(g_soundMutex);
  std::unique_ptr<SoundSink> previous = std::move(g_sound);
  g_sound = std::move(sink);
  return previous;
}

}  // namespace marvek
