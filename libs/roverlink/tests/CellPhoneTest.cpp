/*
 * Tests the cell phone class against a scripted modem in memory: completion of the settings
 * commands, dialling, cancelling, mode changes, retries and the masking of secrets in the trace.
 * Commands written by the phone reach FakeModem through the connection's onWrite hook, and its
 * answers are fed back into the same connection. A test usually calls Connect, scripts answers for
 * command prefixes, starts a ClockDriver and then checks the result, the call status and the list
 * of received commands. Connect itself leaves commands in that list, so later checks look at its
 * tail or at the part after a saved size.
 */
#include "libs/roverlink/CellPhone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/testing/TestSupport.h"

namespace {

// A modem that answers each AT command it is sent from a script: the answers given for a
// command prefix are used in turn (the last one again and again); commands without a script
// answer "OK". "+++" is recorded as an escape and answered with nothing.
class FakeModem {
 public:
  explicit FakeModem(CMemoryConnection* connection) : connection_(connection) {
    connection_->onWrite = [this](const uint8_t* bytes, int length) { OnWrite(bytes, length); };
  }
  // The hook holds a raw `this`; clearing it keeps later writes on the connection from reaching a
  // destroyed modem.
  ~FakeModem() { connection_->onWrite = nullptr; }

  // Answers (raw text, lines ending in CR LF) for commands that begin with `prefix`.
  void Script(const std::string& prefix, std::vector<std::string> answers) {
    std::lock_guard<std::mutex> g(lock_);
    // Replaces the prefix's earlier answers, used or not. The script {""} makes the modem silent
    // for that prefix, since an empty answer is not fed and, being the last, stays in place.
    script_[prefix] = std::deque<std::string>(answers.begin(), answers.end());
  }
  // Everything received: commands without their CR LF, and "+++".
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }
  // Called for each command that ended in CR LF, before its answer is fed; "+++" does not reach
  // it.
  std::function<void(const std::string&)> onCommand;

 private:
  void OnWrite(const uint8_t* bytes, int length) {
    std::string answer;
    std::string command;
    {
      std::lock_guard<std::mutex> g(lock_);
      pending_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
      // The escape has no CR LF, so it is recognised only when it is all that is pending.
      if (pending_ == "+++") {
        received_.push_back(pending_);
        pending_.clear();
        return;
      }
      const size_t end = pending_.find("\r\n");
      // A command may arrive in several writes; it stays pending until its CR LF is there.
      if (end == std::string::npos) return;
      command = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      received_.push_back(command);
      answer = "OK\r\n";
      std::string best;
      for (auto& [prefix, answers] : script_) {
        // The longest matching prefix wins: with "AT" and "ATD" both scripted, "ATD5551234" takes
        // its answer from "ATD". A prefix with an empty list is passed over.
        if (command.rfind(prefix, 0) != 0 || prefix.size() < best.size() || answers.empty()) continue;
        best = prefix;
        answer = answers.front();
        // The last answer is never removed: {"ERROR", "OK"} gives ERROR once and OK from then on.
        if (answers.size() > 1) answers.pop_front();
      }
    }
    // The hook and the feed run after the lock is released, so a hook may call Script() or
    // Received(), which take the same non-recursive mutex.
    if (onCommand) onCommand(command);
    if (!answer.empty()) connection_->Feed(answer);
  }

  CMemoryConnection* connection_;
  std::mutex lock_;
  std::string pending_;
  std::vector<std::string> received_;
  std::map<std::string, std::deque<std::string>> script_;
};

void SetField(char16_t* field, int size, const char16_t* text) {
  std::memset(field, 0, sizeof(char16_t) * static_cast<size_t>(size));
  // At most size - 1 characters are copied into the zeroed field, so a terminating zero remains: a
  // field of 50 takes 49.
  for (int i = 0; text[i] != 0 && i < size - 1; ++i) field[i] = text[i];
}

RTK_PHONESETTINGS Settings(const char16_t* init, const char16_t* dial, const char16_t* autoAnswer,
                           const char16_t* number = u"5551234") {
  RTK_PHONESETTINGS s{};
  // Any value but 0 would do: the read-back test expects 0 and so shows that this field is not
  // carried over.
  s.reserved = 77;
  SetField(s.phoneNumber, 50, number);
  SetField(s.initCommand, 200, init);
  SetField(s.dialCommand, 200, dial);
  SetField(s.autoAnswerCommand, 200, autoAnswer);
  s.baudRate = 19200;
  return s;
}

class CellPhoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    modem_ = std::make_unique<FakeModem>(connection_);
  }
  void TearDown() override {
    // The modem goes first, so nothing written from here on can run an onCommand hook that refers
    // to locals of the finished test. phone_ stays null in tests that never connect, and the
    // connection is given up last.
    modem_.reset();
    if (phone_ != nullptr) phone_->Release();
    connection_->Release();
  }
  // A phone on the connection, made as rtkConnectToPhone makes it (with the clock running).
  void Connect(const RTK_PHONESETTINGS& settings) {
    // This driver lives only for the connect; a test whose later calls wait on the clock starts
    // its own.
    ClockDriver driver(clock_, 250);
    phone_ = ConnectToPhone(connection_, settings);
    ASSERT_NE(phone_, nullptr);
  }
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32.
  uint32_t Elapsed(uint32_t start) { return RtkTickCount() - start; }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  std::unique_ptr<FakeModem> modem_;
  CRtkCellPhone* phone_ = nullptr;
};

// Initialisation gets "AT" in front unless it is empty or already begins so. Dialling also gets
// "DT" at the end in every row but "ATD" and "ATDT": "&D0" becomes "AT&D0", then "AT&D0DT". Auto
// answer falls back to "ATS0=1" for an empty text and for a bare "AT".
TEST(CellPhone, CompletionsOfTheSettingsCommands) {
  struct Case {
    const char16_t* given;
    const char16_t* init;
    const char16_t* dial;
    const char16_t* autoAnswer;
  } cases[] = {
      {u"", u"", u"ATDT", u"ATS0=1"},
      {u"&D0", u"AT&D0", u"AT&D0DT", u"AT&D0"},
      {u"ATD", u"ATD", u"ATD", u"ATD"},
      {u"ATDT", u"ATDT", u"ATDT", u"ATDT"},
      {u"AT", u"AT", u"ATDT", u"ATS0=1"},
      {u"AT&D0S0=1", u"AT&D0S0=1", u"AT&D0S0=1DT", u"AT&D0S0=1"},
      {u"at&f", u"ATat&f", u"ATat&fDT", u"ATat&f"},  // the prefix is compared in exact case
      {u"A", u"ATA", u"ATADT", u"ATA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.given).ToUtf8());
    EXPECT_EQ(CompleteInitCommand(c.given), CString(c.init));
    EXPECT_EQ(CompleteDialCommand(c.given), CString(c.dial));
    EXPECT_EQ(CompleteAutoAnswerCommand(c.given), CString(c.autoAnswer));
  }
}

TEST_F(CellPhoneTest, ConnectChecksTheModemAndKeepsTheCompletedCommands) {
  Connect(Settings(u"at&f", u"&D0", u"AT"));
  // The one reference belongs to the fixture, which releases it in TearDown.
  EXPECT_EQ(phone_->GetRefCount(), 1);
  EXPECT_EQ(phone_->initCommand, CString(u"ATat&f"));
  EXPECT_EQ(phone_->dialCommand, CString(u"AT&D0DT"));
  EXPECT_EQ(phone_->autoAnswerCommand, CString(u"ATS0=1"));
  EXPECT_TRUE(connection_->sendRoverPosition);
  EXPECT_EQ(connection_->GetBaudRate(), 9600);  // the memory connection keeps no rate
  // Escape, the initialisation (its result does not count), then "AT" in command mode.
  EXPECT_EQ(modem_->Received(), (std::vector<std::string>{"+++", "ATat&f", "AT"}));
  EXPECT_FALSE(connection_->IsOpen());  // the use ended with the operation
}

TEST_F(CellPhoneTest, ConnectFailsWithoutConnectionOrWhenTheModemStaysSilent) {
  EXPECT_EQ(ConnectToPhone(nullptr, Settings(u"", u"", u"")), nullptr);

  // Each command sent here begins with "AT", so this one script silences the modem altogether.
  modem_->Script("AT", {""});
  ClockDriver driver(clock_, 250);
  const uint32_t start = RtkTickCount();
  EXPECT_EQ(ConnectToPhone(connection_, Settings(u"", u"", u"")), nullptr);
  // Two guard times and two unanswered commands of 2 s each.
  EXPECT_GE(Elapsed(start), 2 * 3000u + 2 * 2000u);
  EXPECT_EQ(connection_->GetRefCount(), 1);  // the released phone let go of it

  connection_->failOpen = true;
  EXPECT_EQ(ConnectToPhone(connection_, Settings(u"", u"", u"")), nullptr);
}

TEST_F(CellPhoneTest, DialSendsTheDialCommandAndThePhoneNumber) {
  Connect(Settings(u"AT&F", u"&D0", u""));
  // The echo, the RING and the blank line come before the result; Dial has to read past all three
  // to reach CONNECT.
  modem_->Script("AT&D0DT", {"AT&D0DT5551234\r\nRING\r\n\r\nCONNECT 9600\r\n"});
  ClockDriver driver(clock_, 250);
  int status = -1;
  const uint32_t start = RtkTickCount();
  ASSERT_TRUE(phone_->Dial(nullptr, &status));
  // 2 * 3000 + 750 = 6750 ms at least; it is a lower bound because the clock may move on further
  // than a wait needs.
  EXPECT_GE(Elapsed(start), 2 * 3000u + 750u);  // the guard times and the pause after initialising
  EXPECT_EQ(status, kRtkCallConnected);
  int connected = 0;
  ASSERT_TRUE(phone_->GetPhoneStatus(&connected));
  EXPECT_EQ(connected, 1);
  const std::vector<std::string> dial = {"+++", "AT&F", "ATE0", "AT&D0DT5551234"};
  const std::vector<std::string> received = modem_->Received();
  // Guards the iterator arithmetic below, which would be undefined on a shorter list.
  ASSERT_GE(received.size(), dial.size());
  // Only the last four entries are compared, as Connect left its own before them. The match also
  // shows that GetPhoneStatus sent nothing to the modem.
  EXPECT_EQ(std::vector<std::string>(received.end() - 4, received.end()), dial);
}

// Words and digits are two forms of the same result: "BUSY" and "7" both give kRtkCallBusy. Only a
// connection makes Dial return true and sets `connected`.
TEST_F(CellPhoneTest, CallResultsByAnswer) {
  Connect(Settings(u"", u"ATD", u""));
  struct Case {
    const char* answers;
    bool ok;
    int status;
  } cases[] = {
      {"CONNECT 9600\r\n", true, kRtkCallConnected},
      {"CONNECT\r\n", true, kRtkCallConnected},
      {"2\r\n", true, kRtkCallConnected},
      {"RING\r\nCONNECT 19200\r\n", true, kRtkCallConnected},
      {"ATD5551234\r\nCONNECT\r\n", true, kRtkCallConnected},  // the echo is skipped
      {"NO CARRIER\r\n", false, kRtkCallNoCarrier},
      {"3\r\n", false, kRtkCallNoCarrier},
      {"BUSY\r\n", false, kRtkCallBusy},
      {"7\r\n", false, kRtkCallBusy},
      {"NO DIALTONE\r\n", false, kRtkCallNoDialTone},
      {"6\r\n", false, kRtkCallNoDialTone},
      {"NO ANSWER\r\n", false, kRtkCallNoAnswer},
      {"8\r\n", false, kRtkCallNoAnswer},
      {"ERROR\r\n", false, kRtkCallError},
      {"4\r\n", false, kRtkCallError},
      // A signal report holds a "2" but is no connection.
      {"+CSQ: 12,99\r\nNO CARRIER\r\n", false, kRtkCallNoCarrier},
      {"  BUSY  \r\n", false, kRtkCallBusy},  // answers are trimmed
  };
  ClockDriver driver(clock_, 250);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    // The row before may have left a call up; without this its `true` could be taken for the
    // result of the next one.
    phone_->connected = false;
    modem_->Script("ATD", {c.answers});
    // A value that is no expected status, so an unwritten status shows as a failure.
    int status = -1;
    EXPECT_EQ(phone_->Dial(nullptr, &status), c.ok);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(phone_->connected.load(), c.ok);
  }
}

