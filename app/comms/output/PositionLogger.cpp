#include "app/comms/output/PositionLogger.h"

#include <cmath>

#include "app/comms/email/StreamSocket.h"

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/PositionService.h"
#include "app/shell/frame/MainFrame.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {
constexpr unsigned kLoggerIntervalMs = 1000;
constexpr int kMarkerIncompleteText = 134;
constexpr char16_t kStreamSection[] = u"StreamData";

std::unique_ptr<CInternetXYZPositionLogger>& HeldLogger() {
  static std::unique_ptr<CInternetXYZPositionLogger> logger;
  return logger;
}

bool HasXY(const double* position) { return IsValidValue(position[0]) && IsValidValue(position[1]); }
}  // namespace

double DirectionOfTravel(double fromX, double fromY, double toX, double toY) {
  if (!IsValidValue(fromX) || !IsValidValue(fromY) || !IsValidValue(toX) || !IsValidValue(toY)) return 0.0;
  const double dx = toX - fromX, dy = toY - fromY;
  if (dx == 0.0 && dy == 0.0) return 0.0;
  double angle = std::atan2(dy, dx);
  if (angle < 0.0) angle += 2.0 * kPi;
  const double degrees = angle * 180.0 / kPi;
  return degrees >= 360.0 ? 0.0 : degrees;
}

CXYZPositionLogger::CXYZPositionLogger(unsigned intervalMs)
    : m_previous{kNullValue, kNullValue, kNullValue}, m_latest{kNullValue, kNullValue, kNullValue}, m_intervalMs(intervalMs) {}

CXYZPositionLogger::~CXYZPositionLogger() { CXYZPositionLogger::Stop(); }

bool CXYZPositionLogger::Start() {
  if (IsRunning()) return false;
  m_stop.Reset();
  RegisterGpsHandler(&CXYZPositionLogger::OnGpsPosition, this);
  m_subscribed = true;
  m_thread = marvek::Thread("position logger", [this] { Run(); });
  return true;
}

void CXYZPositionLogger::Stop() {
  if (IsRunning()) {
    m_stop.Set();
    m_thread.Join();
    m_thread = marvek::Thread();
  }
  if (m_subscribed) {
    UnregisterGpsHandler(&CXYZPositionLogger::OnGpsPosition, this);
    m_subscribed = false;
  }
}

void CXYZPositionLogger::OnGpsPosition(const void*, const void* position, std::intptr_t, std::uint8_t, void* user) {
  auto* logger = static_cast<CXYZPositionLogger*>(user);
  const auto* grid = static_cast<const CLocation*>(position);
  if (logger == nullptr || grid == nullptr || !IsValidValue(grid->x) || !IsValidValue(grid->y)) return;
  marvek::CriticalSectionLock lock(logger->m_lock);
  logger->m_latest[0] = grid->x;
  logger->m_latest[1] = grid->y;
  logger->m_latest[2] = grid->z;
  logger->m_newPosition = true;
}

void CXYZPositionLogger::Run() {
  while (!m_stop.IsSet()) {
    bool taken = false;
    double position[3];
    {
      marvek::CriticalSectionLock lock(m_lock);
      if (m_newPosition) {
        m_newPosition = false;
        for (int i = 0; i < 3; ++i) position[i] = m_latest[i];
        taken = true;
      }
    }
    if (taken) {
      const double direction =
          HasXY(m_previous) ? DirectionOfTravel(m_previous[0], m_previous[1], position[0], position[1]) : 0.0;
      for (int i = 0; i < 3; ++i) m_previous[i] = position[i];
      Log({position[0], position[1], position[2], direction});
    }
    m_stop.Wait(m_intervalMs);
  }
}

// ---- the internet logger ---------------------------------------------------------------------------

CInternetXYZPositionLogger::CInternetXYZPositionLogger(const CString& address, int port, const CString& header,
                                                       unsigned intervalMs)
    : CXYZPositionLogger(intervalMs), m_socket(std::make_unique<marvek::comms::ZtStreamSocket>()), m_header(header) {
  m_server.Set(address, port);
}

CInternetXYZPositionLogger::~CInternetXYZPositionLogger() { CInternetXYZPositionLogger::Stop(); }

void CInternetXYZPositionLogger::Stop() {
  if (IsRunning()) {
    StopEvent().Set();
    // A connect under way gives up at the close; one that starts after it sees the stop first.
    while (!marvek::IsSignaled(WorkerHandle())) {
      m_socket->Close();
      WaitForSingleObject(WorkerHandle(), marvek::comms::ZtStreamSocket::kPollMs);
    }
  }
  CXYZPositionLogger::Stop();
  m_socket->Close();
}

void CInternetXYZPositionLogger::Log(const XYZLogRecord& record) {
  if (!m_socket->IsConnected() && !StopRequested()) m_socket->ConnectTcp(m_server.address, m_server.port);
  if (!m_socket->IsConnected()) {
    if (StopRequested()) return;
    const std::uint32_t now = GetTickCountSafe();
    if (!m_reported || now - m_lastReport >= kReportIntervalMs) {
      PostToMainWindow(kMsgStreamServerUnreachable, 0, 0);
      m_reported = true;
      m_lastReport = now;
    }
    return;
  }
  CString line;
  line.Format(u"$%s,%.2f,%.2f,%.2f,%.2f\r\n", m_header.GetString(), record.direction, record.x, record.y, record.z);
  // A failed send reconnects inside the socket; the next record tries again either way.
  m_socket->SendText(line);
}

// ---- the program's logger ---------------------------------------------------------------------------

void StartPositionLogger(const CString& markerPath) {
  StopPositionLogger();
  CIniFile marker;
  if (!marker.Open(true, markerPath)) return;
  const CString address = marker.GetString(kStreamSection, u"ServerAddress", CString());
  const int port = marker.GetInt(kStreamSection, u"ServerPort", 0);
  const CString header = marker.GetString(kStreamSection, u"Header", CString());
  marker.Close();
  if (address.IsEmpty() || header.IsEmpty()) {
    ShowMessageById(kMarkerIncompleteText, MB_OK);
    return;
  }
  auto logger = std::make_unique<CInternetXYZPositionLogger>(address, port, header, kLoggerIntervalMs);
  logger->Start();
  HeldLogger() = std::move(logger);
}

void StopPositionLogger() {
  if (!HeldLogger()) return;
  HeldLogger()->Stop();
  HeldLogger().reset();
}

CInternetXYZPositionLogger* CurrentPositionLogger() { return HeldLogger().get(); }
