#include "libs/roverlink/NtripConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/SettingsText.h"
#include "libs/roverlink/TraceLog.h"
#include "libs/roverlink/tests/NtripTestSupport.h"
#include "libs/roverlink/tests/QuiescentClock.h"
#include "platform/testing/TestSupport.h"

namespace {

const char kTable[] =
    "SOURCETABLE 200 OK\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "CAS;caster.example;2101;Example;none;0;DEU;50.0;8.0;http://x\r\n"
    "STR;Alpha;Alpha Town;RTCM 3.1;1004(1);2;GPS;NET;DEU;50.1;8.6;1;1;sNTRIP;none;B;N;2400;\r\n"
    "NET;Net;Example;B;N;http://x;none;x;none\r\n"
    "STR;Bravo;Bravo Hill;CMR+;;2;GPS;NET;DEU;50.2;8.7;0;0;sNTRIP;none;D;Y;9600\r\n"
    "STR;Short;Few fields;rtcm 2.x\r\n"
    "ENDSOURCETABLE\r\n";

CasterReply TableReply() { return {kTable, true}; }

// The first request gets the source table, the later ones `answer`.
ScriptedCaster::Script TableThen(CasterReply answer) {
  return [answer](int index, const std::string&) { return index == 0 ? TableReply() : answer; };
}

std::u16string Text(const char16_t* field) { return std::u16string(field); }

class NtripConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { connection_->AddRef(); }
  void TearDown() override { connection_->Release(); }

  void Configure(int port, const char16_t* stream, const char16_t* user = u"", const char16_t* password = u"") {
    RTK_NTRIPSETTINGS s{};
    CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
    s.port = port;
    CopyToTextField(s.user, 50, CString(user));
    CopyToTextField(s.password, 50, CString(password));
    CopyToTextField(s.stream, 100, CString(stream));
    ASSERT_TRUE(connection_->SetSettings(&s));
  }

  // The caster is a real peer on a socket: waits for it are bounded in real time, since the
  // driven test clock may run far ahead of the caster's thread on a loaded machine.
  template <class Done>
  static bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::string ReadAll(int atLeast) {
    std::string bytes;
    WaitFor([&] {
      uint8_t buffer[256];
      int count = 0;
      if (connection_->Read(buffer, sizeof buffer, &count))
        bytes.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
      return static_cast<int>(bytes.size()) >= atLeast || connection_->StreamLost();
    });
    return bytes;
  }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  QuiescentClockDriver driver_{clock_, 50, 1};
  CRtkNtripConnection* connection_ = new CRtkNtripConnection();
};

