/*
 * Records how an operation ended and wakes those waiting for it. Finish stores the outcome under
 * the lock and then sets an event that stays set, so later waits return at once.
 */
#include "libs/stationlink/TsOperation.h"

#include "platform/core/Clock.h"

namespace stationlink {

namespace {
std::atomic<int> g_live{0};
}  // namespace

// Start 10000 with limit 60000 gives deadline 70000; limit 0 stays 0, meaning no deadline.
CTsOperation::CTsOperation(int id, std::uint64_t startMs, DWORD limitMs)
    : m_id(id), m_deadlineMs(limitMs == 0 ? 0 : startMs + limitMs) {
  ++g_live;
}

CTsOperation::~CTsOperation() { --g_live; }

int CTsOperation::LiveCount() { return g_live; }

bool CTsOperation::Finish(bool success, bool found, int error) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_finished) return false;
    m_finished = true;
    m_success = success;
    m_found = found;
    m_error = error;
  }
  // Set after the outcome is stored, so a woken waiter reads final values.
  m_done.Set();
  return true;
}

bool CTsOperation::Finished() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_finished;
}

bool CTsOperation::Succeeded() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_finished && m_success;
}

bool CTsOperation::Found() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_found;
}

int CTsOperation::Error() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_error;
}

bool CTsOperation::WaitForEnd() {
  if (m_deadlineMs == 0) return m_done.Wait(INFINITE) == WAIT_OBJECT_0;
  const std::uint64_t now = marvek::CurrentClock().MonotonicMs();
  // Past the deadline the unsigned subtraction below would wrap to a huge wait; an end that
  // already came still counts.
  if (now >= m_deadlineMs) return m_done.IsSet();
  return m_done.Wait(static_cast<DWORD>(m_deadlineMs - now)) == WAIT_OBJECT_0;
}

}  // namespace stationlink
