#include "libs/roverlink/BrenlowRadio.h"

#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"

std::vector<uint8_t> BrenlowFrame(const std::vector<uint8_t>& command) {
  std::vector<uint8_t> frame{0x01};
  unsigned sum = 0;
  for (uint8_t b : command) {
    frame.push_back(b);
    sum += b;
  }
  frame.push_back(static_cast<uint8_t>(255 - (sum & 0xFF)));
  return frame;
}

bool BrenlowReplyValid(const uint8_t reply[4]) {
  const unsigned sum = (static_cast<unsigned>(reply[1]) + reply[2]) & 0xFF;
  return reply[3] == 255 - sum;
}

CRtkBrenlowRadio::~CRtkBrenlowRadio() {
  if (link_ != nullptr) link_->Release();
}

bool CRtkBrenlowRadio::SetConnection(CRtkConnection* connection) {
  CRtkRadio::SetConnection(connection);
  if (connection == link_) return true;
  if (connection != nullptr) connection->AddRef();
  if (link_ != nullptr) link_->Release();
  link_ = connection;
  return true;
}

bool CRtkBrenlowRadio::Use() { return link_ != nullptr && link_->Open(); }

bool CRtkBrenlowRadio::UnUse() { return link_ != nullptr && link_->Close(); }

bool CRtkBrenlowRadio::ExchangeCommand(const std::vector<uint8_t>& command, uint32_t timeoutMs, uint8_t reply[4]) {
  if (link_ == nullptr) return false;
  const std::vector<uint8_t> frame = BrenlowFrame(command);
  Sleep(350);
  if (!link_->Write(frame.data(), static_cast<int>(frame.size()))) return false;
  Sleep(2000);
  const uint32_t start = RtkTickCount();
  uint8_t window[4];
  int held = 0;
  while (RtkTickCount() - start < timeoutMs) {
    int count = 0;
    if (!link_->Read(window + held, 4 - held, &count) || count <= 0) {
      Sleep(10);
      continue;
    }
    held += count;
    if (held < 4) continue;
    held = 0;
    if (BrenlowReplyValid(window)) {
      for (int i = 0; i < 4; ++i) reply[i] = window[i];
      return true;
    }
  }
  return false;
}

void CRtkBrenlowRadio::Reopen(int rate) {
  link_->CloseDevice();
  link_->SetBaudRate(rate);
  link_->OpenDevice();
}

template <typename Commands>
bool CRtkBrenlowRadio::Sequence(Commands commands) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  uint8_t reply[4];
  Sleep(1250);
  const uint8_t escape[] = {'+', '+', '+'};
  link_->Write(escape, 3);
  Sleep(1500);
  ExchangeCommand({0x22, 0x00}, 5000, reply);  // the escape decides, not this answer
  const int rate = link_->GetBaudRate();
  const bool switched = rate != kCommandRate;
  if (switched) Reopen(kCommandRate);
  const Step step = commands();
  bool ok = step.ok;
  if (step.leave && !ExchangeCommand({0x1D, step.leaveFlag}, 5000, reply)) ok = false;
  if (switched) Reopen(rate);
  return ok;
}

namespace {

bool Confirms(const uint8_t reply[4], uint8_t first) { return reply[1] == first && reply[2] == 0; }

}  // namespace

bool CRtkBrenlowRadio::Connect() {
  return Sequence([] { return Step{true}; });
}

bool CRtkBrenlowRadio::GetChannel(int* channel, int*) {
  return Sequence([this, channel] {
    uint8_t reply[4];
    Step step;
    step.ok = ExchangeCommand({0x04}, 5000, reply) && reply[2] <= 15;
    if (step.ok && channel != nullptr) *channel = reply[2];
    return step;
  });
}

bool CRtkBrenlowRadio::SetChannel(int channel) {
  return Sequence([this, channel] {
    uint8_t reply[4] = {};
    Step step;
    const bool answered = ExchangeCommand({0x03, static_cast<uint8_t>(channel)}, 5000, reply);
    TraceLog(u"Set Radio Channel (len = %d)\nchResponse = %c, %c, %c\n", answered ? 4 : 0, reply[0], reply[1],
             reply[2]);
    TraceLog(u"chResponse = %u, %u, %u\n\n", reply[0], reply[1], reply[2]);
    if (answered && Confirms(reply, 0x83)) step.ok = ExchangeCommand({0x1E}, 10000, reply);
    return step;
  });
}

bool CRtkBrenlowRadio::SetMode(bool flag, int x, int y) {
  return Sequence([this, flag, x, y] {
    uint8_t reply[4];
    Step step;
    step.ok = ExchangeCommand({0x05, static_cast<uint8_t>(y)}, 5000, reply) &&
              ExchangeCommand({0x29, static_cast<uint8_t>(flag ? 0x00 : 0x02)}, 5000, reply) &&
              Confirms(reply, 0xA9) && ExchangeCommand({0x07, static_cast<uint8_t>(x)}, 5000, reply);
    step.leave = !step.ok;
    return step;
  });
}

bool CRtkBrenlowRadio::Save() {
  return Sequence([this] {
    uint8_t reply[4];
    return Step{ExchangeCommand({0x1E}, 10000, reply)};
  });
}

bool CRtkBrenlowRadio::SetModeAndSave(bool flag, int x, int y) {
  SetMode(flag, x, y);
  return Save();
}

bool CRtkBrenlowRadio::SetSensitivity(int value, bool save) {
  return Sequence([this, value, save] {
    uint8_t reply[4] = {};
    Step step;
    step.leaveFlag = save ? 0 : 1;
    if (ExchangeCommand({0x29, static_cast<uint8_t>(value)}, 5000, reply)) {
      TraceLog(u"Set Radio Sensitivity (len = %d)\nchResponse = %c, %c, %c\n", 4, reply[0], reply[1], reply[2]);
      step.ok = Confirms(reply, 0xA9);
    } else {
      const bool answered = ExchangeCommand({0x1E}, 6000, reply);
      TraceLog(u"Save Settings on the radio (len = %d)\nchResponse = %c, %c, %c\n", answered ? 4 : 0, reply[0],
               reply[1], reply[2]);
      step.ok = !answered || Confirms(reply, 0x9E);
    }
    if (step.ok && save) step.ok = ExchangeCommand({0x1E}, 10000, reply);
    return step;
  });
}

CRtkRadio* CreateBrenlowRadio(CRtkConnection* connection) {
  auto* radio = new CRtkBrenlowRadio();
  radio->AddRef();
  radio->SetConnection(connection);
  if (!radio->Connect()) {
    radio->Release();
    return nullptr;
  }
  return radio;
}
