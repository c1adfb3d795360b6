#pragma once
// The progress dialog of a report run (layout 131): one row per step with its mark (running
// hourglass or done tick) and the item under inspection, a looping scan animation and Cancel.
// The user-interface thread owns the window; the report's worker sets detail lines and marks
// through synchronous window calls and reads the cancel flag directly.

#include <atomic>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "tools/healthlog/LocalizedDialog.h"
#include "tools/healthlog/ReportProgress.h"

namespace marvek::healthlog {

// The dialog's layout and the controls the report reaches.
inline constexpr UINT kReportProgressDialog = 131;
inline constexpr int kAnimationControl = 1013;
inline constexpr int kLabelCommonFiles = 1012;
inline constexpr int kLabelRegistry = 1014;
// The pictures of its language file: the marks and the first of the animation's frames, which
// follow it by number.
inline constexpr UINT kRunningIcon = 134;
inline constexpr UINT kDoneIcon = 135;
inline constexpr UINT kFirstScanFrame = 3456;
inline constexpr UINT kScanFrameMs = 125;

// The mark control of row 1 (System Information) to 6 (Registry); 0 for another row.
int IndicatorOfRow(int row);

// Plays the bitmaps numbered from `first` on, as far as they go, in a static image control, one
// after the other and round again, on a timer of the control's parent.
class FrameAnimation {
 public:
  FrameAnimation() = default;
  ~FrameAnimation();
  FrameAnimation(const FrameAnimation&) = delete;
  FrameAnimation& operator=(const FrameAnimation&) = delete;

  // Loads the frames from `file` and shows the first; false when there is none.
  bool Open(const LanguageFile* file, HWND control, UINT first, UINT_PTR timerId, UINT intervalMs);
  // The next frame (on the parent's WM_TIMER with the timer's id).
  void Advance();
  // Stops the timer and frees the frames.
  void Close();
  UINT_PTR TimerId() const { return m_timerId; }
  int FrameShown() const { return m_shown; }
  int FrameCount() const { return static_cast<int>(m_frames.size()); }

 private:
  void Show(int index);

  HWND m_control = nullptr;
  UINT_PTR m_timerId = 0;
  std::vector<HBITMAP> m_frames;
  int m_shown = -1;
};

class ReportProgressDialog : public CLocalizedDialog, public ReportProgress {
 public:
  explicit ReportProgressDialog(bool detailed);
  ~ReportProgressDialog() override;

  bool Detailed() const { return m_detailed; }

  // From any thread; nothing happens before the window exists.
  void SetDetail(int control, const CString& text) override;
  void Mark(int row, bool done) override;
  bool Cancelled() const override { return m_cancelled.load(); }

  HICON DoneIcon() const { return m_doneIcon; }
  HICON RunningIcon() const { return m_runningIcon; }
  const FrameAnimation& Animation() const { return m_animation; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  HWND Control(int id) const;
  void LoadMarks();

  bool m_detailed;
  std::atomic<bool> m_cancelled{false};  // written once by the user-interface thread
  HICON m_doneIcon = nullptr;
  HICON m_runningIcon = nullptr;
  FrameAnimation m_animation;
};

}  // namespace marvek::healthlog
