/*
 * Each service call becomes an Event that Record appends to one list, so the order across kinds is
 * kept; messages() and sounds() filter that list into copies when asked. Beside it, a few fields
 * follow the state of the cursor, wait dialogs and load status, while box answers come from a
 * queue that ShowMessage empties front first.
 */
#include "platform/core/app/RecordingAppServices.h"

namespace marvek {

std::vector<MessageRequest> RecordingAppServices::messages() const {
  std::vector<MessageRequest> out;
  for (const Event& event : m_events)
    if (event.kind == Kind::Message) out.push_back(event.message);
  return out;
}

std::vector<int> RecordingAppServices::sounds() const {
  std::vector<int> out;
  for (const Event& event : m_events)
    if (event.kind == Kind::Sound) out.push_back(event.value);
  return out;
}

void RecordingAppServices::Record(Event event) {
  std::lock_guard lock(m_mutex);
  m_events.push_back(std::move(event));
}

// Cursor, wait-dialog and load-status state is left alone, so dialog numbers keep counting: after
// two dialogs and a Clear the next one is number 3.
void RecordingAppServices::Clear() {
  std::lock_guard lock(m_mutex);
  m_events.clear();
  m_script.clear();
  m_unscripted = 0;
}

int RecordingAppServices::ShowMessage(const MessageRequest& request) {
  Event event{Kind::Message};
  event.message = request;
  std::unique_lock lock(m_mutex);
  if (!m_script.empty()) {
    event.answer = m_script.front();
    m_script.pop_front();
  } else {
    event.answer = EscapeResult(request.type);
    ++m_unscripted;
  }
  // Record locks the same non-recursive mutex, so this lock must be released first or the thread
  // would block on itself.
  lock.unlock();
  Record(event);
  return event.answer;
}

void RecordingAppServices::PlayNotifySound(int type) {
  Event event{Kind::Sound};
  event.value = type;
  Record(event);
}

void RecordingAppServices::SetWaitCursor(bool wait) {
  m_waitCursor = wait;
  Event event{Kind::WaitCursor};
  event.value = wait ? 1 : 0;
  Record(event);
}

int RecordingAppServices::OpenWaitDialog(const CString& title, const CString& message, bool,
                                         int, int maximum) {
  Event event{Kind::WaitDialogOpen};
  event.value = ++m_nextDialog;
  event.position = maximum;
  event.text = message;
  event.detail = title;
  ++m_openWaitDialogs;
  Record(event);
  return event.value;
}

void RecordingAppServices::SetWaitProgress(int dialog, int position) {
  Event event{Kind::WaitProgress};
  event.value = dialog;
  event.position = position;
  Record(event);
}

void RecordingAppServices::CloseWaitDialog(int dialog) {
  Event event{Kind::WaitDialogClose};
  event.value = dialog;
  Record(event);
  --m_openWaitDialogs;
}

void RecordingAppServices::ShowLoadStatus(const CString& mainText, const CString& detailText) {
  Event event{Kind::LoadStatus};
  // Read before the flag is set below: the first call records 1, later ones 2 until
  // CloseLoadStatus resets the flag.
  event.value = m_loadStatusOpen ? 2 : 1;
  event.text = mainText;
  event.detail = detailText;
  Record(event);
  m_loadStatusOpen = true;
}

void RecordingAppServices::CloseLoadStatus() {
  Record(Event{Kind::LoadStatusClose});
  m_loadStatusOpen = false;
}

}  // namespace marvek
