#pragma once
// ReadMostlyMutex: a reader-writer lock for state that many threads read at once and that
// rarely changes (a loaded coordinate system read by every conversion). Writers take it as a
// mutex (std::unique_lock, std::lock_guard); readers hold a Reading while they read.
//
// A reader counts itself on one of kSlots counters, each on a cache line of its own, picked by
// its thread, so readers on different threads write no common line; a std::shared_mutex makes
// every reader write the one reader count, and the threads then queue on that line. A writer
// announces itself, then waits (yielding) until every counter is zero; a reader that meets an
// announced writer steps back and waits for it on the writer's mutex. Readers never wait on one
// another and a writer excludes everything; a reader waits only for a writer.
//
// A Reading remembers its counter, so it is released where it was taken whichever library's
// code ends it. As with std::shared_mutex, a thread must not take it again while it holds it.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

namespace marvek {

class ReadMostlyMutex {
  // Two lines apart: the processor may fetch a line's neighbour with it.
  static constexpr std::size_t kLine = 128;
  struct alignas(kLine) Slot {
    std::atomic<long> readers{0};
  };
  struct alignas(kLine) Flag {
    std::atomic<bool> value{false};
  };

 public:
  static constexpr std::size_t kSlots = 16;

  ReadMostlyMutex() = default;
  ReadMostlyMutex(const ReadMostlyMutex&) = delete;
  ReadMostlyMutex& operator=(const ReadMostlyMutex&) = delete;

  void lock() {
    m_writer.lock();
    m_writing.value.store(true, std::memory_order_seq_cst);
    for (Slot& slot : m_slots)
      while (slot.readers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }
  void unlock() {
    m_writing.value.store(false, std::memory_order_release);
    m_writer.unlock();
  }

  // Holds the lock shared while it lives.
  class Reading {
   public:
    explicit Reading(ReadMostlyMutex& mutex) : m_slot(mutex.m_slots[ThreadSlot()]) {
      for (;;) {
        m_slot.readers.fetch_add(1, std::memory_order_seq_cst);
        if (!mutex.m_writing.value.load(std::memory_order_seq_cst)) return;
        m_slot.readers.fetch_sub(1, std::memory_order_release);
        const std::lock_guard wait(mutex.m_writer);  // until the writer is done
      }
    }
    ~Reading() { m_slot.readers.fetch_sub(1, std::memory_order_release); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    Slot& m_slot;
  };

  // The counter a thread reads on: threads numbered as they first read under any such lock.
  static std::size_t ThreadSlot() {
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t slot = next.fetch_add(1, std::memory_order_relaxed) % kSlots;
    return slot;
  }

 private:
  Slot m_slots[kSlots];
  Flag m_writing;  // read by every reader, written only by writers
  alignas(kLine) std::mutex m_writer;
};

}  // namespace marvek
