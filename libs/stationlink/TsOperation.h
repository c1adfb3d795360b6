#pragma once
// One asynchronous operation of an instrument (a measurement, a stream, a turn, a search): its
// instrument number and how it ended. It is shared: the caller's handle holds one reference and
// the connection holds one until the operation's end line, a lost link or the close; whoever
// drops the last reference, on any thread, deletes it.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/core/Sync.h"
#include "platform/core/WinTypes.h"

namespace stationlink {

class CTsOperation {
 public:
  // `limitMs`: how long after its start the operation may take before a wait gives it up (0: no
  // limit of its own; the link watch still ends it).
  CTsOperation(int id, std::uint64_t startMs, DWORD limitMs);
  ~CTsOperation();
  CTsOperation(const CTsOperation&) = delete;
  CTsOperation& operator=(const CTsOperation&) = delete;

  int Id() const { return m_id; }
  // Ends the operation; only the first end counts. `error` is 0 for an end the instrument reported.
  bool Finish(bool success, bool found, int error);
  bool Finished() const;
  bool Succeeded() const;
  bool Found() const;
  int Error() const;
  // Waits on the program's clock until the operation ends or its limit is reached; true when it
  // ended.
  bool WaitForEnd();

  // Operations alive in this process.
  static int LiveCount();

 private:
  const int m_id;
  const std::uint64_t m_deadlineMs;  // 0: none
  mutable std::mutex m_lock;
  bool m_finished = false, m_success = false, m_found = false;
  int m_error = 0;
  marvek::Event m_done{marvek::EventReset::Manual};
};

}  // namespace stationlink
