#pragma once
// How a mode reaches its dialog: a table of callbacks and the host pointer, filled by the mode
// dialog, copied whole by the mode controller and from it into every mode it creates. Every
// entry is called with up to three arguments followed by the host pointer; what each entry does
// on the dialog's side belongs to the mode dialog.

#include <array>
#include <cstdint>

namespace marvek::modes {

using ModeHostCallback = std::intptr_t (*)(std::intptr_t first, std::intptr_t second, std::intptr_t third, void* host);

struct ModeHostCallbacks {
  static constexpr int kEntries = 42;
  static constexpr int kPostMessage = 14;  // (message, first parameter, second parameter)

  std::array<ModeHostCallback, kEntries> entries{};
  void* host = nullptr;
};

// What the mode controller needs of its dialog.
class ModeControllerHost {
 public:
  virtual ~ModeControllerHost() = default;
  virtual int GetFirstModeId() = 0;
  virtual int GetDefaultModeId() = 0;
  // Ends the modes with a result (1 OK, else cancel); true when the dialog accepted to end.
  virtual bool EndModes(int result) = 0;
  virtual void CancelModes() = 0;
  virtual void SetLayoutEnabled(bool enabled) = 0;
  virtual void Layout(int what, bool redraw) = 0;
  virtual void EndDialog(int result) = 0;
};

}  // namespace marvek::modes
