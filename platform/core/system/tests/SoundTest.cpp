#include "platform/core/system/Sound.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace {
std::atomic<int> g_kills{0};
}  // namespace

// Counts every kill() of the test program and passes it on.
extern "C" int kill(pid_t pid, int signal) {
  ++g_kills;
  return static_cast<int>(::syscall(SYS_kill, pid, signal));
}

namespace marvek {
namespace {

namespace fs = std::filesystem;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
}
std::vector<std::uint8_t> Format(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  std::vector<std::uint8_t> f;
  Put16(f, format);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(f, bits);
  return f;
}
// A RIFF/WAVE file of the given chunks; `riffSize` overrides the RIFF length field.
std::vector<std::uint8_t> Wave(const std::vector<std::pair<const char*, std::vector<std::uint8_t>>>& chunks) {
  std::vector<std::uint8_t> body;
  for (const auto& [id, content] : chunks) PutChunk(body, id, content);
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, static_cast<std::uint32_t>(body.size() + 4));
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<std::uint8_t> OneSecond() {
  return Wave({{"fmt ", Format(1, 1, 8000, 16)}, {"data", std::vector<std::uint8_t>(16000, 0x11)}});
}

TEST(SoundClipTest, ChecksWaveFiles) {
  std::vector<std::uint8_t> truncated = OneSecond();
  truncated.resize(truncated.size() - 10);
  std::vector<std::uint8_t> notRiff = OneSecond();
  notRiff[0] = 'X';
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;  // nullptr: valid
    std::uint32_t durationMs;
  };
  const Case cases[] = {
      {"one second of 8 kHz mono 16-bit", OneSecond(), nullptr, 1000},
      {"odd-sized chunk before the format is skipped with its pad byte",
       Wave({{"LIST", {1, 2, 3}}, {"fmt ", Format(1, 2, 44100, 16)}, {"data", std::vector<std::uint8_t>(17640, 0)}}), nullptr, 100},
      {"float samples", Wave({{"fmt ", Format(3, 1, 1000, 32)}, {"data", std::vector<std::uint8_t>(400, 0)}}), nullptr, 100},
      {"not RIFF", notRiff, "RIFF", 0},
      {"too short", {'R', 'I', 'F', 'F'}, "RIFF", 0},
      {"data runs past the end", truncated, "past the end", 0},
      {"data before format", Wave({{"data", {0, 0}}, {"fmt ", Format(1, 1, 8000, 16)}}), "before the format", 0},
      {"compressed sound", Wave({{"fmt ", Format(2, 1, 8000, 4)}, {"data", {0, 0}}}), "not PCM", 0},
      {"short format chunk", Wave({{"fmt ", {1, 0, 1, 0}}, {"data", {0, 0}}}), "too short", 0},
      {"zero rate", Wave({{"fmt ", Format(1, 1, 0, 16)}, {"data", {0, 0}}}), "zero", 0},
      {"no data", Wave({{"fmt ", Format(1, 1, 8000, 16)}}), "no data chunk", 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto clip = SoundClip::FromBytes(c.bytes, &error);
    if (c.error == nullptr) {
      ASSERT_TRUE(clip) << c.name << ": " << error;
      EXPECT_EQ(clip->durationMs(), c.durationMs) << c.name;
      EXPECT_EQ(clip->bytes(), c.bytes) << c.name;
    } else {
      EXPECT_FALSE(clip) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(SoundClipTest, LoadsFromFile) {
  const auto bytes = OneSecond();
  const fs::path path = marvek::testing::WriteFile(marvek::testing::TempDir() / "Success.wav", std::string(bytes.begin(), bytes.end()));
  const auto clip = SoundClip::Load(path.string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate(), 8000);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->bitsPerSample(), 16);
  std::string error;
  EXPECT_FALSE(SoundClip::Load((marvek::testing::TempDir() / "absent.wav").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST(SoundSinkTest, RecordingSinkKeepsTheCalls) {
  auto clip = std::make_shared<const SoundClip>(*SoundClip::FromBytes(OneSecond()));
  RecordingSoundSink sink;
  sink.Play(clip, SoundLoop::Looped);
  sink.Stop();
  sink.Play(clip, SoundLoop::Once);
  ASSERT_EQ(sink.calls.size(), 3u);
  EXPECT_EQ(sink.calls[0].loop, SoundLoop::Looped);
  EXPECT_EQ(sink.calls[0].clip, clip);
  EXPECT_EQ(sink.calls[1].kind, RecordingSoundSink::Call::Stop);
  EXPECT_EQ(sink.calls[2].loop, SoundLoop::Once);
}

// A stand-in for the player: a script that appends what it reads to a file. It execs, so the
// process the sink stops is the one writing (a shell left behind would let its child go on).
class AplaySinkTest : public ::testing::Test {
 protected:
  fs::path Player(const std::string& body) {
    const fs::path script = marvek::testing::WriteFile(m_dir / "player", "#!/bin/sh\n" + body + "\n");
    ::chmod(script.c_str(), 0755);
    return script;
  }
  std::string Played() const { return marvek::testing::ReadFile(m_dir / "played"); }

  fs::path m_dir = marvek::testing::MakeTempSubdir("player");
  std::vector<std::uint8_t> m_bytes = OneSecond();
  std::shared_ptr<const SoundClip> m_clip = std::make_shared<const SoundClip>(*SoundClip::FromBytes(m_bytes));
};

TEST_F(AplaySinkTest, PlaysOnceThroughThePlayersInput) {
  AplaySoundSink sink(Player("exec cat >> '" + (m_dir / "played").string() + "'").string());
  sink.Play(m_clip, SoundLoop::Once);
  sink.WaitUntilDone();
  EXPECT_EQ(Played(), std::string(m_bytes.begin(), m_bytes.end()));
}

TEST_F(AplaySinkTest, LoopsUntilStopped) {
  AplaySoundSink sink(Player("exec cat >> '" + (m_dir / "played").string() + "'").string());
  sink.Play(m_clip, SoundLoop::Looped);
  // Wait (bounded) until the clip went round at least twice.
  for (int i = 0; i < 2000 && Played().size() < 2 * m_bytes.size(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  sink.Stop();
  const std::size_t played = Played().size();
  EXPECT_GE(played, 2 * m_bytes.size());
  sink.Stop();  // stopping again is harmless
  EXPECT_EQ(Played().size(), played);  // nothing plays after Stop
}

TEST_F(AplaySinkTest, PlayerThatEndsEarlyOrIsMissingDoesNoHarm) {
  AplaySoundSink quits(Player("exit 0").string());  // reads nothing: the sink's writes fail quietly
  quits.Play(m_clip, SoundLoop::Once);
  quits.WaitUntilDone();
  AplaySoundSink missing((m_dir / "no-such-player").string());
  missing.Play(m_clip, SoundLoop::Looped);
  missing.WaitUntilDone();  // a player that cannot start ends the loop
  missing.Play(nullptr, SoundLoop::Once);
}

// Once a player has ended and been reaped, its number may name another process: the sink
// never signals a player by its number (every kill() of this program is counted, above).

TEST_F(AplaySinkTest, StopSignalsThePlayerItselfNeverItsNumber) {
  g_kills = 0;
  AplaySoundSink sink(Player("exec cat >> '" + (m_dir / "played").string() + "'").string());
  sink.Play(m_clip, SoundLoop::Looped);
  for (int i = 0; i < 2000 && Played().size() < m_bytes.size(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  sink.Stop();
  const std::size_t played = Played().size();
  EXPECT_GE(played, m_bytes.size());
  // A player that ended by itself, then a stop.
  AplaySoundSink quits(Player("exit 0").string());
  quits.Play(m_clip, SoundLoop::Once);
  quits.WaitUntilDone();
  quits.Stop();
  EXPECT_EQ(g_kills.load(), 0);
  EXPECT_EQ(Played().size(), played);
}

TEST(SoundTest, InstalledSinkServesTheProgram) {
  auto recording = std::make_unique<RecordingSoundSink>();
  RecordingSoundSink* sink = recording.get();
  SetSoundSink(std::move(recording));
  Sound().Stop();
  EXPECT_EQ(sink->calls.size(), 1u);
  SetSoundSink(nullptr);
  Sound().Stop();  // the default sink, a null one where there is no audio device
}

}  // namespace
}  // namespace marvek