TEST_F(CellPhoneTest, CallWithoutResultGivesNoAnswerAndHangsUp) {
  Connect(Settings(u"", u"ATDT", u""));
  modem_->Script("ATD", {""});
  ClockDriver driver(clock_, 1000);
  int status = -1;
  uint32_t dialled = 0;
  modem_->onCommand = [&](const std::string& command) {
    // The time is taken when the dial command arrives, which keeps the guard times and the
    // initialisation out of the 80 s measured below.
    if (command.rfind("ATD", 0) == 0) dialled = RtkTickCount();
  };
  EXPECT_FALSE(phone_->Dial(nullptr, &status));
  EXPECT_EQ(status, kRtkCallNoAnswer);
  EXPECT_GE(Elapsed(dialled), 80000u);
  const std::vector<std::string> received = modem_->Received();
  ASSERT_GE(received.size(), 2u);
  // Hanging up takes two steps: the escape back to command mode, then "ATH0".
  EXPECT_EQ(received[received.size() - 2], "+++");
  EXPECT_EQ(received.back(), "ATH0");
  EXPECT_FALSE(phone_->connected);
}

TEST_F(CellPhoneTest, CancelledCallIsHungUp) {
  Connect(Settings(u"", u"ATDT", u""));
  // Manual reset keeps the event signalled after the first call has seen it, which the second half
  // of the test relies on.
  marvek::Event cancel(marvek::EventReset::Manual);
  ClockDriver driver(clock_, 250);

  // Cancelled while waiting: hung up, status 7.
  modem_->Script("ATD", {""});
  modem_->onCommand = [&](const std::string& command) {
    // Signals the cancel from inside the write of the dial command, so it is set before any result
    // could be read.
    if (command.rfind("ATD", 0) == 0) cancel.Set();
  };
  int status = -1;
  EXPECT_FALSE(phone_->Dial(cancel.Handle(), &status));
  EXPECT_EQ(status, kRtkCallCancelled);
  EXPECT_EQ(modem_->Received().back(), "ATH0");

  // The connection came with the cancel already signalled: hung up as well.
  modem_->Script("ATD", {"CONNECT\r\n"});
  modem_->onCommand = nullptr;
  status = -1;
  // Call is given the whole command, number included, and here the modem does answer CONNECT; the
  // cancel still wins and the fresh connection is dropped.
  EXPECT_FALSE(phone_->Call(u"ATDT5551234", cancel.Handle(), &status));
  EXPECT_EQ(status, kRtkCallCancelled);
  EXPECT_FALSE(phone_->connected);
  EXPECT_EQ(modem_->Received().back(), "ATH0");
}

