#pragma once
// The simulated GNSS receiver. Bytes from the library go in through Receive (a BREAK through
// Break); Advance moves the receiver to the time of marvek::CurrentClock(); what the receiver
// sends is collected by TakeOutput. Under one lock, so any thread may call it.
//
// Without a script it is a scripted packet-protocol receiver for tests: it frames and checks what
// it receives, answers ENQ, ACKs or NAKs packets, answers requests from tables, passes tunnel
// data to a device, answers BREAKs, and drops, delays or corrupts replies on request.
//
// With a script it is a receiver of the script's kind on the script's path:
// - packet: answers identity, option pages, GPS-UTC offset, position and status, status, mode
//   queries, satellite lists, enable states and configuration records from the rover's state;
//   keeps the output settings it is sent and streams the reports they enable on its library
//   port (position time, position, dilution, precision at the set rate; satellites once a
//   second).
// - nmea: sends GGA, GSA, GST and GSV at the script's rate and takes no commands.
// - base: sends RTCM 3 station position (1005) and GPS observations (1074) at the script's rate.
// During a scripted drop it neither hears nor sends anything.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "libs/roverlink/sim/PacketBytes.h"
#include "libs/roverlink/sim/Replies.h"
#include "libs/roverlink/sim/Script.h"

namespace roverlink {

class CRtkSimulator {
 public:
  enum class Handshake { Ack, Nak, Silent };
  enum class Fault { None, Drop, Corrupt, Delay };

  struct Packet {
    uint8_t type;
    Bytes data;
    uint8_t status = 0;
  };

  // What the receiver knows of itself at a moment.
  struct Truth {
    long long ms = 0;  // since the start
    SimGrid grid;      // the antenna's grid position
    SimGeodetic position;
    SimFix fix = SimFix::Fixed;
    bool linkUp = true;
  };

  CRtkSimulator();
  explicit CRtkSimulator(const RtkSimScript& script);
  ~CRtkSimulator();
  CRtkSimulator(const CRtkSimulator&) = delete;
  CRtkSimulator& operator=(const CRtkSimulator&) = delete;

  void Receive(const uint8_t* bytes, std::size_t length);
  // A BREAK on the line has ended.
  void Break();
  void Advance();
  Bytes TakeOutput();

  // Sends bytes as they stand, or an unsolicited packet.
  void Send(const Bytes& bytes);
  void Stream(uint8_t type, const Bytes& data);

  // The reply to requests of `requestType`.
  void SetReply(uint8_t requestType, uint8_t replyType, Bytes data, uint8_t status = 0);
  void ClearReply(uint8_t requestType);
  // The reply to requests of `requestType` whose first data byte is `sub` (sub-commands, pages,
  // mode sub-codes); it takes precedence over the reply to the type.
  void SetSubReply(uint8_t requestType, uint8_t sub, uint8_t replyType, Bytes data, uint8_t status = 0);
  // A reply to the next request of `requestType` with first data byte `sub`, used once before
  // the standing replies; several queue up.
  void QueueSubReply(uint8_t requestType, uint8_t sub, uint8_t replyType, Bytes data);
  // The device behind a port of the receiver: it sees the payload of every pass-through data
  // packet and what it answers comes back through the pass-through.
  void SetTunnelDevice(std::function<Bytes(const Bytes&)> device);
  // The identity reply (0x06 -> 0x07).
  void SetIdentity(const std::string& model, const std::string& firmware = "00210",
                   const std::string& serial = "4501234567");
  void SetHandshake(Handshake h) { m_handshake = h; }
  // Packets of `type` (with first data byte `sub`) are answered with NAK and no reply while
  // `refuse` holds.
  void Refuse(uint8_t type, bool refuse = true);
  void RefuseSub(uint8_t type, uint8_t sub, bool refuse = true);
  void SetEnquiryAnswer(Handshake h) { m_enquiry = h; }
  void SetNextReplyFault(Fault f) { m_fault = f; }
  void SetBreakAnswer(bool answer);
  // The data of the answer to a BREAK.
  void SetBreakReply(const std::string& text);
  // The replies held back by Fault::Delay go out.
  void ReleaseDelayed();
  // Sees every well-formed packet as it is received (under the simulator's lock: it must not
  // call back into the simulator).
  void SetPacketObserver(std::function<void(const Packet&)> observer);
  // Every well-formed packet received, in order.
  std::vector<Packet> Received();
  int BadPackets() const { return m_bad; }

  // The scripted receiver's state now (the clock's time); a receiver without a script stands
  // at the origin.
  Truth TruthNow();
  // The word of a script's cue is heard (a line of the simulator's input): the rover waiting on
  // it goes on. False when the script has no such cue or it was heard already.
  bool Cue(const std::string& word);

 private:
  struct Scripted;

  void HandlePacket(const Packet& p);
  const Packet* FindAnswer(const Packet& p, Packet* once);
  bool ScriptedAnswer(const Packet& p, Packet* answer);
  void OnConfigurationFile(const Bytes& data);
  void StreamReports(long long now);
  void SendNmea(long long now);
  void SendBase(long long now);
  Truth TruthAt(long long ms) const;
  long long SinceStart() const;
  void Out(const Bytes& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

  mutable std::mutex m_lock;
  Bytes m_buffer;
  Bytes m_out;
  std::map<uint8_t, Packet> m_replies;
  std::set<uint8_t> m_refused;
  std::set<std::pair<uint8_t, uint8_t>> m_refusedSubs;
  std::map<std::pair<uint8_t, uint8_t>, std::deque<Packet>> m_queued;
  std::map<std::pair<uint8_t, uint8_t>, Packet> m_subReplies;
  std::function<Bytes(const Bytes&)> m_tunnelDevice;
  std::vector<Packet> m_received;
  std::function<void(const Packet&)> m_observer;
  std::deque<Bytes> m_delayed;
  std::atomic<Handshake> m_handshake{Handshake::Ack};
  std::atomic<Handshake> m_enquiry{Handshake::Ack};
  std::atomic<Fault> m_fault{Fault::None};
  bool m_breakAnswer = true;
  Bytes m_breakReply{0x01};
  std::atomic<int> m_bad{0};
  std::unique_ptr<Scripted> m_scripted;
};

}  // namespace roverlink
