#pragma once
// A scripted binary-protocol receiver on the far side of an in-memory connection: it frames and
// checks what the library writes, answers ENQ, ACKs or NAKs packets by script, answers requests
// from a table, streams unsolicited packets, answers BREAKs, and drops, delays or corrupts
// replies on request.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "libs/roverlink/tests/MemoryConnection.h"

class CReceiverSimulator {
 public:
  enum class Handshake { Ack, Nak, Silent };
  enum class Fault { None, Drop, Corrupt, Delay };

  struct Packet {
    uint8_t type;
    std::vector<uint8_t> data;
    uint8_t status = 0;
  };

  explicit CReceiverSimulator(CMemoryConnection& connection) : c_(connection) {
    c_.onWrite = [this](const uint8_t* bytes, int length) { OnWrite(bytes, length); };
    c_.onBreak = [this] {
      std::lock_guard<std::mutex> g(lock_);
      if (breakAnswer_) c_.Feed(Frame(0x6E, breakReply_));
    };
  }
  ~CReceiverSimulator() {
    c_.onWrite = nullptr;
    c_.onBreak = nullptr;
  }

  // Framing of a packet as the receiver sends it.
  static std::vector<uint8_t> Frame(uint8_t type, const std::vector<uint8_t>& data, uint8_t status = 0) {
    std::vector<uint8_t> p = {0x02, status, type, static_cast<uint8_t>(data.size())};
    uint32_t sum = status + type + static_cast<uint32_t>(data.size());
    for (uint8_t b : data) {
      p.push_back(b);
      sum += b;
    }
    p.push_back(static_cast<uint8_t>(sum));
    p.push_back(0x03);
    return p;
  }