TEST_F(CellPhoneTest, DialFailsWithStatus2WhenTheModemCannotBeUsedOrInitialised) {
  Connect(Settings(u"", u"ATDT", u""));
  ClockDriver driver(clock_, 250);
  int status = -1;
  // As the only answer it is repeated, so sending "ATE0" a second time fails too and Dial stops
  // before the dial command.
  modem_->Script("ATE0", {"ERROR\r\n"});
  EXPECT_FALSE(phone_->Dial(nullptr, &status));
  EXPECT_EQ(status, kRtkCallModemFailed);

  connection_->failOpen = true;
  // Reset so that the status checked below can only come from the second Dial.
  status = -1;
  EXPECT_FALSE(phone_->Dial(nullptr, &status));
  EXPECT_EQ(status, kRtkCallModemFailed);
  EXPECT_FALSE(phone_->HangUp());
  EXPECT_FALSE(phone_->CheckModem());
}

TEST_F(CellPhoneTest, PlainCommandRetriesOnceAfterError) {
  Connect(Settings(u"", u"", u""));
  ClockDriver driver(clock_, 250);
  modem_->Script("AT+CGMI", {"ERROR\r\n", "OK\r\n"});
  EXPECT_TRUE(phone_->Command(u"AT+CGMI"));
  // "4" is the numeric form of ERROR. The two failures use up the two attempts, and the scripted
  // OK is never reached.
  modem_->Script("AT+CGMM", {"4\r\n", "ERROR\r\n", "OK\r\n"});
  EXPECT_FALSE(phone_->Command(u"AT+CGMM"));
  // Echo and unsolicited lines are skipped; numeric "0" is OK.
  modem_->Script("AT+CGSN", {"AT+CGSN\r\nRING\r\n0\r\n"});
  EXPECT_TRUE(phone_->Command(u"AT+CGSN"));
  const std::vector<std::string> received = modem_->Received();
  // Two sends for each command first answered with an error, one for the command whose echo and
  // RING were merely skipped.
  std::vector<std::string> tail(received.end() - 5, received.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"AT+CGMI", "AT+CGMI", "AT+CGMM", "AT+CGMM", "AT+CGSN"}));

  connection_->failWrites = true;
  EXPECT_FALSE(phone_->Command(u"AT"));
}

