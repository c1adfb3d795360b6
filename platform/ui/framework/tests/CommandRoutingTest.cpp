// Command routing: the view, its document, the frame, then the application; the first that
// handles a command runs it and the first that answers sets its element's state; an exception
// that ends a handler is reported (the user exception silently) and the program's loop goes on.

#include <gmock/gmock.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/framework/CommandRouting.h"
#include "platform/ui/framework/RecentFileList.h"
#include "platform/ui/framework/WinApp.h"

namespace {

using ::testing::ElementsAre;

// A target handling the commands it is given, noting each it ran.
class Target : public CCmdTarget {
 public:
  // The log is held by reference and shared by the targets of a test, so the order of its lines is
  // the order in which handlers ran.
  Target(std::string name, std::vector<UINT> commands, std::vector<std::string>& log)
      : m_name(std::move(name)), m_commands(std::move(commands)), m_log(log) {}
  bool OnCmdMsg(UINT id) override {
    // False passes the command on to the next target in the chain.
    if (std::find(m_commands.begin(), m_commands.end(), id) == m_commands.end()) return false;
    // Noted before the throws below, so that a handler ended by an exception still shows in the
    // log.
    m_log.push_back(m_name + " " + std::to_string(id));
    if (id == 900) throw CUserException();
    if (id == 901) throw CMemoryException();
    if (id == 902) throw CFileException(CFileException::diskFull);
    return true;
  }
  bool OnUpdateCmdUI(CCmdUI* state) override {
    if (std::find(m_commands.begin(), m_commands.end(), state->m_nID) == m_commands.end()) return false;
    // Even commands are enabled and odd ones disabled, so a test can foresee the state from the
    // number alone.
    state->Enable(state->m_nID % 2 == 0);
    // The check mark tells who answered: 1 from the frame, 0 from any other target.
    state->SetCheck(m_name == "frame" ? 1 : 0);
    return true;
  }

 private:
  std::string m_name;
  std::vector<UINT> m_commands;
  std::vector<std::string>& m_log;
};

// An element noting what it was set to.
struct Element : CCmdUI {
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    enabled = on != FALSE;
  }
  void SetCheck(int check) override { checked = check; }
  // The starting values show an untouched element: still enabled, and with a check of -1, which no
  // target sets.
  bool enabled = true;
  int checked = -1;
};

class CommandRoutingTest : public marvek::testing::UiTest {
 protected:
  // Declared before the targets, which bind a reference to it when they are constructed.
  std::vector<std::string> log;
  Target view{"view", {100, 101, 900}, log};
  Target document{"document", {100, 200, 901}, log};
  Target frame{"frame", {200, 300, 902}, log};
  Target app{"app", {300, 400}, log};
  // Neighbours share commands (100 view and document, 200 document and frame, 300 frame and app),
  // so a wrong order would show in the log. The null member stands for a missing link that routing
  // must skip.
  std::vector<CCmdTarget*> chain{&view, &document, nullptr, &frame, &app};
  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scoped{services};
};

TEST_F(CommandRoutingTest, TheFirstTargetThatHandlesACommandRunsIt) {
  for (UINT id : {100u, 200u, 300u, 400u}) EXPECT_TRUE(RouteCommand(chain, id)) << id;
  EXPECT_FALSE(RouteCommand(chain, 500));
  EXPECT_THAT(log, ElementsAre("view 100", "document 200", "frame 300", "app 400"));
}

TEST_F(CommandRoutingTest, TheFirstTargetThatAnswersSetsTheState) {
  struct Case {
    UINT id;
    bool answered, enabled;
    int checked;
  };
  // Command 101 is odd, so the view answers and disables it. Both frame and app know 300, and the
  // check of 1 proves the frame came first. Nobody knows 500: the element is disabled by the
  // fallback, and its check stays at -1.
  for (const Case& c : {Case{100, true, true, 0}, Case{101, true, false, 0}, Case{300, true, true, 1},
                        Case{500, false, false, -1}}) {
    Element element;
    element.m_nID = c.id;
    EXPECT_EQ(RouteUpdate(chain, &element, true), c.answered) << c.id;
    EXPECT_EQ(element.enabled, c.enabled) << c.id;
    EXPECT_EQ(element.checked, c.checked) << c.id;
  }
  Element kept;
  kept.m_nID = 500;
  RouteUpdate(chain, &kept, false);
  EXPECT_TRUE(kept.enabled) << "no one answers and nothing is disabled";
}

