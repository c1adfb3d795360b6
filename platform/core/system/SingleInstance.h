#pragma once
// One running instance per program and user: a lock file held for the life of the program,
// beside a Unix socket on which the running instance listens. A second start finds the lock
// taken, asks the first through the socket to come to the front, and stops.
//
// Both files live in the user's runtime folder (RuntimeFolder()), named after the guard's name:
// "Marvek is Running" gives "Marvek_is_Running.lock" and "Marvek_is_Running.sock".

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace marvek {

// The folder for lock files and sockets: "marvek" in $XDG_RUNTIME_DIR, else ".marvek-runtime" in
// the user's home (never a shared folder, where another user could take the name first); a home
// that is not the user's own or that others may write to gives none. Created on first use,
// private to the user (0700); a folder that is not ours or is a symbolic link is refused (empty
// result). With an empty result, `refused` (when given) names the folder that could not be used
// (the home folder, or the folder in it or in $XDG_RUNTIME_DIR), or is empty when there is no home.
std::string RuntimeFolder(std::string* refused = nullptr);

// A folder private to the user: created 0700 when missing, made 0700 when others may use it,
// refused (false) when it is a symbolic link, not a folder or not the user's own.
bool EnsurePrivateFolder(const std::string& path);

struct InstanceGuardOptions {
  std::string folder;        // empty: RuntimeFolder()
  int raiseTimeoutMs = 200;  // how long a second start waits for the first to answer
};

class InstanceGuard {
 public:
  enum class Result {
    First,           // this process holds the guard now
    AlreadyRunning,  // another process holds it
    Error,           // the runtime folder or the lock file cannot be used
  };

  using Options = InstanceGuardOptions;

  // Called on the guard's own thread when a second start asks to be shown; the running program
  // brings its main window to the front (posting to its user-interface thread).
  using RaiseHandler = std::function<void()>;

  struct Outcome {
    Result result = Result::Error;
    bool raised = false;  // AlreadyRunning: the running process answered the request in time
    std::string error;    // Error: what failed
    std::string refused;  // Error without a private runtime folder: the folder refused (RuntimeFolder())
  };

  // Takes the guard `name`; null unless the outcome is First. When another process holds the
  // guard, asks it to come to the front. Only processes of the same user can ask.
  static std::unique_ptr<InstanceGuard> Acquire(std::string_view name, RaiseHandler onRaise, Outcome& outcome,
                                                const Options& options = {});

  // True when some process holds the guard `name` (the test for another program's "is running"
  // guard); takes nothing.
  static bool IsHeld(std::string_view name, const Options& options = {});

  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  const std::string& lockPath() const;
  const std::string& socketPath() const;

 private:
  struct State;
  explicit InstanceGuard(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace marvek