// Silence is handled differently from ERROR: the command fails once the 2000 ms are over, with no
// second attempt.
TEST_F(CellPhoneTest, SilentModemFailsACommandAfterTheAnswerTime) {
  Connect(Settings(u"", u"", u""));
  ClockDriver driver(clock_, 250);
  modem_->Script("AT+CSQ", {""});
  const uint32_t start = RtkTickCount();
  EXPECT_FALSE(phone_->Command(u"AT+CSQ"));
  EXPECT_GE(Elapsed(start), 2000u);
  EXPECT_EQ(modem_->Received().back(), "AT+CSQ");  // not sent again
}

TEST_F(CellPhoneTest, ModeChangesHangUpAndAutoAnswer) {
  Connect(Settings(u"ATZ", u"ATDT", u"&D0S0=1"));
  ClockDriver driver(clock_, 250);

  // The prefix "ATO" also matches the "ATO0" that is really sent.
  modem_->Script("ATO", {"CONNECT\r\n"});
  ASSERT_TRUE(phone_->OnlineMode());
  EXPECT_TRUE(phone_->connected);
  EXPECT_EQ(modem_->Received().back(), "ATO0");

  ASSERT_TRUE(phone_->CommandMode());
  EXPECT_EQ(modem_->Received().back(), "+++");
  EXPECT_TRUE(phone_->connected);  // the escape alone does not end the call
  // Finding the modem in command mode clears `connected`, which the escape before it had left set.
  ASSERT_TRUE(phone_->IsInCommandMode());
  EXPECT_FALSE(phone_->connected);

  // Set by hand because the check above cleared it; otherwise the clearing by HangUp would not
  // show.
  phone_->connected = true;
  modem_->Script("ATH0", {"ERROR\r\n"});
  EXPECT_FALSE(phone_->HangUp());
  EXPECT_FALSE(phone_->connected);  // cleared before "ATH0"

  // Saved so that only what AutoAnswer sends is compared: initialisation, echo off, then the
  // completed "&D0S0=1".
  const size_t before = modem_->Received().size();
  ASSERT_TRUE(phone_->AutoAnswer());
  const std::vector<std::string> received = modem_->Received();
  EXPECT_EQ(std::vector<std::string>(received.begin() + static_cast<long>(before), received.end()),
            (std::vector<std::string>{"ATZ", "ATE0", "AT&D0S0=1"}));

  connection_->failWrites = true;
  EXPECT_FALSE(phone_->CheckModem());  // "+++" could not be written
  EXPECT_TRUE(phone_->CommandMode());  // succeeds all the same
}