TEST_F(CommandRoutingTest, AnExceptionEndingAHandlerIsReportedAndTheLoopGoesOn) {
  marvek::testing::ScopedLanguageFile texts;
  EXPECT_TRUE(RouteCommand(chain, 900)) << "handled, silently";
  EXPECT_TRUE(services.messages().empty());
  EXPECT_TRUE(RouteCommand(chain, 901));
  EXPECT_TRUE(RouteCommand(chain, 902));
  // Three commands failed, but the user exception from 900 adds no message, which leaves two.
  ASSERT_EQ(services.messages().size(), 2u);
  EXPECT_EQ(services.messages()[0].text, u"There is not enough memory for the command.");
  EXPECT_EQ(services.messages()[1].text, u"The command failed.");
  EXPECT_THAT(log, ElementsAre("view 900", "document 901", "frame 902")) << "the chain ends where it was handled";
  // Inside the application's loop: a command posted, its handler failing, then the next one.
  class App : public CWinApp {
   public:
    // Both messages are posted before the loop starts and wait in the queue; the loop then takes
    // them in order, the failing command 902 first.
    BOOL InitInstance() override {
      window.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
      m_pMainWnd = &window;
      ::PostMessage(window.m_hWnd, WM_USER, 902, 0);
      ::PostMessage(window.m_hWnd, WM_USER, 300, 0);
      return TRUE;
    }
    int ExitInstance() override {
      window.DestroyWindow();
      // Adds 5 to the loop's code, so the result shows both that the code 2 arrived and that this
      // override had the last word: 2 + 5 = 7.
      return m_exitCode + 5;
    }
    class Window : public CWnd {
     public:
      std::vector<CCmdTarget*>* chain = nullptr;
      LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_USER) return CWnd::WindowProc(message, wParam, lParam);
        // The message's wParam carries the command number.
        RouteCommand(*chain, static_cast<UINT>(wParam));
        // Only the second command ends the loop, so the program can finish only if the loop
        // outlived the exception of the first.
        if (wParam == 300) ::PostQuitMessage(2);
        return 0;
      }
    } window;
  } program;
  // Must be set before RunProgram, as WindowProc dereferences it for each WM_USER message.
  program.window.chain = &chain;
  EXPECT_EQ(AfxGetApp(), &program);
  EXPECT_EQ(program.RunProgram(), 7) << "the loop's code, as its ExitInstance makes it";
  // The log still holds the three direct calls; the last two lines come from the loop.
  EXPECT_THAT(log, ElementsAre("view 900", "document 901", "frame 902", "frame 902", "frame 300"));
  // The two reports from before, and one more for 902 inside the loop.
  EXPECT_EQ(services.messages().size(), 3u);
}

TEST_F(CommandRoutingTest, TheApplicationKeepsItsProfileAndRecentFiles) {
  CWinApp program;
  program.SetRegistryKey(u"MarvekTests", u"Routing");
  program.LoadStdProfileSettings(4);
  ASSERT_NE(program.RecentFiles(), nullptr);
  EXPECT_EQ(program.RecentFiles()->GetSize(), 4);
  program.Profile().WriteProfileString(u"Settings", u"Kept", u"yes");
  EXPECT_EQ(program.Profile().GetProfileString(u"Settings", u"Kept"), u"yes");
  // The answer is set up before the box is asked for; AfxMessageBox then goes through `program`,
  // the current application object, to the recording services.
  services.Answer(IDNO);
  EXPECT_EQ(AfxMessageBox(u"Go on?", MB_YESNO), IDNO);
  // A count of 0 drops the list altogether, so RecentFiles gives null and not an empty list.
  program.LoadStdProfileSettings(0);
  EXPECT_EQ(program.RecentFiles(), nullptr);
}

}  // namespace
