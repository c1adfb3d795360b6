#pragma once
// A test double of the application services: records every box, sound, cursor change, wait
// dialog and load-status text in order, and answers boxes from a script. Calls may come from
// any thread; read the record once they are done.
//
//   marvek::RecordingAppServices app;
//   marvek::ScopedAppServices use(app);
//   app.Answer(IDYES);                       // the next box is answered Yes
//   ... code under test ...
//   EXPECT_EQ(app.messages().at(0).type, MB_YESNO);

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/app/AppServices.h"

namespace marvek {

class RecordingAppServices : public AppServices {
 public:
  enum class Kind { Message, Sound, WaitCursor, WaitDialogOpen, WaitProgress, WaitDialogClose, LoadStatus, LoadStatusClose };

  // One call, in the order it came. Fields that a kind does not use stay empty or 0.
  struct Event {
    Kind kind;
    MessageRequest message;  // Message
    int value = 0;           // Sound: the type; WaitCursor: 1 wait, 0 arrow; Wait*: the dialog number;
                             // LoadStatus: the open depth seen by the backend (1 = just opened)
    int position = 0;        // WaitProgress: the position; WaitDialogOpen: the maximum
    CString text;            // WaitDialogOpen: the message; LoadStatus: the main text
    CString detail;          // WaitDialogOpen: the title; LoadStatus: the detail text
    int answer = 0;          // Message: what the box returned
  };

  // Queues the result of the next box; boxes beyond the script are answered as their Esc key
  // would answer them (see EscapeResult) and counted as unscripted.
  void Answer(int result) { m_script.push_back(result); }

  const std::vector<Event>& events() const { return m_events; }
  std::vector<MessageRequest> messages() const;
  std::vector<int> sounds() const;
  int unscriptedMessages() const { return m_unscripted; }
  bool waitCursorShown() const { return m_waitCursor; }
  int openWaitDialogs() const { return m_openWaitDialogs; }
  bool loadStatusOpen() const { return m_loadStatusOpen; }
  void Clear();

  int ShowMessage(const MessageRequest& request) override;
  void PlayNotifySound(int type) override;
  void SetWaitCursor(bool wait) override;
  int OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                     int maximum) override;
  void SetWaitProgress(int dialog, int position) override;
  void CloseWaitDialog(int dialog) override;
  void ShowLoadStatus(const CString& mainText, const CString& detailText) override;
  void CloseLoadStatus() override;

 private:
  void Record(Event event);

  std::mutex m_mutex;  // sounds may be asked for from any thread
  std::vector<Event> m_events;
  std::deque<int> m_script;
  int m_unscripted = 0;
  bool m_waitCursor = false;
  int m_nextDialog = 0;
  int m_openWaitDialogs = 0;
  bool m_loadStatusOpen = false;
};

}  // namespace marvek