  // The reply to requests of `requestType`.
  void SetReply(uint8_t requestType, uint8_t replyType, std::vector<uint8_t> data, uint8_t status = 0) {
    std::lock_guard<std::mutex> g(lock_);
    replies_[requestType] = Packet{replyType, std::move(data), status};
  }
  void ClearReply(uint8_t requestType) {
    std::lock_guard<std::mutex> g(lock_);
    replies_.erase(requestType);
    for (auto it = subReplies_.begin(); it != subReplies_.end();)
      it = it->first.first == requestType ? subReplies_.erase(it) : std::next(it);
  }
  // The reply to requests of `requestType` whose first data byte is `sub` (sub-commands, pages,
  // mode sub-codes); it takes precedence over the reply to the type.
  void SetSubReply(uint8_t requestType, uint8_t sub, uint8_t replyType, std::vector<uint8_t> data, uint8_t status = 0) {
    std::lock_guard<std::mutex> g(lock_);
    subReplies_[{requestType, sub}] = Packet{replyType, std::move(data), status};
  }
  // A reply to the next request of `requestType` with first data byte `sub`, used once before
  // the standing replies; several queue up.
  void QueueSubReply(uint8_t requestType, uint8_t sub, uint8_t replyType, std::vector<uint8_t> data) {
    std::lock_guard<std::mutex> g(lock_);
    queued_[{requestType, sub}].push_back(Packet{replyType, std::move(data), 0});
  }
  // The device behind a port of the receiver: it sees the payload of every pass-through data
  // packet and what it answers comes back through the pass-through.
  void SetTunnelDevice(std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> device) {
    std::lock_guard<std::mutex> g(lock_);
    tunnelDevice_ = std::move(device);
  }
  // The identity reply (0x06 -> 0x07): serial at 0-7, model name at 8-15, firmware at 16-20,
  // the long serial number at 45-54.
  void SetIdentity(const std::string& model, const std::string& firmware = "00210") {
    std::vector<uint8_t> data(56, ' ');
    for (size_t i = 0; i < 8; ++i) data[i] = static_cast<uint8_t>('0' + i);
    const std::string serial = "4501234567";
    for (size_t i = 0; i < 10; ++i) data[45 + i] = static_cast<uint8_t>(serial[i]);
    for (size_t i = 0; i < 8 && i < model.size(); ++i) data[8 + i] = static_cast<uint8_t>(model[i]);
    for (size_t i = 0; i < 5 && i < firmware.size(); ++i) data[16 + i] = static_cast<uint8_t>(firmware[i]);
    SetReply(0x06, 0x07, data);
  }
  void SetHandshake(Handshake h) { handshake_ = h; }
  // Packets of `type` are answered with NAK (and no reply) while `refuse` holds.
  void Refuse(uint8_t type, bool refuse = true) {
    std::lock_guard<std::mutex> g(lock_);
    if (refuse)
      refused_.insert(type);
    else
      refused_.erase(type);
  }
  // Packets of `type` whose first data byte is `sub` are answered with NAK while `refuse` holds.
  void RefuseSub(uint8_t type, uint8_t sub, bool refuse = true) {
    std::lock_guard<std::mutex> g(lock_);
    if (refuse)
      refusedSubs_.insert({type, sub});
    else
      refusedSubs_.erase({type, sub});
  }
  void SetEnquiryAnswer(Handshake h) { enquiry_ = h; }
  void SetNextReplyFault(Fault f) { fault_ = f; }
  void SetBreakAnswer(bool answer) {
    std::lock_guard<std::mutex> g(lock_);
    breakAnswer_ = answer;
  }
  // The data of the answer to a BREAK.
  void SetBreakReply(const std::string& text) {
    std::lock_guard<std::mutex> g(lock_);
    breakReply_.assign(text.begin(), text.end());
  }
  // Sends an unsolicited packet.
  void Stream(uint8_t type, const std::vector<uint8_t>& data) { c_.Feed(Frame(type, data)); }
  // Sends the replies held back by Fault::Delay.
  void ReleaseDelayed() {
    std::deque<std::vector<uint8_t>> held;
    {
      std::lock_guard<std::mutex> g(lock_);
      held.swap(delayed_);
    }
    for (auto& bytes : held) c_.Feed(bytes);
  }
  // Sees every well-formed packet as it is received (under the simulator's lock: it must not call
  // back into the simulator), e.g. to time its arrival.
  void SetPacketObserver(std::function<void(const Packet&)> observer) {
    std::lock_guard<std::mutex> g(lock_);
    observer_ = std::move(observer);
  }
  // Every well-formed packet received, in order.
  std::vector<Packet> Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }
  int BadPackets() const { return bad_; }

 private:
  void Answer(uint8_t byte) { c_.Feed(std::vector<uint8_t>{byte}); }

  void OnWrite(const uint8_t* bytes, int length) {
    std::vector<std::vector<uint8_t>> out;
    {
      std::lock_guard<std::mutex> g(lock_);
      buffer_.insert(buffer_.end(), bytes, bytes + length);
      for (;;) {
        while (!buffer_.empty() && buffer_.front() != 0x02) {
          if (buffer_.front() == 0x05 && enquiry_ != Handshake::Silent)
            out.push_back({static_cast<uint8_t>(enquiry_ == Handshake::Ack ? 0x06 : 0x15)});
          buffer_.erase(buffer_.begin());
        }
        if (buffer_.size() < 5) break;
        const size_t n = buffer_[3];
        if (buffer_.size() < n + 6) break;
        uint32_t sum = 0;
        for (size_t i = 1; i < n + 4; ++i) sum += buffer_[i];
        const bool good = buffer_[n + 5] == 0x03 && buffer_[n + 4] == (sum & 0xFF);
        if (!good) {
          ++bad_;
          out.push_back({0x15});
          buffer_.erase(buffer_.begin());
          continue;
        }
        Packet p{buffer_[2], std::vector<uint8_t>(buffer_.begin() + 4, buffer_.begin() + 4 + static_cast<long>(n))};
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(n) + 6);
        received_.push_back(p);
        if (observer_) observer_(p);
        const bool refused = handshake_ == Handshake::Nak || refused_.count(p.type) != 0 ||
                             (!p.data.empty() && refusedSubs_.count({p.type, p.data[0]}) != 0);
        if (handshake_ == Handshake::Ack && !refused) out.push_back({0x06});
        if (refused) out.push_back({0x15});
        if (p.type == 0x85 && p.data.size() > 4 && p.data[2] == 4 && tunnelDevice_) {
          const std::vector<uint8_t> back = tunnelDevice_(std::vector<uint8_t>(p.data.begin() + 4, p.data.end()));
          if (!back.empty()) {
            std::vector<uint8_t> data = {p.data[1], p.data[0], 4, 0};
            data.insert(data.end(), back.begin(), back.end());
            out.push_back(Frame(0x85, data));
          }
        }
        const Packet* answer = nullptr;
        Packet once;
        if (!p.data.empty()) {
          auto queued = queued_.find({p.type, p.data[0]});
          if (queued != queued_.end() && !queued->second.empty()) {
            once = queued->second.front();
            queued->second.pop_front();
            answer = &once;
          }
        }
        if (answer == nullptr && !p.data.empty()) {
          const auto sub = subReplies_.find({p.type, p.data[0]});
          if (sub != subReplies_.end()) answer = &sub->second;
        }
        if (answer == nullptr) {
          const auto it = replies_.find(p.type);
          if (it != replies_.end()) answer = &it->second;
        }
        if (answer == nullptr || refused) continue;
        std::vector<uint8_t> reply = Frame(answer->type, answer->data, answer->status);
        const Fault fault = fault_;
        fault_ = Fault::None;
        if (fault == Fault::Drop) continue;
        if (fault == Fault::Corrupt) reply[reply.size() - 2] ^= 0xFF;
        if (fault == Fault::Delay) {
          delayed_.push_back(reply);
          continue;
        }
        out.push_back(reply);
      }
    }
    for (auto& bytes : out) c_.Feed(bytes);
  }

  CMemoryConnection& c_;
  std::mutex lock_;
  std::vector<uint8_t> buffer_;
  std::map<uint8_t, Packet> replies_;
  std::set<uint8_t> refused_;
  std::set<std::pair<uint8_t, uint8_t>> refusedSubs_;
  std::map<std::pair<uint8_t, uint8_t>, std::deque<Packet>> queued_;
  std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> tunnelDevice_;
  std::map<std::pair<uint8_t, uint8_t>, Packet> subReplies_;
  std::vector<Packet> received_;
  std::function<void(const Packet&)> observer_;
  std::deque<std::vector<uint8_t>> delayed_;
  std::atomic<Handshake> handshake_{Handshake::Ack};
  std::atomic<Handshake> enquiry_{Handshake::Ack};
  std::atomic<Fault> fault_{Fault::None};
  bool breakAnswer_ = true;
  std::vector<uint8_t> breakReply_{0x01};
  std::atomic<int> bad_{0};
};
