#pragma once
// A small client of the simulated instrument for tests: it talks to a CTsSimulator in memory
// through the line codec, moves the test clock, and keeps every unsolicited line it receives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/sim/Scene.h"
#include "libs/stationlink/sim/Simulator.h"
#include "platform/core/Clock.h"

namespace stationlink {

// The scene of a text, failing the test when it does not read.
inline TsScene SceneOf(const std::string& text) {
  TsScene scene;
  std::string error;
  EXPECT_TRUE(ReadScene(text, &scene, &error)) << error;
  return scene;
}

class SimClient {
 public:
  explicit SimClient(const TsScene& scene) : m_scoped(m_clock), m_sim(scene) {}
  explicit SimClient(const std::string& sceneText) : SimClient(SceneOf(sceneText)) {}

  CTsSimulator& Sim() { return m_sim; }
  marvek::TestClock& Clock() { return m_clock; }

  // Sends a request built from `fields` (command and arguments, already formatted) and returns
  // the answer's fields from the error code on; empty when no answer came.
  std::vector<std::string> Request(const std::vector<std::string>& fields) {
    const int number = ++m_number;
    CTsLineBuilder line('Q');
    line.Int(number);
    for (const std::string& field : fields) line.Raw(field);
    m_sim.Receive(line.Line().data(), line.Line().size());
    Collect();
    return TakeAnswer(number);
  }
  // The answer with that number among the lines received so far (empty when none).
  std::vector<std::string> TakeAnswer(int number) {
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
      if (it->size() >= 3 && (*it)[0] == "A" && (*it)[1] == std::to_string(number)) {
        std::vector<std::string> answer(it->begin() + 2, it->end());
        m_lines.erase(it);
        return answer;
      }
    }
    return {};
  }
  // The error code of a request (-1 when unanswered).
  int Error(const std::vector<std::string>& fields) {
    const std::vector<std::string> answer = Request(fields);
    return answer.empty() ? -1 : std::stoi(answer[0]);
  }
  // The operation number a starting request answers (0 when refused).
  int Start(const std::vector<std::string>& fields) {
    const std::vector<std::string> answer = Request(fields);
    return answer.size() == 2 && answer[0] == "0" ? std::stoi(answer[1]) : 0;
  }
  int LastNumber() const { return m_number; }

  // Moves the clock in steps of `stepMs` and lets the instrument follow each step.
  void Advance(std::uint64_t ms, std::uint64_t stepMs = 10) {
    for (std::uint64_t done = 0; done < ms;) {
      const std::uint64_t step = std::min(stepMs, ms - done);
      m_clock.Advance(step);
      m_sim.Advance();
      done += step;
    }
    Collect();
  }

  // Every line received so far and not taken as an answer, as fields (kind first).
  const std::vector<std::vector<std::string>>& Lines() const { return m_lines; }
  void ClearLines() { m_lines.clear(); }
  // The received lines of one kind (and, when given, whose first field is `first`).
  std::vector<std::vector<std::string>> LinesOf(const std::string& kind, const std::string& first = std::string()) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& line : m_lines)
      if (line[0] == kind && (first.empty() || (line.size() > 1 && line[1] == first))) out.push_back(line);
    return out;
  }
  const CTsLineReader& Reader() const { return m_reader; }

 private:
  void Collect() {
    const std::string bytes = m_sim.TakeOutput();
    m_reader.Feed(bytes);
    for (std::string body; m_reader.Next(&body);) {
      std::vector<std::string> fields;
      for (std::string_view f : SplitFields(body)) fields.emplace_back(f);
      m_lines.push_back(std::move(fields));
    }
  }

  marvek::TestClock m_clock;
  marvek::ScopedClock m_scoped;
  CTsSimulator m_sim;
  CTsLineReader m_reader;
  std::vector<std::vector<std::string>> m_lines;
  int m_number = 0;
};

inline std::string Num(double value) { return FormatNumber(value); }

inline double ToDouble(const std::string& field) {
  double value = 0;
  EXPECT_TRUE(ParseNumber(field, &value)) << field;
  return value;
}

}  // namespace stationlink
