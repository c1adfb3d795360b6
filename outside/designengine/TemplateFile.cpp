/*
 * Turns one template's data into lines of space-separated words and reads such lines back.
 * WriteTemplateFile appends the words in a fixed order that ReadTemplateFile repeats, so a field
 * added on one side belongs on the other too. The reader cuts the bytes into lines, compares the
 * first and last whole and gives each line between to a Words cursor. A fault sticks in that
 * cursor, so Done() decides once per line whether its values count. The caller's data is replaced
 * only after the final line has passed.
 */
#include "outside/designengine/TemplateFile.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "outside/sarnic/Chain.h"

namespace marvek::designengine {

namespace {

constexpr std::string_view kTag = "MARVEK ROAD TEMPLATE 1";
// Two sides of kSlots places each; as no place may come twice, a valid file cannot list more.
constexpr std::size_t kMostSlots = 2 * kSlots;
constexpr std::size_t kMostText = 256;

// to_chars gives the shortest digits that read back as the same double, at most 24 characters, and
// adds no terminator, hence the string built from its end pointer.
std::string Number(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The leading ~ keeps an empty text a word, and escaping the space keeps a longer one a single
// word: "A B%" becomes ~A%20B%25.
std::string Escaped(std::string_view text) {
  std::string out = "~";
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7F || c == '%' || c == '~') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The words of one line, read in order; any fault makes the whole read fail.
class Words {
 public:
  explicit Words(std::string_view line) : m_line(line) {}
  std::string_view Next() {
    if (m_at >= m_line.size()) return Fail();
    const std::size_t space = m_line.find(' ', m_at);
    const std::string_view word = m_line.substr(m_at, space == std::string_view::npos ? std::string_view::npos : space - m_at);
    m_at = space == std::string_view::npos ? m_line.size() : space + 1;
    if (word.empty()) return Fail();
    return word;
  }
  bool Keyword(std::string_view expected) { return Next() == expected && m_ok; }
  double Double() {
    const std::string_view w = Next();
    double v = 0;
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars also takes inf and nan, and stops without an error at the first character that
    // does not fit, so 1.5x is caught by the end check alone.
    if (error != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) Fail();
    return v;
  }
  // Parsed wider than int, so that 2147483648 is seen as out of range; once Done() holds, the
  // default bounds make the callers' casts to int lossless.
  long long Integer(long long lowest = INT32_MIN, long long highest = INT32_MAX) {
    const std::string_view w = Next();
    long long v = 0;
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (error != std::errc() || end != w.data() + w.size() || v < lowest || v > highest) Fail();
    return v;
  }
  std::string Text() {
    const std::string_view w = Next();
    std::string out;
    if (w.empty() || w[0] != '~') return Fail(), out;
    for (std::size_t i = 1; i < w.size(); ++i) {
      const auto c = static_cast<unsigned char>(w[i]);
      if (c <= 0x20 || c >= 0x7F || c == '~') return Fail(), out;  // such bytes come escaped
      if (c != '%') {
        out += w[i];
        continue;
      }
      unsigned value = 0;
      // Both digits must lie inside the word: in ~%4 the % is at 1, and 1 + 2 reaches the size 3,
      // so it fails.
      if (i + 2 >= w.size()) return Fail(), out;
      const auto [end, error] = std::from_chars(w.data() + i + 1, w.data() + i + 3, value, 16);
      if (error != std::errc() || end != w.data() + i + 3 || value == 0) return Fail(), out;
      out += static_cast<char>(value);
      i += 2;
    }
    if (out.size() > kMostText) Fail();
    return out;
  }
  bool Done() const { return m_ok && m_at >= m_line.size(); }
  bool Ok() const { return m_ok; }

 private:
  // Moving to the end makes each later Next() fail too, so nothing after a fault is parsed as if
  // it were in place.
  std::string_view Fail() {
    m_ok = false;
    m_at = m_line.size();
    return {};
  }
  std::string_view m_line;
  std::size_t m_at = 0;
  bool m_ok = true;
};

}  // namespace

std::string WriteTemplateFile(const TemplateFileData& data) {
  std::string out = std::string(kTag) + "\nname " + Escaped(data.name) + "\nslots " + std::to_string(data.slots.size()) + "\n";
  for (const TemplateFileSlot& s : data.slots) {
    out += "slot " + std::to_string(s.side) + " " + std::to_string(s.slot);
    for (int v : s.values.values) out += " " + std::to_string(v);
    out += " " + Number(s.values.t1) + " " + Number(s.values.t2);
    for (int v : s.values.transitions) out += " " + std::to_string(v);
    const auto& nodes = s.shape.chain->Nodes();
    out += "\nshape " + Escaped(s.group) + " " + std::to_string(s.groupType) + " " + Number(s.shape.headerValue);
    for (int h : s.shape.header) out += " " + std::to_string(h);
    out += " " + std::to_string(s.shape.value) + " " + Escaped(s.shape.name) + " " + std::to_string(nodes.size()) + "\n";
    for (const sarnic::Node& n : nodes)
      out += "node " + Number(n.x) + " " + Number(n.y) + " " + Number(n.z) + " " + std::to_string(n.key) + " " +
             std::to_string(n.flags) + " " + Escaped(n.label) + "\n";
  }
  return out + "end\n";
}

bool ReadTemplateFile(std::string_view bytes, int nodeLimit, TemplateFileData& data) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) return false;  // every line ends, the last one too
    lines.push_back(bytes.substr(from, end - from));
    from = end + 1;
  }
  std::size_t at = 0;
  // Past the end this yields a line that matches neither a keyword nor "end", so a short file
  // fails at the ordinary checks.
  auto line = [&]() { return at < lines.size() ? lines[at++] : std::string_view("\x01"); };
  if (line() != kTag) return false;
  TemplateFileData read;
  {
    Words w(line());
    if (!w.Keyword("name")) return false;
    read.name = w.Text();
    if (!w.Done() || read.name.size() > kRoadNameMax) return false;
  }
  Words count(line());
  if (!count.Keyword("slots")) return false;
  const auto slots = static_cast<std::size_t>(count.Integer(0, kMostSlots));
  if (!count.Done()) return false;
  for (std::size_t k = 0; k < slots; ++k) {
    TemplateFileSlot s;
    Words w(line());
    if (!w.Keyword("slot")) return false;
    s.side = static_cast<int>(w.Integer(0, 1));
    s.slot = static_cast<int>(w.Integer(0, kSlots - 1));
    for (int& v : s.values.values) v = static_cast<int>(w.Integer());
    s.values.t1 = w.Double();
    s.values.t2 = w.Double();
    for (int& v : s.values.transitions) v = static_cast<int>(w.Integer());
    if (!w.Done()) return false;
    for (const TemplateFileSlot& other : read.slots)
      if (other.side == s.side && other.slot == s.slot) return false;
    Words h(line());
    if (!h.Keyword("shape")) return false;
    s.group = h.Text();
    s.groupType = static_cast<int>(h.Integer());
    s.shape.headerValue = h.Double();
    for (int& v : s.shape.header) v = static_cast<int>(h.Integer());
    s.shape.value = static_cast<int>(h.Integer());
    s.shape.name = h.Text();
    const auto nodes = static_cast<std::size_t>(h.Integer(0, std::max(0, nodeLimit)));
    // Each node needs a line, so a count above the file's lines is refused before a chain is made.
    // An empty group is refused, an empty shape name is not.
    if (!h.Done() || s.group.empty() || s.group.size() > kRoadNameMax || s.shape.name.size() > kRoadNameMax ||
        nodes > lines.size())
      return false;
    auto chain = std::make_shared<sarnic::Chain>();
    chain->SetNodeLimit(nodeLimit);
    for (std::size_t n = 0; n < nodes; ++n) {
      Words p(line());
      if (!p.Keyword("node")) return false;
      // Separate declarators run left to right, so x, y and z take their words in file order;
      // calls written as arguments of one function would have no such order.
      const double x = p.Double(), y = p.Double(), z = p.Double();
      const int key = static_cast<int>(p.Integer(0)), flags = static_cast<int>(p.Integer());
      std::string label = p.Text();
      // Of the three coordinates, only z may hold kEngineNull.
      if (!p.Done() || x == kEngineNull || y == kEngineNull) return false;
      if (chain->AppendPoint(x, y, z) != sarnic::Status::Ok) return false;
      sarnic::Node& made = chain->MutableNode(n);
      made.key = key;
      made.flags = flags;
      made.label = std::move(label);
    }
    s.shape.chain = std::move(chain);
    s.shape.live = true;
    read.slots.push_back(std::move(s));
  }
  // line() has moved past "end" by the time the second test runs, so at must equal the line count;
  // even an empty line after "end" is refused.
  if (line() != "end" || at != lines.size()) return false;
  data = std::move(read);
  return true;
}

}  // namespace marvek::designengine
