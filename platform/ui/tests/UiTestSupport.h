#pragma once
// Shared by the window kernel tests: the fixture of the test library (a test clock, the test
// font, the headless display), and windows that record the messages they get.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"

namespace marvek::ui::testing {

using ::marvek::testing::UiTest;

std::string MessageName(UINT message);

// A window that writes "<name>:<message>" for the messages listed in `watched` (all listed
// below when empty) into a shared log, and runs an optional hook first.
class RecordingWnd : public CWnd {
 public:
  RecordingWnd(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> hook;  // true: handled, result given

  bool CreateTop(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, HWND owner = nullptr);
  bool CreateChild(CWnd& parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

// The class the recording windows use: double clicks on, white background.
LPCWSTR RecordingClass();

}  // namespace marvek::ui::testing