TEST(NtripFormatTest, FormatTextsMapToCodesAndCorrectionFormats) {
  struct Case {
    const char16_t* text;
    int code;
    int corrections;
  } cases[] = {
      {u"RTCM 2.0", 1, kRtkRtcm20},  {u"RTCM 2.1", 2, kRtkRtcm21},   {u"RTCM 2.2", 3, kRtkRtcm22},
      {u"RTCM 2.3", 4, kRtkRtcm23},  {u"RTCM 2.x", 4, kRtkRtcm23},   {u"rtcm 2.X", 4, kRtkRtcm23},
      {u"RTCM 3.0", 5, kRtkRtcm30},  {u"RTCM 3.1", 5, kRtkRtcm30},   {u"RTCM 3", 5, kRtkRtcm30},
      {u"RTCM", 5, kRtkRtcm30},      {u"rtcm 3", 0, 0},              {u"RTCM 3.2", 0, 0},
      {u"CMR", 6, kRtkCmr},          {u"CMR+", 7, kRtkCmrPlus},      {u"cmr", 0, 0},
      {u"RTCM ADV", 8, 0},           {u"RTCM SAPOS", 9, 0},          {u"RAW", 10, 0},
      {u"RTCA", 11, 0},              {u"Pellum", 12, kRtkPellum},    {u"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NtripFormatCode(CString(c.text)), c.code) << CString(c.text);
    EXPECT_EQ(NtripFormatCorrections(NtripFormatCode(CString(c.text))), c.corrections) << CString(c.text);
  }
}

TEST(NtripStreamLineTest, LinesParseIntoStreamRecords) {
  struct Case {
    const char16_t* line;
    bool parses;
    const char16_t* mount;
    const char16_t* identifier;
    int format, fee, solution, nmea;
    char16_t auth;
  } cases[] = {
      {u"STR;Alpha;Alpha Town;RTCM 3.1;1004;2;GPS;NET;DEU;50;8;1;1;sNTRIP;none;B;Y;2400", true, u"Alpha",
       u"Alpha Town", kRtkRtcm30, 1, 1, 1, u'B'},
      {u"STR;B;Id;CMR;x;2;GPS;N;D;1;2;0;7;g;c;N;No", true, u"B", u"Id", kRtkCmr, 0, 1, 0, u'N'},
      // Fewer than 17 fields: the missing flags stay clear.
      {u"STR;Short;Few;RTCM 2.x", true, u"Short", u"Few", kRtkRtcm23, 0, 0, 0, 0},
      {u"STR;;;;;;;;;;;;;;;;", true, u"", u"", 0, 0, 0, 0, 0},
      {u"CAS;caster;2101", false, u"", u"", 0, 0, 0, 0, 0},
      {u"STRX;A;B", false, u"", u"", 0, 0, 0, 0, 0},
      {u"", false, u"", u"", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RTK_STREAMINFO info{};
    ASSERT_EQ(ParseNtripStreamLine(CString(c.line), &info), c.parses) << CString(c.line);
    if (!c.parses) continue;
    EXPECT_EQ(Text(info.mountPoint), c.mount);
    EXPECT_EQ(Text(info.identifier), c.identifier);
    EXPECT_EQ(info.format, c.format) << CString(c.line);
    EXPECT_EQ(info.fee, c.fee) << CString(c.line);
    EXPECT_EQ(info.networkSolution, c.solution) << CString(c.line);
    EXPECT_EQ(info.nmea, c.nmea) << CString(c.line);
    EXPECT_EQ(info.authentication, c.auth) << CString(c.line);
  }
}

TEST(NtripStreamLineTest, LongTextsAreCutToTheirFields) {
  const CString mount(u'M', 150), identifier(u'I', 250);
  RTK_STREAMINFO info{};
  ASSERT_TRUE(ParseNtripStreamLine(CString(u"STR;") + mount + u";" + identifier + u";RTCM", &info));
  EXPECT_EQ(Text(info.mountPoint), std::u16string(99, u'M'));
  EXPECT_EQ(Text(info.identifier), std::u16string(199, u'I'));
}

TEST_F(NtripConnectionTest, AnswerLinesDropCrBytesAndAreCutAtTheLineBuffer) {
  ScriptedCaster caster([](int, const std::string&) {
    return CasterReply{"a\rb\r\n" + std::string(3000, 'x') + "\r\n\xB0\x80\n", false};
  });
  CSocketChannel channel;
  ASSERT_TRUE(channel.ConnectTcp(CString(u"127.0.0.1"), caster.Port()));
  ASSERT_TRUE(channel.Write(reinterpret_cast<const uint8_t*>("\r\n\r\n"), 4));
  CString line;
  ASSERT_TRUE(channel.ReadLine(&line, CRtkNtripConnection::kAnswerTimeoutMs));
  EXPECT_EQ(line, CString(u"ab"));
  ASSERT_TRUE(channel.ReadLine(&line, CRtkNtripConnection::kAnswerTimeoutMs));
  EXPECT_EQ(line, CString(std::u16string(CRtkNtripConnection::kLineCapacity, u'x')));
  ASSERT_TRUE(channel.ReadLine(&line, CRtkNtripConnection::kAnswerTimeoutMs));
  EXPECT_EQ(line, CString(u"\u00B0\u0080"));  // every byte is the character of its value
}

TEST_F(NtripConnectionTest, SourceTableIsFetchedOnceAndListed) {
  ScriptedCaster caster([](int, const std::string&) { return TableReply(); });
  Configure(caster.Port(), u"");
  Configure(caster.Port(), u"Alpha");  // back to NTRIP mode through a stream name
  std::vector<CString> names;
  ASSERT_TRUE(connection_->GetStreamList(&names));
  EXPECT_EQ(names, (std::vector<CString>{CString(u"Alpha"), CString(u"Bravo"), CString(u"Short")}));
  ASSERT_EQ(caster.Requests().size(), 1u);
  EXPECT_EQ(caster.Requests()[0],
            "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: NTRIP Marvek/1.20\r\nAccept: */*\r\n"
            "Connection: Keep-Alive\r\n\r\n");

  int count = 0;
  ASSERT_TRUE(connection_->GetStreamCount(&count));
  EXPECT_EQ(count, 3);
  CString name;
  ASSERT_TRUE(connection_->GetStreamName(2, &name));
  EXPECT_EQ(name, CString(u"Short"));
  EXPECT_FALSE(connection_->GetStreamName(3, &name));
  EXPECT_FALSE(connection_->GetStreamName(-1, &name));
  RTK_STREAMINFO info{};
  ASSERT_TRUE(connection_->GetStreamInfo(CString(u"bRAVO"), &info));
  EXPECT_EQ(Text(info.mountPoint), u"Bravo");
  EXPECT_EQ(info.format, kRtkCmrPlus);
  EXPECT_EQ(info.fee, 1);
  EXPECT_EQ(info.authentication, u'D');
  EXPECT_FALSE(connection_->GetStreamInfo(CString(u"Charlie"), &info));
  ASSERT_TRUE(connection_->GetStreamList(&names));
  EXPECT_EQ(caster.Connections(), 1);  // kept, not fetched again
}

TEST_F(NtripConnectionTest, AnHttp11SourceTableAnswerIsReadToo) {
  ScriptedCaster caster([](int, const std::string&) {
    return CasterReply{"HTTP/1.1 200 OK\r\n\r\nSTR;Only;x;RTCM 3\r\nENDSOURCETABLE\r\n", true};
  });
  Configure(caster.Port(), u"Only");
  std::vector<CString> names;
  ASSERT_TRUE(connection_->GetStreamList(&names));
  EXPECT_EQ(names, std::vector<CString>{CString(u"Only")});
}

TEST_F(NtripConnectionTest, TableThatCannotBeFetchedFailsTheList) {
  struct Case {
    const char* name;
    CasterReply reply;
  } cases[] = {
      {"not a table", {"HTTP/1.0 404 Not Found\r\n\r\n", true}},
      {"no end line", {"SOURCETABLE 200 OK\r\n\r\nSTR;A;x;RTCM\r\n", true}},
      {"no answer", {"", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCaster caster([&](int, const std::string&) { return c.reply; });
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    RTK_NTRIPSETTINGS s{};
    CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
    s.port = caster.Port();
    CopyToTextField(s.stream, 100, CString(u"A"));
    connection->SetSettings(&s);
    std::vector<CString> names;
    EXPECT_FALSE(connection->GetStreamList(&names));
    EXPECT_FALSE(connection->Open());
    EXPECT_EQ(connection->lastError, kRtkConnNtripFailed);
    connection->Release();
  }
}

TEST_F(NtripConnectionTest, StreamRequestCarriesBasicAuthorisation) {
  ScriptedCaster caster(TableThen({"ICY 200 OK\r\n", false}));
  Configure(caster.Port(), u"alpha", u"Aladdin", u"open sesame");
  ASSERT_TRUE(connection_->Open());
  ASSERT_EQ(caster.Requests().size(), 2u);
  EXPECT_EQ(caster.Requests()[1],
            "GET /Alpha HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: NTRIP Marvek/1.20\r\nAccept: */*\r\n"
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nConnection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(connection_->FormatCode(), 5);
  EXPECT_TRUE(connection_->sendRoverPosition);  // Alpha wants the rover position
  EXPECT_TRUE(connection_->Close());
}

TEST_F(NtripConnectionTest, EmptyUserSendsNoAuthorisation) {
  ScriptedCaster caster(TableThen({"ICY 200 OK\r\n", false}));
  Configure(caster.Port(), u"Bravo", u"", u"secret");
  ASSERT_TRUE(connection_->Open());
  ASSERT_EQ(caster.Requests().size(), 2u);
  EXPECT_EQ(caster.Requests()[1].find("Authorization"), std::string::npos);
  EXPECT_FALSE(connection_->sendRoverPosition);
  connection_->Close();
}

TEST_F(NtripConnectionTest, CasterAnswersDecideTheOpen) {
  struct Case {
    const char* name;
    CasterReply answer;
    bool opens;
    int error;
    const char* firstBytes;  // what the first reads return after a successful open
  } cases[] = {
      {"ICY with data", {"ICY 200 OK\r\n\xD3\x01\x13rest", false}, true, 0, "\xD3\x01\x13rest"},
      {"headers ended by an empty line", {"Server: caster\r\nX: y\r\n\r\nbytes", false}, true, 0, "bytes"},
      {"401", {"HTTP/1.0 401 Unauthorized\r\n\r\n", true}, false, kRtkConnUnauthorised, ""},
      {"404", {"HTTP/1.0 404 Not Found\r\n\r\n", true}, false, kRtkConnNtripFailed, ""},
      {"source table", {kTable, true}, false, kRtkConnNoSuchStream, ""},
      {"HTTP/1.1 200", {"HTTP/1.1 200 OK\r\n\r\n", true}, false, kRtkConnNoSuchStream, ""},
      {"no answer", {"", false}, false, kRtkConnNtripFailed, ""},
      {"closed in the middle of a line", {"ICY 2", true}, false, kRtkConnNtripFailed, ""},
      {"closed in the middle of the header", {"Server: x\r\nX:", true}, false, kRtkConnNtripFailed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCaster caster(TableThen(c.answer));
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    std::swap(connection, connection_);
    Configure(caster.Port(), u"Alpha", u"u", u"p");
    const uint64_t before = clock_.MonotonicMs();
    EXPECT_EQ(connection_->Open(), c.opens);
    if (c.opens) {
      EXPECT_EQ(ReadAll(static_cast<int>(std::string(c.firstBytes).size())), c.firstBytes);
      EXPECT_TRUE(connection_->Close());
    } else {
      EXPECT_EQ(connection_->lastError, c.error);
      EXPECT_EQ(connection_->NotAuthorised(), c.error == kRtkConnUnauthorised);
      EXPECT_EQ(connection_->StreamNotFound(), c.error == kRtkConnNoSuchStream);
    }
    if (std::string(c.name).rfind("closed", 0) == 0 || std::string(c.name) == "no answer") {
      EXPECT_GE(clock_.MonotonicMs() - before, CRtkNtripConnection::kAnswerTimeoutMs);
    }
    std::swap(connection, connection_);
    connection->Release();
  }
}

TEST_F(NtripConnectionTest, OpenFailsBeforeAskingForTheStream) {
  ScriptedCaster caster([](int, const std::string&) { return TableReply(); });
  Configure(caster.Port(), u"Charlie");
  EXPECT_FALSE(connection_->Open());
  EXPECT_EQ(connection_->lastError, kRtkConnNoSuchStream);
  EXPECT_EQ(caster.Requests().size(), 1u);  // only the source table was asked for

  auto* empty = new CRtkNtripConnection();
  empty->AddRef();
  EXPECT_FALSE(empty->Open());
  EXPECT_EQ(empty->lastError, kRtkConnNtripFailed);
  empty->Release();
}

TEST_F(NtripConnectionTest, EmptyStreamNameMakesAPlainTcpStream) {
  ScriptedCaster caster([](int, const std::string&) { return CasterReply{"", false}; });
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
  s.port = caster.Port();
  ASSERT_TRUE(connection_->SetSettings(&s));
  ASSERT_TRUE(connection_->Open());
  EXPECT_FALSE(connection_->NtripMode());
  EXPECT_TRUE(connection_->sendRoverPosition);
  RTK_STREAMINFO info{};
  ASSERT_TRUE(connection_->GetStreamInfo(CString(), &info));
  EXPECT_EQ(Text(info.mountPoint), u"");
  EXPECT_EQ(info.networkSolution, 1);
  EXPECT_EQ(info.nmea, 0);
  EXPECT_EQ(info.authentication, u'N');
  std::vector<CString> names;
  EXPECT_FALSE(connection_->GetStreamList(&names));
  ASSERT_TRUE(connection_->WriteText(CString(u"$GPGGA,1\r\n\r\n"), false));
  WaitFor([&] { return !caster.Requests().empty(); });
  EXPECT_EQ(caster.Requests(), std::vector<std::string>{"$GPGGA,1\r\n\r\n"});  // no request went first
  EXPECT_TRUE(connection_->Close());
  EXPECT_TRUE(connection_->NtripMode());
}

TEST_F(NtripConnectionTest, UnreachableCasterGivesErrorSixForAPlainStream) {
  int port = 0;
  { ScriptedCaster gone([](int, const std::string&) { return CasterReply{}; }); port = gone.Port(); }
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
  s.port = port;
  ASSERT_TRUE(connection_->SetSettings(&s));
  EXPECT_FALSE(connection_->Open());
  EXPECT_EQ(connection_->lastError, kRtkConnCasterUnreachable);
  EXPECT_TRUE(connection_->CasterUnreachable());
}

TEST_F(NtripConnectionTest, SettingsTextRoundTripsAndRequiresServerAndPort) {
  struct Case {
    const char16_t* text;
    bool accepted;
  } cases[] = {
      {u"Type=1;Server=caster.example;Port=2101;User=u;Pwd=p;Stream=MNT", true},
      {u"Type=1;Server=caster.example;Port=2101", true},
      {u"Type=1;Port=2101", false},
      {u"Type=1;Server=caster.example;Port=0", false},
      {u"Type=1;Server=caster.example", false},
  };
  for (const Case& c : cases) {
    CRtkConnection* created = CreateConnection(nullptr, CString(c.text));
    EXPECT_EQ(created != nullptr, c.accepted) << CString(c.text);
    if (created == nullptr) continue;
    EXPECT_EQ(created->GetKind(), kRtkNtrip);
    EXPECT_TRUE(created->IsKind(kRtkAnyKind));
    CRtkConnection* again = CreateConnection(nullptr, created->GetSettings());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSettings(), created->GetSettings());
    again->Release();
    created->Release();
  }
  ASSERT_TRUE(connection_->ApplySettings(CString(u"Server=h;Port=2101;User=u;Pwd=p;Stream=S")));
  EXPECT_EQ(connection_->GetSettings(), CString(u"Type=1;Server=h;Port=2101;User=u;Pwd=p;Stream=S"));
  RTK_NTRIPSETTINGS record{};
  ASSERT_TRUE(connection_->GetSettingsRecord(&record));
  EXPECT_EQ(Text(record.server), u"h");
  EXPECT_EQ(record.port, 2101);
  EXPECT_EQ(Text(record.password), u"p");
  EXPECT_EQ(Text(record.stream), u"S");
}

TEST_F(NtripConnectionTest, AnotherCasterDropsTheKeptTableAndTheStreamWaitsForTheClose) {
  ScriptedCaster first([](int, const std::string&) { return TableReply(); });
  ScriptedCaster second([](int index, const std::string&) {
    return index == 0 ? CasterReply{"SOURCETABLE 200 OK\r\n\r\nSTR;Other;x;RTCM 3\r\nENDSOURCETABLE\r\n", true}
                      : CasterReply{"ICY 200 OK\r\n", false};
  });
  Configure(first.Port(), u"Alpha");
  std::vector<CString> names;
  ASSERT_TRUE(connection_->GetStreamList(&names));
  ASSERT_EQ(names.size(), 3u);
  Configure(second.Port(), u"Other");
  ASSERT_TRUE(connection_->GetStreamList(&names));
  EXPECT_EQ(names, std::vector<CString>{CString(u"Other")});
  ASSERT_TRUE(connection_->Open());
  // While streaming, a new stream name is not taken.
  Configure(second.Port(), u"Else");
  RTK_NTRIPSETTINGS record{};
  connection_->GetSettingsRecord(&record);
  EXPECT_EQ(Text(record.stream), u"Other");
  connection_->Close();
}

TEST_F(NtripConnectionTest, TraceHoldsNeitherPasswordNorItsBase64) {
  const std::string path = (marvek::testing::TempDir() / "ntrip-trace.txt").string();
  ASSERT_TRUE(TraceOpen(CString(path)));
  ScriptedCaster caster(TableThen({"ICY 200 OK\r\n", false}));
  Configure(caster.Port(), u"Alpha", u"Aladdin", u"open sesame");
  ASSERT_TRUE(connection_->Open());
  connection_->Close();
  TraceClose();
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string trace = content.str();
  EXPECT_NE(trace.find("Alpha"), std::string::npos);  // the trace was written
  EXPECT_EQ(trace.find("open sesame"), std::string::npos);
  EXPECT_EQ(trace.find("QWxhZGRpbjpvcGVuIHNlc2FtZQ"), std::string::npos);
  EXPECT_EQ(trace.find("Authorization"), std::string::npos);
}

// What a caster sends for a source table of `lines` stream lines of `width` bytes each.
std::string TableOf(int lines, size_t width) {
  std::string line = "STR;M;x;RTCM 3;";
  line.resize(width - 2, 'x');
  line += "\r\n";
  std::string table = "SOURCETABLE 200 OK\r\n\r\n";
  table.reserve(table.size() + line.size() * static_cast<size_t>(lines) + 32);
  for (int i = 0; i < lines; ++i) table += line;
  return table + "ENDSOURCETABLE\r\n";
}

TEST_F(NtripConnectionTest, SourceTableBeyondItsBoundsFailsTheListAndIsNotKept) {
  struct Case {
    const char* name;
    std::string table;
  } cases[] = {
      {"too many lines", TableOf(CRtkNtripConnection::kMaxTableLines + 1, 20)},
      {"too many bytes", TableOf(CRtkNtripConnection::kMaxTableBytes / 2000 + 1, 2000)},
      {"a line without end", "SOURCETABLE 200 OK\r\n\r\nSTR;" + std::string(CRtkNtripConnection::kMaxTableBytes + 4096, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCaster caster([&](int, const std::string&) { return CasterReply{c.table, true}; });
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    std::swap(connection, connection_);
    Configure(caster.Port(), u"M");
    const uint64_t before = clock_.MonotonicMs();
    int count = -1;
    EXPECT_FALSE(connection_->GetStreamCount(&count));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(connection_->lastError, kRtkConnAnswerTooLong);
    EXPECT_FALSE(connection_->HasSourceTable());
    EXPECT_LT(clock_.MonotonicMs() - before, CRtkNtripConnection::kExchangeTimeoutMs);  // stopped by the size
    EXPECT_FALSE(connection_->Open());
    EXPECT_EQ(connection_->lastError, kRtkConnAnswerTooLong);
    EXPECT_TRUE(connection_->AnswerTooLong());
    std::swap(connection, connection_);
    connection->Release();
  }
  // The bound is far above a real caster's table.
  ScriptedCaster caster([](int, const std::string&) { return CasterReply{TableOf(5000, 200), true}; });
  Configure(caster.Port(), u"M");
  int count = 0;
  ASSERT_TRUE(connection_->GetStreamCount(&count));
  EXPECT_EQ(count, 5000);
}

TEST_F(NtripConnectionTest, AnswersEndAtTheirBoundsAndTheExchangeDeadline) {
  // A line every 5 s: well inside the 10 s a line may take, so only the exchange's deadline ends
  // the answer, even when a loaded machine is slow to run the caster after each step of the clock.
  const std::vector<std::string> slowLines(20, "STR;Slow;x;RTCM 3\r\n");
  const std::vector<std::string> slowHeader(20, "Server: caster\r\n");
  std::string longHeader;  // its first line is neither a status line nor "ICY": a header
  for (int i = 0; i <= CRtkNtripConnection::kMaxHeaderLines; ++i) longHeader += "X-Filler: " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    CasterReply answer;       // to the stream request
    bool fromTheTableFetch;   // the table itself comes slowly
    bool byTime;
  } cases[] = {
      {"table one line every 5 s", {}, true, true},
      {"header one line every 5 s", {"Server: caster\r\n", false, slowHeader, 5000}, false, true},
      {"header of too many lines", {longHeader + "\r\nbytes", false}, false, false},
      {"header line without end", {"Server: " + std::string(CRtkNtripConnection::kMaxHeaderBytes, 'x'), false}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCaster caster([&](int index, const std::string&) {
      if (index == 0 && c.fromTheTableFetch) return CasterReply{"SOURCETABLE 200 OK\r\n\r\n", true, slowLines, 5000};
      return index == 0 ? TableReply() : c.answer;
    });
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    std::swap(connection, connection_);
    Configure(caster.Port(), u"Alpha");
    const uint64_t before = clock_.MonotonicMs();
    EXPECT_FALSE(connection_->Open());
    const uint64_t spent = clock_.MonotonicMs() - before;
    EXPECT_EQ(connection_->lastError, kRtkConnAnswerTooLong);
    if (c.byTime) {
      EXPECT_GE(spent, CRtkNtripConnection::kExchangeTimeoutMs);
      EXPECT_LT(spent, CRtkNtripConnection::kExchangeTimeoutMs + CRtkNtripConnection::kAnswerTimeoutMs);
    }
    EXPECT_EQ(connection_->HasSourceTable(), !c.fromTheTableFetch);
    std::swap(connection, connection_);
    connection->Release();
  }
}

TEST_F(NtripConnectionTest, ADroppedStreamIsAskedForAgainWithItsWholeRequest) {
  const std::string request =
      "GET /Alpha HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: NTRIP Marvek/1.20\r\nAccept: */*\r\n"
      "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nConnection: Keep-Alive\r\n\r\n";
  struct Case {
    const char* name;
    bool bySending;     // the drop is found by sending the rover position, else by reading
    CasterReply again;  // the answer to the stream request after the drop
    int error;          // 0: the stream goes on
  } cases[] = {
      {"found sending", true, {"ICY 200 OK\r\nsecond", false}, 0},
      {"found reading", false, {"ICY 200 OK\r\nsecond", false}, 0},
      {"refused when asked again", true, {"HTTP/1.0 401 Unauthorized\r\n\r\n", true}, kRtkConnUnauthorised},
      {"gone from the table when asked again", false, {kTable, true}, kRtkConnNoSuchStream},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whatever is not a stream request is answered as casters do, with an HTTP error page.
    ScriptedCaster caster([&](int index, const std::string& text) {
      if (index == 0) return TableReply();
      if (text.rfind("GET /Alpha ", 0) != 0) return CasterReply{"HTTP/1.0 400 Bad Request\r\n\r\n<html>400</html>", true};
      return index == 1 ? CasterReply{"ICY 200 OK\r\nfirst", true} : c.again;  // the first stream drops at once
    });
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    std::swap(connection, connection_);
    Configure(caster.Port(), u"Alpha", u"Aladdin", u"open sesame");
    ASSERT_TRUE(connection_->Open());
    EXPECT_EQ(ReadAll(5), "first");
    if (c.bySending) {
      // The first sends after the drop may still be taken; one of the next fails.
      for (int i = 0; i < 200 && caster.Requests().size() < 3; ++i) connection_->WriteText(CString(u"$GPGGA,1"), true);
    }
    EXPECT_EQ(ReadAll(c.error == 0 ? 6 : 1), c.error == 0 ? "second" : "");
    ASSERT_GE(caster.Requests().size(), 3u);
    EXPECT_EQ(caster.Requests()[2], request);
    if (c.error == 0) {
      ASSERT_TRUE(connection_->WriteText(CString(u"$GPGGA,2"), true));
      WaitFor([&] { return caster.Received().find("$GPGGA,2\r\n") != std::string::npos; });
      EXPECT_NE(caster.Received().find("$GPGGA,2\r\n"), std::string::npos);
    } else {
      EXPECT_TRUE(connection_->StreamLost());
      EXPECT_EQ(connection_->lastError, c.error);
      EXPECT_FALSE(connection_->WriteText(CString(u"$GPGGA,2"), true));
      EXPECT_EQ(caster.Requests().size(), 3u);  // asked once: the caster answered
    }
    EXPECT_TRUE(connection_->Close());
    std::swap(connection, connection_);
    connection->Release();
  }
}

// The caster drops the stream and then refuses connections: asking again goes on (its tries
// take minutes), but the rover position's write waits for it no longer than the stream's
// time-out and fails, each time; reads go on returning nothing; closing ends the asking.
TEST_F(NtripConnectionTest, AWriteWaitsNoLongerThanTheStreamTimeOutWhileTheCasterRefuses) {
  ScriptedCaster caster([&](int index, const std::string&) {
    return index == 0 ? TableReply() : CasterReply{"ICY 200 OK\r\nfirst", true};  // the stream drops at once
  });
  Configure(caster.Port(), u"Alpha");
  ASSERT_TRUE(connection_->Open());
  EXPECT_EQ(ReadAll(5), "first");
  caster.Refuse();
  int failed = 0;
  for (int i = 0; i < 50 && failed < 2; ++i) {
    const uint32_t start = RtkTickCount();
    const bool written = connection_->WriteText(CString(u"$GPGGA,1"), true);
    EXPECT_LE(RtkTickCount() - start, CRtkNtripConnection::kAnswerTimeoutMs + 500) << i;
    if (!written) {
      ++failed;
      EXPECT_EQ(connection_->lastError, kRtkConnCasterUnreachable);
    }
  }
  EXPECT_EQ(failed, 2);
  EXPECT_FALSE(connection_->StreamLost());  // still asking
  uint8_t buffer[16];
  int count = -1;
  EXPECT_TRUE(connection_->Read(buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0);
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_TRUE(connection_->Close());
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(10));
}

TEST_F(NtripConnectionTest, CredentialsBasicAuthorisationCannotCarryAreRefused) {
  struct Case {
    const char16_t* user;
    const char16_t* password;
    const char* authorization;  // null: refused before any request
  } cases[] = {
      {u"J\u00fcrgen", u"p\u00e4ssw\u00f6rd", "Authorization: Basic SvxyZ2VuOnDkc3N39nJk\r\n"},  // one byte each
      {u"\u0160imon", u"pw", nullptr},      // above U+00FF
      {u"user", u"pass\u20ac", nullptr},
      {u"us:er", u"pw", nullptr},            // the user name would end at the colon
      {u"", u"\u20ac", ""},                  // no user name: nothing is sent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.user).ToUtf8());
    ScriptedCaster caster(TableThen({"ICY 200 OK\r\n", false}));
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    std::swap(connection, connection_);
    Configure(caster.Port(), u"Alpha", c.user, c.password);
    EXPECT_EQ(NtripCredentialsSendable(CString(c.user), CString(c.password)), c.authorization != nullptr);
    EXPECT_EQ(connection_->Open(), c.authorization != nullptr);
    if (c.authorization == nullptr) {
      EXPECT_EQ(connection_->lastError, kRtkConnCredentialsUnsendable);
      EXPECT_EQ(caster.Connections(), 0);
    } else {
      ASSERT_EQ(caster.Requests().size(), 2u);
      const std::string sent = caster.Requests()[1];
      const bool sendsNone = *c.authorization == 0;
      EXPECT_EQ(sent.find(sendsNone ? "Authorization" : c.authorization) != std::string::npos, !sendsNone);
      connection_->Close();
    }
    std::swap(connection, connection_);
    connection->Release();
  }
}

// A mount point goes into the request line as it stands: one with a line end would write
// request lines of its own, one with a blank a request line the caster cannot read.
TEST_F(NtripConnectionTest, MountPointsTheRequestLineCannotCarryAreRefused) {
  struct Case {
    const char16_t* stream;
    bool sendable;
  } cases[] = {
      {u"Alpha\r\nX-Injected: 1", false},
      {u"Alpha\n", false},
      {u"Al pha", false},
      {u"Alpha\t", false},
      {u"Alpha\x7f", false},
      {u"Alpha", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.stream).ToUtf8());
    ScriptedCaster caster(TableThen({"ICY 200 OK\r\n", false}));
    auto* connection = new CRtkNtripConnection();
    connection->AddRef();
    std::swap(connection, connection_);
    // Through the settings text too: values there may hold line ends.
    CString settings;
    AppendSetting(settings, u"Server", u"127.0.0.1");
    AppendSettingUInt(settings, u"Port", static_cast<uint32_t>(caster.Port()));
    AppendSetting(settings, u"Stream", c.stream);
    ASSERT_TRUE(connection_->ApplySettings(settings));
    EXPECT_EQ(NtripMountPointSendable(CString(c.stream)), c.sendable);
    EXPECT_EQ(connection_->Open(), c.sendable);
    if (!c.sendable) {
      EXPECT_EQ(connection_->lastError, kRtkConnMountPointUnsendable);
      EXPECT_EQ(caster.Connections(), 0);
    } else {
      ASSERT_EQ(caster.Requests().size(), 2u);
      EXPECT_EQ(caster.Requests()[1].rfind("GET /Alpha HTTP/1.1\r\nHost: ", 0), 0u);
      connection_->Close();
    }
    std::swap(connection, connection_);
    connection->Release();
  }
}

TEST_F(NtripConnectionTest, SemicolonsInUserPasswordAndStreamSurviveTheSettingsText) {
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"caster.example"));
  s.port = 2101;
  CopyToTextField(s.user, 50, CString(u"us;er"));
  CopyToTextField(s.password, 50, CString(u";Stream=evil;;"));
  CopyToTextField(s.stream, 100, CString(u"MNT;1"));
  ASSERT_TRUE(connection_->SetSettings(&s));
  CRtkConnection* again = CreateConnection(nullptr, connection_->GetSettings());
  ASSERT_NE(again, nullptr);
  RTK_NTRIPSETTINGS back{};
  ASSERT_TRUE(static_cast<CRtkNtripConnection*>(again)->GetSettingsRecord(&back));
  again->Release();
  EXPECT_EQ(Text(back.server), u"caster.example");
  EXPECT_EQ(back.port, 2101);
  EXPECT_EQ(Text(back.user), u"us;er");
  EXPECT_EQ(Text(back.password), u";Stream=evil;;");
  EXPECT_EQ(Text(back.stream), u"MNT;1");
}

TEST_F(NtripConnectionTest, NtripDeviceHoldsTheConnectionAndOpensItOnUse) {
  EXPECT_EQ(ConnectToNtripServer(nullptr), nullptr);
  ScriptedCaster caster(TableThen({"ICY 200 OK\r\n", false}));
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
  s.port = caster.Port();
  CopyToTextField(s.stream, 100, CString(u"Bravo"));
  CRtkNtripDevice* device = ConnectToNtripServer(&s);
  ASSERT_NE(device, nullptr);
  auto* connection = dynamic_cast<CRtkNtripConnection*>(device->GetConnection());
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->GetOwner(), device);
  RTK_NTRIPSETTINGS back{};
  connection->GetSettingsRecord(&back);
  EXPECT_EQ(Text(back.stream), u"Bravo");
  ASSERT_TRUE(device->Use());
  EXPECT_TRUE(connection->IsOpen());
  EXPECT_TRUE(device->UnUse());
  EXPECT_FALSE(connection->IsOpen());
  device->Release();
}

}  // namespace
