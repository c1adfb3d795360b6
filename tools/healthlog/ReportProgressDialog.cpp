/*
 * Shows how far a report run has got and records the user's wish to stop it. Marks and detail
 * lines find their control by id at each call, so a call made before the window exists does
 * nothing. OnInitDialog prepares the indicators and starts the scan animation, which OnTimer moves
 * on until OnDestroy closes it. Cancelling only raises an atomic flag that the worker polls; the
 * window stays until its owner destroys it.
 */
#include "tools/healthlog/ReportProgressDialog.h"

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::healthlog {

namespace {

// Indexed by row minus one. The last two ids are out of numeric order: row 5 has 1009 and row 6
// has 1008.
constexpr int kIndicators[] = {1004, 1005, 1006, 1007, 1009, 1008};  // rows 1 to 6
constexpr DWORD kIndicatorStyle = SS_ICON | SS_CENTERIMAGE;
constexpr UINT_PTR kAnimationTimer = 1;

HICON LoadMark(const LanguageFile* file, UINT id) { return file ? ui::LoadBundleIcon(*file, id) : nullptr; }

BOOL SetStockFont(HWND child, LPARAM font) {
  ::SendMessage(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  // TRUE makes EnumChildWindows go on to the next child.
  return TRUE;
}

}  // namespace

int IndicatorOfRow(int row) { return row >= 1 && row <= 6 ? kIndicators[row - 1] : 0; }

FrameAnimation::~FrameAnimation() { Close(); }

bool FrameAnimation::Open(const LanguageFile* file, HWND control, UINT first, UINT_PTR timerId, UINT intervalMs) {
  Close();
  if (!control || !file) return false;
  // The first id without a bitmap ends the sequence: with 3456 to 3458 present and 3459 missing,
  // three frames are loaded.
  for (UINT id = first;; ++id) {
    HBITMAP frame = ui::LoadBundleBitmap(*file, id);
    if (!frame) break;
    m_frames.push_back(frame);
  }
  if (m_frames.empty()) return false;
  m_control = control;
  Show(0);
  // A single frame, or a timer that cannot be started, leaves a still picture: m_timerId stays 0
  // and Open still succeeds.
  if (m_frames.size() > 1 && ::SetTimer(::GetParent(control), timerId, intervalMs, nullptr)) m_timerId = timerId;
  return true;
}

void FrameAnimation::Advance() {
  // Wraps round: with three frames, frame 2 is followed by (2 + 1) % 3 = 0.
  if (!m_frames.empty()) Show((m_shown + 1) % FrameCount());
}

void FrameAnimation::Show(int index) {
  m_shown = index;
  ::SendMessage(m_control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_frames[index]));
}

void FrameAnimation::Close() {
  // The timer stops and the control lets go of its bitmap before the frames are deleted, so no
  // deleted bitmap is shown. The resets at the end let Close run again from Open, OnDestroy and
  // the destructor.
  if (m_timerId && m_control) ::KillTimer(::GetParent(m_control), m_timerId);
  if (m_control && ::IsWindow(m_control)) ::SendMessage(m_control, STM_SETIMAGE, IMAGE_BITMAP, 0);
  for (HBITMAP frame : m_frames) ::DeleteObject(frame);
  m_frames.clear();
  m_timerId = 0;
  m_control = nullptr;
  m_shown = -1;
}

ReportProgressDialog::ReportProgressDialog(bool detailed)
    : m_detailed(detailed) {
  LoadMarks();
}

void ReportProgressDialog::LoadMarks() {
  // Loads only what is still missing, so the second call from OnInitDialog neither leaks nor
  // replaces an icon.
  if (!m_doneIcon) m_doneIcon = LoadMark(Resources(), kDoneIcon);
  if (!m_runningIcon) m_runningIcon = LoadMark(Resources(), kRunningIcon);
}

ReportProgressDialog::~ReportProgressDialog() {
  // The window goes first, because its indicators may still show the icons destroyed below.
  if (GetSafeHwnd()) DestroyWindow();
  if (m_doneIcon) ::DestroyIcon(m_doneIcon);
  if (m_runningIcon) ::DestroyIcon(m_runningIcon);
}

HWND ReportProgressDialog::Control(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

void ReportProgressDialog::SetDetail(int control, const CString& text) {
  // SendMessage returns only after the window has handled the text, so the pointer stays valid for
  // a caller on another thread. That caller blocks until the user-interface thread handles
  // messages.
  if (HWND line = Control(control)) ::SendMessage(line, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void ReportProgressDialog::Mark(int row, bool done) {
  HWND indicator = Control(IndicatorOfRow(row));
  if (!indicator) return;
  ::SendMessage(indicator, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(done ? m_doneIcon : m_runningIcon));
}

BOOL ReportProgressDialog::OnInitDialog() {
  CLocalizedDialog::OnInitDialog();
  LoadMarks();  // from the layout's own file when it was loaded after construction
  for (int id : kIndicators) {
    HWND indicator = Control(id);
    if (!indicator) continue;
    const DWORD style = static_cast<DWORD>(::GetWindowLong(indicator, GWL_STYLE));
    // A static control accepts STM_SETIMAGE with an icon only in the SS_ICON style, so indicators
    // lacking it are changed before the first Mark.
    if ((style & kIndicatorStyle) != kIndicatorStyle) {
      ::SetWindowLong(indicator, GWL_STYLE, static_cast<LONG>(style | kIndicatorStyle));
      ::SetWindowPos(indicator, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  Mark(1, true);
  if (!m_detailed) {
    for (int label : {kLabelCommonFiles, kLabelRegistry})
      if (HWND l = Control(label)) ::EnableWindow(l, FALSE);
  }
  m_animation.Open(Resources(), Control(kAnimationControl), kFirstScanFrame, kAnimationTimer, kScanFrameMs);
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!font) font = ::GetStockObject(SYSTEM_FONT);
  if (font) ::EnumChildWindows(m_hWnd, SetStockFont, reinterpret_cast<LPARAM>(font));
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL ReportProgressDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A high word of 0 is a button click; Run sends the same message to cancel when the program
  // ends.
  if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0) {
    OnCancel();
    return TRUE;
  }
  // The dialog ends with its run, never by a command of its own.
  if (LOWORD(wParam) == IDOK) return TRUE;
  return CLocalizedDialog::OnCommand(wParam, lParam);
}

void ReportProgressDialog::OnCancel() {
  // Never cleared again, so every later poll by the worker sees the cancel.
  m_cancelled.store(true);
  if (HWND cancel = Control(IDCANCEL)) ::EnableWindow(cancel, FALSE);
}

void ReportProgressDialog::OnTimer(UINT_PTR id) {
  // TimerId() is 0 while no timer runs, so an id of 0 must not count as a match.
  if (id == m_animation.TimerId() && id != 0) {
    m_animation.Advance();
    return;
  }
  CLocalizedDialog::OnTimer(id);
}

void ReportProgressDialog::OnDestroy() {
  // WM_DESTROY arrives while the child controls still exist, so Close can still reach the timer's
  // parent and the image control.
  m_animation.Close();
  CLocalizedDialog::OnDestroy();
}

}  // namespace marvek::healthlog