TEST_F(CellPhoneTest, SettingsAreStoredAsGivenAndReadBack) {
  Connect(Settings(u"", u"", u""));
  const RTK_PHONESETTINGS given = Settings(u"at&f", u"&D0", u"AT", u"+4912345");
  ASSERT_TRUE(phone_->SetPhoneSettings(given));
  // SetPhoneSettings stores the text untouched, whereas ConnectToPhone would have made this
  // "ATat&f".
  EXPECT_EQ(phone_->initCommand, CString(u"at&f"));  // no completion here
  EXPECT_EQ(phone_->dialCommand, CString(u"&D0"));
  RTK_PHONESETTINGS back;
  // Filled with a pattern so that a field GetPhoneSettings does not write stands out; the 0 in
  // `reserved` must come from the call.
  std::memset(&back, 0xAB, sizeof back);
  ASSERT_TRUE(phone_->GetPhoneSettings(&back));
  EXPECT_EQ(back.reserved, 0);
  // The 19200 in the given settings is not what comes back.
  EXPECT_EQ(back.baudRate, 9600);  // the connection's rate
  EXPECT_EQ(CString(back.phoneNumber), CString(u"+4912345"));
  EXPECT_EQ(CString(back.initCommand), CString(u"at&f"));
  EXPECT_EQ(CString(back.autoAnswerCommand), CString(u"AT"));
  EXPECT_EQ(CString(back.dialCommand), CString(u"&D0"));

  // A field without its terminating zero is read to its end and written back cut to fit.
  RTK_PHONESETTINGS full = given;
  // Overwrites the terminating zero too, leaving the size of the field as the only limit: 50
  // characters are read, and 49 plus a zero are written back.
  for (char16_t& c : full.phoneNumber) c = u'9';
  ASSERT_TRUE(phone_->SetPhoneSettings(full));
  EXPECT_EQ(phone_->phoneNumber.GetLength(), 50);
  ASSERT_TRUE(phone_->GetPhoneSettings(&back));
  EXPECT_EQ(CString(back.phoneNumber), CString(std::u16string(49, u'9')));
}

// Masking replaces everything after the "=" and ignores letter case, while a query such as
// "AT+CPIN?" has nothing to hide and is traced whole. Command completes its text too, hence the
// "ATat+cpin" in the trace.
TEST_F(CellPhoneTest, TraceShowsEveryCommandButNoSecretArgument) {
  struct Case {
    const char16_t* command;
    const char* traced;
    const char* secret;  // never in the trace (null: nothing to hide)
  } cases[] = {
      {u"AT+CPIN=1234", "AT+CPIN=****", "1234"},
      {u"at+cpin=\"98765\"", "ATat+cpin=****", "98765"},
      {u"AT+CPIN?", "AT+CPIN?", nullptr},
      {u"AT+CPIN2=\"4321\"", "AT+CPIN2=****", "4321"},
      {u"AT+CPWD=\"SC\",\"1111\",\"2222\"", "AT+CPWD=****", "2222"},
      {u"AT+CLCK=\"SC\",1,\"3333\"", "AT+CLCK=****", "3333"},
      {u"AT+CGAUTH=1,1,\"rover\",\"s3cret\"", "AT+CGAUTH=****", "s3cret"},
      {u"AT+CACM=\"5555\"", "AT+CACM=****", "5555"},
      {u"AT+CSIM=20,\"0020000108313233\"", "AT+CSIM=****", "0020000108313233"},
      // Commands chained on one line: each secret is masked up to its own end, a ";" inside
      // quotes included, and the commands after it stay readable.
      {u"AT&FE0+CGDCONT=1,\"IP\",\"apn\";+CGAUTH=1,2,\"u\",\"p;w6\";+CFUN=1",
       "AT&FE0+CGDCONT=1,\"IP\",\"apn\";+CGAUTH=****;+CFUN=1", "p;w6"},
      {u"AT+COPS=0;+cpwd=\"P2\",\"7777\",\"8888\"", "AT+COPS=0;+cpwd=****", "7777"},
      {u"AT+CLCC", "AT+CLCC", nullptr},
  };
  const std::string path = (marvek::testing::TempDir() / "trace.txt").string();
  ASSERT_TRUE(TraceOpen(CString(path)));
  Connect(Settings(u"", u"", u""));
  ClockDriver driver(clock_, 250);
  // None of these commands is scripted, so the modem answers OK to each and the calls succeed.
  for (const Case& c : cases) EXPECT_TRUE(phone_->Command(c.command)) << CString(c.command).ToUtf8();
  // The trace is closed before the file is read back.
  TraceClose();
  const std::string trace = marvek::testing::ReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.command).ToUtf8());
    EXPECT_NE(trace.find(std::string("Send Cell Phone:  ") + c.traced), std::string::npos);
    if (c.secret != nullptr) {
      // The search covers the whole trace, not just this command's line, so a row's secret must
      // not occur in the readable part of another row.
      EXPECT_EQ(trace.find(c.secret), std::string::npos);
    }
  }
  // The modem itself still got the PIN.
  EXPECT_NE(connection_->Written().find("AT+CPIN=1234\r\n"), std::string::npos);
}

}  // namespace
