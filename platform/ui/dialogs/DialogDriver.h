#pragma once
// Drives dialogs headlessly, as an operator would: for tests of every dialog of the program.
//
// A modal dialog's loop runs inside DoModal, so a test queues its steps first (Then) and the
// driver runs one step each time a modal loop has nothing left to do: after the input of the
// previous step, its notifications and its painting. Message boxes that open are answered from
// the script of AnswerMessageBoxes by pressing the button. A modal loop left idle with no step
// queued is a fault of the script: the driver records it and ends that dialog with -1, so the
// test fails instead of hanging.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {

// A kind of message box that a layer above the platform shows (the toolkit's own boxes), so that
// drivers answer it as they answer the platform's: how to recognise its window, read its text and
// find the control that gives a result (0: the box has none).
struct MessageBoxKind {
  std::function<bool(HWND box)> recognise;
  std::function<CString(HWND box)> text;
  std::function<int(HWND box, int result)> button;
};
// Registers a kind for every driver of the process (registering the same name again replaces it).
void RegisterMessageBoxKind(const std::string& name, MessageBoxKind kind);

class DialogDriver {
 public:
  DialogDriver();   // installs the driver as the modal idle hook
  ~DialogDriver();  // removes it
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  using Step = std::function<void(DialogDriver&)>;
  DialogDriver& Then(Step step);
  // Answers the next message boxes, in order, with these results (IDOK, IDYES, ...).
  DialogDriver& AnswerMessageBoxes(std::vector<int> results);

  // ---- acting on the active dialog ----
  HWND Dialog() const;          // the active dialog (the owner of an open drop-down list)
  HWND Control(int id) const;   // the active dialog's control (or its shown sheet page's), or null
  void Type(std::u16string_view text) const;  // characters to the focus window
  void Press(UINT virtualKey, bool shift = false) const;
  void Tap(int id) const;                     // the centre of a control
  void TapAt(HWND hwnd, int x, int y) const;  // a point of a window's client area
  // Taps the item at `position` of the pop-up menu open now (its modal loop runs the steps).
  bool TapMenuItem(int position) const;
  void Focus(int id) const;
  void Pump() const;  // handles what the last input caused (outside modal loops)

  // ---- reading ----
  CString Text(int id) const;
  int Check(int id) const;      // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  int Selection(int id) const;  // the current row of a list box, combo box or list view; the tab
  bool Enabled(int id) const;
  bool Visible(int id) const;
  int FocusId() const;  // the id of the control with the focus (0: none)
  bool Screenshot(const std::filesystem::path& path) const;

  // What happened: the texts of the boxes answered, and faults of the script.
  const std::vector<CString>& messageBoxTexts() const { return m_boxTexts; }
  const std::vector<std::string>& errors() const { return m_errors; }
  bool finished() const { return m_steps.empty(); }

 private:
  bool OnIdle(HWND dialog);

  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  std::vector<int> m_answers;
  std::vector<CString> m_boxTexts;
  std::vector<std::string> m_errors;
};

}  // namespace marvek::ui
