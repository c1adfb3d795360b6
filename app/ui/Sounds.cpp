/*
 * Reads wave files into memory and plays them through the platform's sound sink. A clip keeps the
 * raw bytes from loading and turns them into the sink's checked form at the first play, which
 * later plays reuse. The notification clips live in one fixed array that loading fills by slot, so
 * a slot's pointer stays the same for the whole process, even over a reload.
 */
#include "app/ui/Sounds.h"

#include <array>
#include <vector>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/files/PathHelpers.h"
#include "platform/core/system/Sound.h"

SoundClip::SoundClip() = default;
SoundClip::~SoundClip() = default;

void SoundClip::Clear() {
  mode = kOnce;
  data.reset();
  size = 0;
  m_checked.reset();
}

// The mode and size keep their values here; Play tests the data first, so a leftover size is not
// used.
void SoundClip::Free() {
  data.reset();
  m_checked.reset();
}

BOOL SoundClip::LoadFile(const char16_t* path, SoundClip* clip) {
  clip->Free();
  clip->size = 0;
  CString full(path);
  if (IsRelativePath(full)) MakeFullPath(GetExeFolder(), full);
  CFileCE file;
  if (!file.Open(full, CFileCE::modeRead | CFileCE::shareDenyWrite)) return FALSE;
  const std::int32_t length = file.GetLength();
  if (length < 0) return FALSE;
  // The buffer has one zeroed byte beyond the file's content, which size does not count.
  auto bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length) + 1);
  unsigned read = 0;
  // A short read counts as failure, and the clip is filled only after this test, so it never holds
  // part of a file.
  if (!file.Read(static_cast<unsigned>(length), bytes.get(), &read) || read != static_cast<unsigned>(length)) {
    file.Close();
    return FALSE;
  }
  file.Close();
  clip->data = std::move(bytes);
  clip->size = length;
  return TRUE;
}

BOOL SoundClip::Play(int playMode) {
  if (!data) return FALSE;
  mode = playMode;
  // Freeing or reloading the clip resets m_checked, so new data is checked afresh. A failed check
  // is not remembered and runs again at the next play.
  if (!m_checked) {
    auto checked = marvek::SoundClip::FromBytes(std::vector<std::uint8_t>(data.get(), data.get() + size));
    if (!checked) return FALSE;
    m_checked = std::make_shared<const marvek::SoundClip>(std::move(*checked));
  }
  marvek::Sound().Play(m_checked, playMode == kLoop ? marvek::SoundLoop::Looped : marvek::SoundLoop::Once);
  return TRUE;
}

BOOL SoundClip::PlayOnce() { return Play(kOnce); }
BOOL SoundClip::PlayLoop() { return Play(kLoop); }

void SoundClip::StopSound() { marvek::Sound().Stop(); }

namespace marvek::ui {
namespace {

constexpr const char16_t* kSoundFiles[kAppSoundCount] = {
    u"StorePoint.wav", u"Success.wav", u"Warning.wav", u"Error.wav", u"Button.wav", u"Ready.wav",
    u"Attention.wav", u"Spoken_losttarget.wav", u"Cut.wav", u"Fill.wav", u"OnGrade.wav"};

std::array<::SoundClip, kAppSoundCount>& Sounds() {
  static std::array<::SoundClip, kAppSoundCount> sounds;
  return sounds;
}

}  // namespace

// A file that fails leaves its slot empty and the loop goes on, so one missing sound does not cost
// the others.
int LoadAppSounds() {
  int loaded = 0;
  for (int slot = 0; slot < kAppSoundCount; ++slot)
    if (::SoundClip::LoadFile(kSoundFiles[slot], &Sounds()[slot])) ++loaded;
  return loaded;
}

::SoundClip* AppSound(int slot) {
  if (slot < 0 || slot >= kAppSoundCount) return nullptr;
  return &Sounds()[slot];
}

}  // namespace marvek::ui
