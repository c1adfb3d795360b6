// Descriptors the message loops of a thread wait on besides its queue.
//
// Each source has a watcher thread. Armed by the owning thread with the source's descriptors, it
// polls them together with a pipe of its own; once one is readable it disarms, marks the source
// fired and wakes the owning thread's queue. The owning thread runs the source's handler from its
// next GetMessage, PeekMessage or WaitMessage and arms the watcher again with the descriptors as
// they are after the handler. So the handler never runs twice at once, nor inside itself (a loop
// of its own meanwhile does not run it again), and a thread with nothing to do sleeps.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/Thread.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui {

namespace {

struct WaitSource {
  std::function<std::vector<int>()> descriptors;
  std::function<void()> ready;
  int maxModalDepth = 0;
  std::shared_ptr<detail::ThreadQueue> queue;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> watched;
  bool armed = false;
  bool stop = false;
  std::atomic<bool> fired{false};
  bool running = false;  // the handler runs now (on the owning thread)
  int pipe[2] = {-1, -1};
  Thread watcher;

  ~WaitSource() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    changed.notify_one();
    if (pipe[1] >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = ::write(pipe[1], &byte, 1);
    }
    watcher.Join();
    for (int fd : pipe)
      if (fd >= 0) ::close(fd);
  }

  void Arm() {
    std::vector<int> fds = descriptors();
    {
      std::lock_guard<std::mutex> lock(mutex);
      watched = std::move(fds);
      armed = true;
    }
    changed.notify_one();
  }

  void Watch() {
    for (;;) {
      std::vector<pollfd> polled;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return armed || stop; });
        if (stop) return;
        for (int fd : watched) polled.push_back(pollfd{fd, POLLIN, 0});
      }
      polled.push_back(pollfd{pipe[0], POLLIN, 0});
      int n = ::poll(polled.data(), polled.size(), -1);
      if (n < 0 && errno != EINTR) n = 0;  // nothing to watch that poll takes: wait to be told
      if (polled.back().revents) {
        char drain[64];
        while (::read(pipe[0], drain, sizeof drain) > 0) {
        }
      }
      bool readable = false;
      for (std::size_t i = 0; i + 1 < polled.size(); ++i) readable = readable || polled[i].revents != 0;
      if (!readable) continue;
      {
        std::lock_guard<std::mutex> lock(mutex);
        armed = false;
      }
      fired = true;
      queue->wake.Set();
    }
  }
};

thread_local std::map<int, std::unique_ptr<WaitSource>> t_sources;
thread_local int t_nextSource = 1;

}  // namespace

int AddWaitSource(std::function<std::vector<int>()> descriptors, std::function<void()> ready, int maxModalDepth) {
  auto source = std::make_unique<WaitSource>();
  if (::pipe2(source->pipe, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
  source->descriptors = std::move(descriptors);
  source->ready = std::move(ready);
  source->maxModalDepth = maxModalDepth;
  detail::CurrentQueue();
  source->queue = detail::QueueOf(GetCurrentThreadId());
  WaitSource* raw = source.get();
  source->watcher = Thread("ui-wait-source", [raw] { raw->Watch(); });
  source->Arm();
  const int id = t_nextSource++;
  t_sources.emplace(id, std::move(source));
  return id;
}

void RemoveWaitSource(int id) {
  auto it = t_sources.find(id);
  if (it == t_sources.end()) return;
  t_sources.erase(it);
}

bool IsWaitSourcePending(int id) {
  auto it = t_sources.find(id);
  return it != t_sources.end() && it->second->fired;
}

namespace detail {

void ServeWaitSources() {
  if (t_sources.empty()) return;
  const int depth = CurrentQueue().modalDepth;
  std::vector<int> ids;
  for (auto& [id, source] : t_sources)
    if (source->fired && !source->running && depth <= source->maxModalDepth) ids.push_back(id);
  for (int id : ids) {
    auto it = t_sources.find(id);
    if (it == t_sources.end()) continue;  // removed by an earlier handler
    WaitSource* source = it->second.get();
    source->fired = false;
    source->running = true;
    const std::function<void()> handler = source->ready;  // a copy: the handler may remove its source
    handler();
    // The handler may have removed its own source.
    auto again = t_sources.find(id);
    if (again == t_sources.end() || again->second.get() != source) continue;
    source->running = false;
    source->Arm();
  }
}

}  // namespace detail

}  // namespace marvek::ui
