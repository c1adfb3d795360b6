#pragma once
// The dial-up backend over pppd: the phone book is pppd's peers folder (one file per entry;
// "/etc/ppp/peers" unless set otherwise), a dial runs "pppd call <entry> nodetach" (for another
// folder "file <folder>/<entry>") from an argument vector by the program's absolute path, and the
// child is followed and stopped through a pidfd. The log-in reaches pppd in an options file of
// the private runtime folder (owner-only, removed when the dial has ended), never on its command
// line. pppd's messages give the dial's states, its exit code the error (its authentication
// failure is kDialupAuthenticationFailed).
//
// The backend's threads read pppd's output and post the dial-event messages; the calls are the
// user-interface thread's.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/comms/output/Dialup.h"

namespace marvek::comms {

class PppdDialupBackend : public DialupBackend {
 public:
  static constexpr const char* kDefaultPeersFolder = "/etc/ppp/peers";
  static constexpr const char* kProgram = "/usr/sbin/pppd";

  PppdDialupBackend();
  // Ends every link still up.
  ~PppdDialupBackend() override;
  PppdDialupBackend(const PppdDialupBackend&) = delete;
  PppdDialupBackend& operator=(const PppdDialupBackend&) = delete;

  // The program's backend.
  static PppdDialupBackend& Instance();

  // The peers folder: the user's setting "PeersFolder" of "SOFTWARE\Marvek\Dialup", else the
  // system's.
  std::string PeersFolder() const;
  // The program run for a dial (the system's pppd unless a test sets another).
  void SetProgram(const std::string& program) { m_program = program; }

  bool ListEntries(std::vector<CString>& names) override;
  bool ListConnections(std::vector<ActiveDialup>& connections) override;
  bool GetState(int handle, int& state) override;
  int Dial(const DialParams& params, HWND notify, int& handle) override;
  bool HangUp(int handle) override;
  void ForceEnd(int handle) override;

 private:
  struct Link;
  std::shared_ptr<Link> Find(int handle);
  // Joins and drops the links whose pppd has ended.
  void ForgetEnded();

  std::string m_program = kProgram;
  std::mutex m_mutex;
  std::map<int, std::shared_ptr<Link>> m_links;
  int m_nextHandle = 1;
};

}  // namespace marvek::comms
