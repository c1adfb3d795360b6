// Every text number that the field program's code can load has a text in the language file the
// program ships: a number without one shows as an empty title, caption or message box.
//
// Which calls take a text number is read from the code itself, not from a list of names: the
// language file's lookup (FindText) and the string class's text loading (LoadString) take one,
// and so does every parameter of a function whose body hands it to such a parameter, directly,
// through a local variable, through either arm of a ?:, through a cast, or as the list a loop runs
// over (an array or brace list of text numbers). A call's argument names its numbers as a
// literal, both arms of a ?:, a brace list, an array indexed, or a constant or variable whose
// value does (looked up in the function, then the file, then the headers). Constants named as
// texts (kReportCaption = 5677, kNoDesignText = 5667) are read as well, but for window messages
// (kMsg...) and text positions (kTextRight, kTextWidth); a constant whose number is a control of a
// dialog layout is a control id, not a text. The program's layouts' own captions and control texts
// are checked too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScannedFolders[] = {"app", "platform", "common", "components"};

// Where the code's texts are looked up: the language file's lookup and the string class's loader.
const std::map<std::string, std::set<std::size_t>, std::less<>> kLookups = {{"FindText", {0}}, {"LoadString", {0}}};

constexpr std::string_view kTextWords[] = {"Text", "Texts", "Caption", "Title", "Question", "Prompt",
                                           "Warning", "Label"};
constexpr std::string_view kPlaceWords[] = {"Right", "Left", "Top", "Bottom", "Width", "Height",
                                            "Margin", "Gap", "Colour", "Color", "X", "Y"};
// Parameter types that never hold a text number.
constexpr std::string_view kNotNumberTypes[] = {"CString", "string", "char", "wchar_t", "char16_t", "double",
                                                "float", "bool", "CWnd", "HWND", "LPCTSTR", "LPCWSTR"};
constexpr std::string_view kNotFunctions[] = {"if", "for", "while", "switch", "catch", "return", "sizeof",
                                              "alignof", "decltype", "static_assert", "defined", "noexcept",
                                              "requires", "__attribute__", "alignas", "static_cast",
                                              "reinterpret_cast", "const_cast", "dynamic_cast"};

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool StartsWith(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// A constant named as a text: k<Name> ending in one of the text words, or kText<Word>, but not
// a window message nor the place of a text.
bool NamesAText(std::string_view name) {
  if (name.size() < 2 || name[0] != 'k' || !std::isupper(static_cast<unsigned char>(name[1]))) return false;
  if (StartsWith(name, "kMsg") || StartsWith(name, "kMessage")) return false;
  if (StartsWith(name, "kText") && name.size() > 5) {
    const std::string_view rest = name.substr(5);
    for (std::string_view place : kPlaceWords)
      if (rest == place) return false;
    return std::isupper(static_cast<unsigned char>(rest[0])) != 0;
  }
  for (std::string_view word : kTextWords)
    if (name.size() > word.size() + 1 && EndsWith(name, word)) return true;
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The code with comments and the insides of string and character literals blanked (newlines
// kept), so that only code is read.
std::string Blank(std::string_view text) {
  std::string out(text);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n;) {
    const char c = out[i];
    if (c == '/' && i + 1 < n && out[i + 1] == '/') {
      while (i < n && out[i] != '\n') out[i++] = ' ';
    } else if (c == '/' && i + 1 < n && out[i + 1] == '*') {
      out[i] = out[i + 1] = ' ';
      i += 2;
      while (i < n && !(out[i] == '*' && i + 1 < n && out[i + 1] == '/')) {
        if (out[i] != '\n') out[i] = ' ';
        ++i;
      }
      for (int k = 0; k < 2 && i < n; ++k) out[i++] = ' ';
    } else if (c == '"' && i > 0 && out[i - 1] == 'R') {
      // A raw string: R"delimiter( ... )delimiter".
      const std::size_t open = out.find('(', i);
      if (open == std::string::npos) break;
      const std::string close = ")" + out.substr(i + 1, open - i - 1) + "\"";
      const std::size_t end = out.find(close, open);
      const std::size_t last = end == std::string::npos ? n : end + close.size();
      for (std::size_t k = i + 1; k + 1 < last; ++k)
        if (out[k] != '\n') out[k] = ' ';
      i = last;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1])) &&
                                            i + 1 < n && std::isxdigit(static_cast<unsigned char>(out[i + 1]))))) {
      ++i;
      while (i < n && out[i] != c && out[i] != '\n') {
        if (out[i] == '\\' && i + 1 < n) out[i++] = ' ';
        out[i++] = ' ';
      }
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// The position after the bracket that closes the one at `open`; npos when it is not closed.
std::size_t Closing(std::string_view code, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}')
      if (--depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

// The parts of a list separated by commas outside brackets.
std::vector<std::string_view> SplitTopLevel(std::string_view list, char separator = ',') {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (c == separator && depth == 0) {
      parts.push_back(Trim(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  const std::string_view last = Trim(list.substr(start));
  if (!last.empty() || !parts.empty()) parts.push_back(last);
  return parts;
}

// The two arms of a conditional expression at the top level, if it is one.
bool ConditionalArms(std::string_view e, std::string_view& yes, std::string_view& no) {
  int depth = 0;
  std::size_t question = std::string_view::npos;
  int nested = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const char c = e[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (depth != 0) continue;
    if (c == '?') {
      if (question == std::string_view::npos)
        question = i;
      else
        ++nested;
    } else if (c == ':' && question != std::string_view::npos) {
      if ((i + 1 < e.size() && e[i + 1] == ':') || (i > 0 && e[i - 1] == ':')) continue;
      if (nested > 0) {
        --nested;
        continue;
      }
      yes = Trim(e.substr(question + 1, i - question - 1));
      no = Trim(e.substr(i + 1));
      return true;
    }
  }
  return false;
}

// An expression without the brackets, casts and unary signs around what it names.
std::string_view Unwrapped(std::string_view e) {
  for (;;) {
    e = Trim(e);
    if (!e.empty() && e.front() == '(' && Closing(e, 0) == e.size()) {
      e = e.substr(1, e.size() - 2);
      continue;
    }
    bool cast = false;
    for (std::string_view c : {"static_cast<", "reinterpret_cast<", "const_cast<"}) {
      if (!StartsWith(e, c)) continue;
      const std::size_t open = e.find('(');
      if (open != std::string_view::npos && Closing(e, open) == e.size()) {
        e = e.substr(open + 1, e.size() - open - 2);
        cast = true;
      }
      break;
    }
    if (cast) continue;
    // A C-style or functional cast to a plain number type.
    for (std::string_view c : {"(UINT)", "(unsigned)", "(int)", "(DWORD)", "UINT(", "unsigned(", "int("}) {
      if (!StartsWith(e, c)) continue;
      if (c.back() == ')') {
        e = e.substr(c.size());
        cast = true;
      } else if (Closing(e, c.size() - 1) == e.size()) {
        e = e.substr(c.size(), e.size() - c.size() - 1);
        cast = true;
      }
      break;
    }
    if (!cast) return e;
  }
}

// An identifier, possibly qualified (the last part), or empty.
std::string_view NameOf(std::string_view e) {
  e = Trim(e);
  const std::size_t colons = e.rfind("::");
  std::string_view last = colons == std::string_view::npos ? e : e.substr(colons + 2);
  if (last.empty() || !IsIdentifierStart(last[0])) return {};
  for (char c : last)
    if (!IsIdentifierChar(c)) return {};
  for (char c : e.substr(0, e.size() - last.size()))
    if (!IsIdentifierChar(c) && c != ':') return {};
  return last;
}

// A positive decimal literal (with an integer suffix) and its value.
bool Literal(std::string_view e, unsigned& value) {
  std::size_t end = 0;
  while (end < e.size() && std::isdigit(static_cast<unsigned char>(e[end]))) ++end;
  if (end == 0 || end > 9 || (e[0] == '0')) return false;
  for (char c : e.substr(end))
    if (c != 'u' && c != 'U' && c != 'l' && c != 'L') return false;
  value = static_cast<unsigned>(std::stoul(std::string(e.substr(0, end))));
  return true;
}

// What names a number in one expression: literals and the names (variables, constants, arrays)
// it is made of, through brackets, casts, ?: and brace lists.
struct Names {
  std::set<unsigned> literals;
  std::set<std::string> names;
};
void NamesIn(std::string_view e, Names& out, int depth = 0) {
  if (depth > 20) return;
  e = Unwrapped(e);
  if (e.empty()) return;
  std::string_view yes, no;
  if (ConditionalArms(e, yes, no)) {
    NamesIn(yes, out, depth + 1);
    NamesIn(no, out, depth + 1);
    return;
  }
  if (e.front() == '{' && Closing(e, 0) == e.size()) {
    for (std::string_view part : SplitTopLevel(e.substr(1, e.size() - 2))) NamesIn(part, out, depth + 1);
    return;
  }
  unsigned value = 0;
  if (Literal(e, value)) {
    out.literals.insert(value);
    return;
  }
  // An array indexed, or a container's element: the array's numbers.
  if (e.back() == ']') {
    const std::size_t open = e.find('[');
    if (open != std::string_view::npos && Closing(e, open) == e.size()) e = e.substr(0, open);
  } else if (EndsWith(e, ")")) {
    const std::size_t at = e.rfind(".at(");
    if (at != std::string_view::npos && Closing(e, at + 3) == e.size()) e = e.substr(0, at);
  }
  if (!e.empty() && e.front() == '*') e = e.substr(1);
  const std::string_view name = NameOf(e);
  if (!name.empty()) out.names.emplace(name);
}

struct Call {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<Names> argumentNames;  // what each argument is made of
  std::size_t at = 0;
};

// A name given a value: a declaration, an assignment, a loop variable over a list, a #define.
struct Binding {
  std::string name;
  std::string value;
  std::size_t at = 0;
  // Where it holds: a declaration to the end of its block, a loop variable to the end of its
  // loop, an assignment to the end of the code.
  std::size_t until = std::string::npos;
  Names names;  // what the value is made of
};

struct Function {
  std::string name;
  std::vector<std::string> parameters;  // the names; empty for a type that never holds a number
  std::size_t required = 0;             // parameters without a default
  bool variadic = false;
  bool local = false;  // visible in its file only (an unnamed namespace, static)
  std::size_t bodyBegin = 0, bodyEnd = 0;
  // The calls and bindings of the body: ranges of the file's.
  std::size_t callsBegin = 0, callsEnd = 0, bindingsBegin = 0, bindingsEnd = 0;
};

struct Source {
  std::string path;
  bool header = false;
  std::string code;
  std::vector<Function> functions;
  std::vector<Call> calls;           // every call of the file, in order
  std::vector<Binding> bindings;     // every binding of the file, in order
  std::vector<Binding> fileBindings;  // outside any function body
  std::vector<std::pair<std::string, unsigned>> textConstants;  // named as texts
};

// The calls in code[begin, end).
std::vector<Call> CallsIn(std::string_view code, std::size_t begin, std::size_t end) {
  std::vector<Call> calls;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsIdentifierStart(code[i]) || (i > 0 && IsIdentifierChar(code[i - 1]))) continue;
    std::size_t stop = i;
    while (stop < end && IsIdentifierChar(code[stop])) ++stop;
    std::size_t open = stop;
    while (open < end && (code[open] == ' ' || code[open] == '\t' || code[open] == '\n' || code[open] == '\r')) ++open;
    if (open < end && code[open] == '(') {
      const std::size_t close = Closing(code, open);
      if (close != std::string_view::npos && close <= end) {
        Call call;
        call.name = std::string(code.substr(i, stop - i));
        call.at = i;
        for (std::string_view a : SplitTopLevel(code.substr(open + 1, close - open - 2))) {
          call.arguments.emplace_back(a);
          NamesIn(a, call.argumentNames.emplace_back());
        }
        calls.push_back(std::move(call));
      }
    }
    i = stop - 1;
  }
  return calls;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bindings in code[begin, end): "name = value" (not ==, <=, >=, !=, +=...), "name[] = {...}",
// "for (T name : list)" and "#define NAME value".
std::vector<Binding> BindingsIn(std::string_view code, std::size_t begin, std::size_t end) {
  std::vector<Binding> bindings;
  const auto valueEnd = [&](std::size_t from) {
    int depth = 0;
    std::size_t i = from;
    for (; i < end; ++i) {
      const char c = code[i];
      if (c == '(' || c == '[' || c == '{') ++depth;
      if (c == ')' || c == ']' || c == '}') {
        if (depth == 0) break;
        --depth;
      }
      if (depth == 0 && (c == ';' || c == ',')) break;
    }
    return i;
  };
  for (std::size_t i = begin; i < end; ++i) {
    const char c = code[i];
    if (c == '#' && code.substr(i, 7) == "#define") {
      std::size_t at = i + 7;
      while (at < end && (code[at] == ' ' || code[at] == '\t')) ++at;
      std::size_t stop = at;
      while (stop < end && IsIdentifierChar(code[stop])) ++stop;
      std::size_t line = code.find('\n', stop);
      if (line == std::string_view::npos || line > end) line = end;
      if (stop > at && stop < end && code[stop] != '(')
        bindings.push_back({std::string(code.substr(at, stop - at)), std::string(Trim(code.substr(stop, line - stop))), i});
      i = line;
      continue;
    }
    if (c == '=' && i + 1 < end && code[i + 1] != '=' && i > begin && std::string_view("=<>!+-*/%&|^").find(code[i - 1]) == std::string_view::npos) {
      std::size_t stop = i;
      while (stop > begin && IsSpace(code[stop - 1])) --stop;
      if (stop > begin && code[stop - 1] == ']') {  // name[N] = {...}
        std::size_t open = stop - 1;
        while (open > begin && code[open] != '[') --open;
        stop = open;
        while (stop > begin && IsSpace(code[stop - 1])) --stop;
      }
      std::size_t start = stop;
      while (start > begin && IsIdentifierChar(code[start - 1])) --start;
      if (start < stop && IsIdentifierStart(code[start]) && code.substr(start, stop - start) != "operator") {
        const std::size_t last = valueEnd(i + 1);
        bindings.push_back(
            {std::string(code.substr(start, stop - start)), std::string(Trim(code.substr(i + 1, last - i - 1))), i});
      }
      continue;
    }
    if (c == 'f' && code.substr(i, 3) == "for" && (i == 0 || !IsIdentifierChar(code[i - 1])) && i + 3 < end &&
        !IsIdentifierChar(code[i + 3])) {
      std::size_t open = i + 3;
      while (open < end && IsSpace(code[open])) ++open;
      if (open >= end || code[open] != '(') continue;
      const std::size_t close = Closing(code, open);
      if (close == std::string_view::npos || close > end) continue;
      const std::string_view inside = code.substr(open + 1, close - open - 2);
      // The range-for's colon: not part of "::" and not inside brackets.
      int depth = 0;
      for (std::size_t k = 0; k < inside.size(); ++k) {
        const char d = inside[k];
        if (d == '(' || d == '[' || d == '{' || d == '<') ++depth;
        if (d == ')' || d == ']' || d == '}' || d == '>') --depth;
        if (d == ';') break;
        if (d != ':' || depth != 0 || (k + 1 < inside.size() && inside[k + 1] == ':') || (k > 0 && inside[k - 1] == ':'))
          continue;
        std::string_view declaration = Trim(inside.substr(0, k));
        std::size_t start = declaration.size();
        while (start > 0 && IsIdentifierChar(declaration[start - 1])) --start;
        if (start < declaration.size())
          bindings.push_back({std::string(declaration.substr(start)), std::string(Trim(inside.substr(k + 1))), i});
        break;
      }
    }
  }
  return bindings;
}

// A parameter's name, empty when its type never holds a number or it has none; whether it has a
// default.
std::string ParameterName(std::string_view parameter, bool& hasDefault) {
  hasDefault = false;
  int depth = 0;
  for (std::size_t i = 0; i < parameter.size(); ++i) {
    const char c = parameter[i];
    if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
    if (c == ')' || c == ']' || c == '}' || c == '>') --depth;
    if (c == '=' && depth == 0) {
      hasDefault = true;
      parameter = Trim(parameter.substr(0, i));
      break;
    }
  }
  for (std::string_view type : kNotNumberTypes) {
    const std::size_t at = parameter.find(type);
    if (at != std::string_view::npos && (at == 0 || !IsIdentifierChar(parameter[at - 1])) &&
        (at + type.size() == parameter.size() || !IsIdentifierChar(parameter[at + type.size()])))
      return {};
  }
  if (parameter.find('(') != std::string_view::npos) return {};  // a function pointer or callback
  std::size_t end = parameter.size();
  while (end > 0 && parameter[end - 1] == ']') {
    const std::size_t open = parameter.rfind('[', end);
    if (open == std::string_view::npos) return {};
    end = open;
  }
  std::size_t start = end;
  while (start > 0 && IsIdentifierChar(parameter[start - 1])) --start;
  if (start == end || start == 0) return {};  // no name, or a type alone
  return std::string(parameter.substr(start, end - start));
}

bool IsNotFunction(std::string_view name) {
  for (std::string_view word : kNotFunctions)
    if (name == word) return true;
  return false;
}

// The ranges of unnamed namespaces.
std::vector<std::pair<std::size_t, std::size_t>> UnnamedNamespaces(std::string_view code) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t at = code.find("namespace"); at != std::string_view::npos; at = code.find("namespace", at + 9)) {
    if (at > 0 && IsIdentifierChar(code[at - 1])) continue;
    std::size_t open = at + 9;
    while (open < code.size() && IsSpace(code[open])) ++open;
    if (open < code.size() && code[open] == '{') {
      const std::size_t close = Closing(code, open);
      ranges.emplace_back(open, close == std::string_view::npos ? code.size() : close);
    }
  }
  return ranges;
}

// The functions defined in the code, with their bodies' calls and bindings.
std::vector<Function> FunctionsIn(std::string_view code, bool source) {
  std::vector<Function> functions;
  const auto unnamed = UnnamedNamespaces(code);
  const auto skipSpace = [&](std::size_t at) {
    while (at < code.size() && IsSpace(code[at])) ++at;
    return at;
  };
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (!IsIdentifierStart(code[i]) || (i > 0 && IsIdentifierChar(code[i - 1]))) continue;
    std::size_t stop = i;
    while (stop < code.size() && IsIdentifierChar(code[stop])) ++stop;
    const std::string_view name = code.substr(i, stop - i);
    const std::size_t open = skipSpace(stop);
    if (open >= code.size() || code[open] != '(' || IsNotFunction(name)) {
      i = stop - 1;
      continue;
    }
    const std::size_t close = Closing(code, open);
    if (close == std::string_view::npos) break;
    // After the parameters: qualifiers, a trailing return type, a constructor's initialisers,
    // then the body.
    std::size_t at = skipSpace(close);
    for (bool more = true; more && at < code.size();) {
      more = false;
      for (std::string_view word : {"const", "noexcept", "override", "final", "volatile", "&&", "&", "mutable"}) {
        if (code.substr(at, word.size()) == word &&
            (!IsIdentifierChar(word[0]) || at + word.size() >= code.size() || !IsIdentifierChar(code[at + word.size()]))) {
          at = skipSpace(at + word.size());
          if (at < code.size() && code[at] == '(') at = skipSpace(Closing(code, at));  // noexcept(...)
          more = true;
          break;
        }
      }
    }
    if (at + 1 < code.size() && code[at] == '-' && code[at + 1] == '>') {
      while (at < code.size() && code[at] != '{' && code[at] != ';') ++at;
    }
    if (at < code.size() && code[at] == ':' && (at + 1 >= code.size() || code[at + 1] != ':')) {
      // Initialisers: name(...) or name{...}, separated by commas.
      at = skipSpace(at + 1);
      for (;;) {
        while (at < code.size() && (IsIdentifierChar(code[at]) || code[at] == ':' || code[at] == '<' || code[at] == '>'))
          ++at;
        at = skipSpace(at);
        if (at >= code.size() || (code[at] != '(' && code[at] != '{')) break;
        const std::size_t after = Closing(code, at);
        if (after == std::string_view::npos) break;
        at = skipSpace(after);
        if (at < code.size() && code[at] == ',') {
          at = skipSpace(at + 1);
          continue;
        }
        break;
      }
    }
    if (at >= code.size() || code[at] != '{') {
      i = stop - 1;
      continue;
    }
    const std::size_t bodyEnd = Closing(code, at);
    if (bodyEnd == std::string_view::npos) break;
    Function f;
    f.name = std::string(name);
    bool declaration = true;
    for (std::string_view p : SplitTopLevel(code.substr(open + 1, close - open - 2))) {
      if (p == "void" && f.parameters.empty()) continue;
      if (p == "..." || EndsWith(p, "...")) {
        f.variadic = true;
        continue;
      }
      // A parameter is a type and a name: a lone word or an expression is a call (a macro's).
      if (p.find(' ') == std::string_view::npos && p.find('&') == std::string_view::npos &&
          p.find('*') == std::string_view::npos && p.find('<') == std::string_view::npos)
        declaration = false;
      bool hasDefault = false;
      f.parameters.push_back(ParameterName(p, hasDefault));
      if (!hasDefault) f.required = f.parameters.size();
    }
    if (!declaration) {
      i = stop - 1;
      continue;
    }
    f.bodyBegin = at;
    f.bodyEnd = bodyEnd;
    if (source) {
      for (const auto& [begin, end] : unnamed)
        if (i > begin && i < end) f.local = true;
      const std::size_t line = code.rfind('\n', i);
      const std::string_view before = code.substr(line == std::string_view::npos ? 0 : line + 1);
      if (StartsWith(Trim(before), "static ")) f.local = true;
    }
    functions.push_back(std::move(f));
    // Functions nested in a body (local classes, lambdas) are read with the body.
    i = stop - 1;
  }
  return functions;
}

// Where a binding at `at` holds: to the end of the block around it for a declaration (a type
// or a qualifier before the name), to the end of the loop for a loop variable, else to the end.
std::size_t BindingScope(std::string_view code, const Binding& b, bool loop) {
  if (loop) {
    // The loop's parentheses, then its body: a block or one statement.
    const std::size_t open = code.find('(', b.at);
    const std::size_t close = open == std::string_view::npos ? open : Closing(code, open);
    if (close == std::string_view::npos) return std::string::npos;
    std::size_t body = close;
    while (body < code.size() && IsSpace(code[body])) ++body;
    if (body < code.size() && code[body] == '{') return Closing(code, body);
    const std::size_t end = code.find(';', body);
    return end == std::string_view::npos ? std::string::npos : end;
  }
  std::size_t name = code.rfind(b.name, b.at);
  if (name == std::string_view::npos) return std::string::npos;
  std::size_t before = name;
  while (before > 0 && IsSpace(code[before - 1])) --before;
  const bool declaration = before > 0 && (IsIdentifierChar(code[before - 1]) || code[before - 1] == '>' ||
                                          code[before - 1] == '*' || code[before - 1] == '&');
  if (!declaration) return std::string::npos;
  int depth = 0;
  for (std::size_t i = b.at; i < code.size(); ++i) {
    if (code[i] == '{' || code[i] == '(' || code[i] == '[') ++depth;
    if (code[i] == '}' || code[i] == ')' || code[i] == ']')
      if (--depth < 0) return i;
  }
  return std::string::npos;
}

Source ReadSource(const std::string& path, std::string_view text) {
  Source s;
  s.path = path;
  s.header = EndsWith(path, ".h");
  s.code = Blank(text);
  s.functions = FunctionsIn(s.code, !s.header);
  s.calls = CallsIn(s.code, 0, s.code.size());
  s.bindings = BindingsIn(s.code, 0, s.code.size());
  for (Binding& b : s.bindings) {
    b.until = BindingScope(s.code, b, s.code.compare(b.at, 3, "for") == 0);
    NamesIn(b.value, b.names);
  }
  const auto byCall = [](const Call& c, std::size_t at) { return c.at < at; };
  const auto byBinding = [](const Binding& b, std::size_t at) { return b.at < at; };
  for (Function& f : s.functions) {
    f.callsBegin = static_cast<std::size_t>(
        std::lower_bound(s.calls.begin(), s.calls.end(), f.bodyBegin, byCall) - s.calls.begin());
    f.callsEnd = static_cast<std::size_t>(
        std::lower_bound(s.calls.begin(), s.calls.end(), f.bodyEnd, byCall) - s.calls.begin());
    f.bindingsBegin = static_cast<std::size_t>(
        std::lower_bound(s.bindings.begin(), s.bindings.end(), f.bodyBegin, byBinding) - s.bindings.begin());
    f.bindingsEnd = static_cast<std::size_t>(
        std::lower_bound(s.bindings.begin(), s.bindings.end(), f.bodyEnd, byBinding) - s.bindings.begin());
  }
  // The bindings outside function bodies.
  std::size_t from = 0;
  for (const Function& f : s.functions) {
    if (f.bodyBegin < from) continue;
    for (const Binding& b : s.bindings)
      if (b.at >= from && b.at < f.bodyBegin) s.fileBindings.push_back(b);
    from = f.bodyEnd;
  }
  for (const Binding& b : s.bindings)
    if (b.at >= from) s.fileBindings.push_back(b);
  for (const Binding& b : s.fileBindings) {
    unsigned value = 0;
    // Three to six digits: the small numbers of such names are places and sizes.
    if (NamesAText(b.name) && Literal(Trim(b.value), value) && value >= 100 && value <= 999999)
      s.textConstants.emplace_back(b.name, value);
  }
  s.code.clear();  // read; not needed after
  return s;
}

struct Use {
  std::string file;
  std::string name;
};

// The program's sources and what calls of them take text numbers.
class TextNumberScan {
 public:
  // A source of the scan's own, or one it reads (kept by the caller), replacing any of its path.
  void Add(Source&& source) {
    m_owned.push_back(std::move(source));
    m_sources[m_owned.back().path] = &m_owned.back();
  }
  void Read(const Source& source) { m_sources[source.path] = &source; }
  void Solve();
  // Every text number the code names, with the call or constant that names it.
  std::multimap<unsigned, Use> Uses() const;
  std::size_t SourceCount() const { return m_sources.size(); }
  const std::map<std::string, std::set<std::size_t>>& TextFunctions() const { return m_textFunctions; }

 private:
  // The positions of a call's arguments that take text numbers.
  std::set<std::size_t> TextArguments(const Source& file, const Call& call) const;
  // The function whose body holds the call, the innermost; null outside bodies.
  static const Function* Around(const Source& file, const Call& call);
  // The numbers an expression at `at` names: in a function, a name is the local given to it last
  // before (a parameter's numbers are its callers'), else the file's or a header's constant.
  void NumbersOf(const Source& file, const Function* function, std::size_t at, const Names& names,
                 std::set<unsigned>& out, int depth) const;
  void NumbersOfName(const Source& file, const Function* function, std::size_t at, const std::string& name,
                     std::set<unsigned>& out, int depth) const;

  std::map<std::string, const Source*> m_sources;
  std::list<Source> m_owned;
  // The parameters of each function that take text numbers.
  std::unordered_map<const Function*, std::set<std::size_t>> m_textParameters;
  // Every function's text parameters, by name (the union of its overloads and namesakes).
  std::map<std::string, std::set<std::size_t>> m_textFunctions;
  std::map<std::string, std::vector<const Binding*>> m_headerBindings;
  // Every function by name, with the source that defines it.
  std::map<std::string, std::vector<std::pair<const Function*, const Source*>>> m_byName;
};

std::set<std::size_t> TextNumberScan::TextArguments(const Source& file, const Call& call) const {
  std::set<std::size_t> positions;
  const auto lookup = kLookups.find(call.name);
  if (lookup != kLookups.end()) positions = lookup->second;
  const auto found = m_byName.find(call.name);
  if (found == m_byName.end()) return positions;
  // A function of the file's own hides the namesakes of other files.
  bool own = false;
  for (const auto& [f, source] : found->second)
    if (f->local && source == &file) own = true;
  for (const auto& [f, source] : found->second) {
    const auto text = m_textParameters.find(f);
    if (text == m_textParameters.end() || (f->local && source != &file) || (own && !f->local)) continue;
    if (call.arguments.size() < f->required || (!f->variadic && call.arguments.size() > f->parameters.size()))
      continue;
    positions.insert(text->second.begin(), text->second.end());
  }
  return positions;
}

const Function* TextNumberScan::Around(const Source& file, const Call& call) {
  // The functions lie in the order of their names; the innermost body holding the call is the
  // nearest before it that reaches past it.
  const auto after = std::upper_bound(file.functions.begin(), file.functions.end(), call.at,
                                      [](std::size_t at, const Function& f) { return at < f.bodyBegin; });
  for (auto it = after; it != file.functions.begin();) {
    --it;
    if (call.at > it->bodyBegin && call.at < it->bodyEnd) return &*it;
  }
  return nullptr;
}

void TextNumberScan::Solve() {
  m_byName.clear();
  m_headerBindings.clear();
  m_textParameters.clear();
  for (const auto& [path, source] : m_sources) {
    for (const Function& f : source->functions) m_byName[f.name].emplace_back(&f, source);
    if (source->header)
      for (const Binding& b : source->fileBindings) m_headerBindings[b.name].push_back(&b);
  }
  // Every function is read once, and again whenever a function it calls gains a text parameter.
  using Entry = std::pair<const Function*, const Source*>;
  std::unordered_map<std::string, std::vector<Entry>> callers;
  std::vector<Entry> work;
  for (const auto& [path, source] : m_sources)
    for (const Function& f : source->functions) {
      work.emplace_back(&f, source);
      for (std::size_t c = f.callsBegin; c < f.callsEnd; ++c) {
        std::vector<Entry>& of = callers[source->calls[c].name];
        if (of.empty() || of.back().first != &f) of.emplace_back(&f, source);
      }
    }
  std::unordered_set<const Function*> queued;
  for (const Entry& e : work) queued.insert(e.first);
  while (!work.empty()) {
    const auto [function, file] = work.back();
    work.pop_back();
    queued.erase(function);
    const Function& f = *function;
    const Source& source = *file;
    // The names the body hands to text parameters, then what they are given from.
    std::set<std::string> bound;
    for (std::size_t c = f.callsBegin; c < f.callsEnd; ++c) {
      const Call& call = source.calls[c];
      for (std::size_t k : TextArguments(source, call))
        if (k < call.argumentNames.size())
          bound.insert(call.argumentNames[k].names.begin(), call.argumentNames[k].names.end());
    }
    for (bool more = true; more && !bound.empty();) {
      more = false;
      for (std::size_t k = f.bindingsBegin; k < f.bindingsEnd; ++k) {
        const Binding& b = source.bindings[k];
        if (!bound.count(b.name)) continue;
        for (const std::string& n : b.names.names) more = bound.insert(n).second || more;
      }
    }
    bool gained = false;
    for (std::size_t k = 0; k < f.parameters.size(); ++k)
      if (!f.parameters[k].empty() && bound.count(f.parameters[k])) gained = m_textParameters[&f].insert(k).second || gained;
    if (!gained) continue;
    const auto of = callers.find(f.name);
    if (of == callers.end()) continue;
    for (const Entry& caller : of->second)
      if (queued.insert(caller.first).second) work.push_back(caller);
  }
  m_textFunctions.clear();
  for (const auto& [function, parameters] : m_textParameters)
    m_textFunctions[function->name].insert(parameters.begin(), parameters.end());
}

void TextNumberScan::NumbersOfName(const Source& file, const Function* function, std::size_t at,
                                   const std::string& name, std::set<unsigned>& out, int depth) const {
  if (depth > 8) return;
  if (function) {
    bool any = false;
    for (std::size_t k = function->bindingsBegin; k < function->bindingsEnd; ++k) {
      const Binding& b = file.bindings[k];
      if (b.name != name || b.at >= at || (b.until != std::string::npos && at > b.until)) continue;
      NumbersOf(file, function, b.at, b.names, out, depth + 1);
      any = true;
    }
    if (any) return;
    for (const std::string& parameter : function->parameters)
      if (parameter == name) return;
  }
  bool any = false;
  for (const Binding& b : file.fileBindings)
    if (b.name == name) {
      NumbersOf(file, nullptr, b.at, b.names, out, depth + 1);
      any = true;
    }
  if (any) return;
  const auto header = m_headerBindings.find(name);
  if (header == m_headerBindings.end()) return;
  for (const Binding* b : header->second) NumbersOf(file, nullptr, b->at, b->names, out, depth + 1);
}

void TextNumberScan::NumbersOf(const Source& file, const Function* function, std::size_t at, const Names& names,
                               std::set<unsigned>& out, int depth) const {
  out.insert(names.literals.begin(), names.literals.end());
  for (const std::string& n : names.names) NumbersOfName(file, function, at, n, out, depth);
}

std::multimap<unsigned, Use> TextNumberScan::Uses() const {
  std::multimap<unsigned, Use> uses;
  for (const auto& [path, file] : m_sources) {
    const Source& source = *file;
    for (const Call& call : source.calls) {
      const std::set<std::size_t> positions = TextArguments(source, call);
      if (positions.empty()) continue;
      const Function* function = Around(source, call);
      for (std::size_t k : positions) {
        if (k >= call.arguments.size()) continue;
        std::set<unsigned> numbers;
        NumbersOf(source, function, call.at, call.argumentNames[k], numbers, 0);
        for (unsigned number : numbers) uses.emplace(number, Use{path, call.name + "("});
      }
    }
    for (const auto& [name, value] : source.textConstants) uses.emplace(value, Use{path, name});
  }
  return uses;
}

bool IsScannedSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  if (ext != ".cpp" && ext != ".h") return false;
  for (const auto& part : path)
    if (part == "tests") return false;
  return true;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's sources, read once.
const std::map<std::string, std::string>& ProgramSources() {
  static const std::map<std::string, std::string> sources = [] {
    std::map<std::string, std::string> read;
    const fs::path root = marvek::testing::SourceDir();
    for (std::string_view top : kScannedFolders) {
      if (!fs::is_directory(root / top)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
        const fs::path relative = entry.path().lexically_relative(root);
        if (!entry.is_regular_file() || !IsScannedSource(relative)) continue;
        read[relative.generic_string()] = ReadText(entry.path());
      }
    }
    return read;
  }();
  return sources;
}

// The program's sources read for the scan, once.
const std::vector<Source>& ParsedProgram() {
  static const std::vector<Source> parsed = [] {
    std::vector<const std::pair<const std::string, std::string>*> files;
    for (const auto& file : ProgramSources()) files.push_back(&file);
    std::vector<Source> read(files.size());
    // Two readers, each every other file.
    const auto readEvery = [&](std::size_t first) {
      for (std::size_t i = first; i < files.size(); i += 2) read[i] = ReadSource(files[i]->first, files[i]->second);
    };
    std::thread other(readEvery, 1);
    readEvery(0);
    other.join();
    return read;
  }();
  return parsed;
}

// The scan of the program's sources, some of them with more code at their end.
TextNumberScan ScanProgram(const std::map<std::string, std::string>& added = {}) {
  TextNumberScan scan;
  for (const Source& source : ParsedProgram()) scan.Read(source);
  for (const auto& [path, code] : added) scan.Add(ReadSource(path, ProgramSources().at(path) + code));
  scan.Solve();
  return scan;
}

// The numbers of the scan that have no text in the shipped language file (but for constants that
// are a layout's control ids), each with where it is named.
std::vector<std::string> MissingTexts(const marvek::LanguageFile& file, const std::set<unsigned>& controls,
                                      const std::multimap<unsigned, Use>& uses) {
  std::vector<std::string> missing;
  for (const auto& [number, use] : uses) {
    if (file.FindText(number)) continue;
    const bool call = EndsWith(use.name, "(");
    if (!call && controls.count(number)) continue;  // a control id named as its label
    missing.push_back(std::to_string(number) + " (" + use.name + " in " + use.file + ")");
  }
  return missing;
}

// The control ids of every layout, the program's and the other programs' (the platform's dialogs
// serve them all).
std::set<unsigned> LayoutControls(const marvek::LanguageFile& file) {
  std::set<unsigned> controls;
  for (const marvek::DialogLayout& dialog : file.dialogs())
    for (const marvek::DialogControl& control : dialog.controls) controls.insert(static_cast<unsigned>(control.id));
  for (const auto& entry : fs::directory_iterator(marvek::testing::SourceDir() / "resources/dialogs")) {
    if (entry.path().extension() != ".dlg") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (StartsWith(line, "control\t")) controls.insert(static_cast<unsigned>(std::stoul(line.substr(8))));
  }
  return controls;
}

}  // namespace

TEST(TextNumbers, ConstantNamesTellTextsFromOtherNumbers) {
  struct Case {
    const char* name;
    bool text;
  };
  const Case cases[] = {
      {"kReportCaption", true}, {"kNoDesignText", true},  {"kSurfaceTitle", true},   {"kTextRecord", true},
      {"kLineEndQuestion", true}, {"kNameLabel", true},   {"kMsgMonitoringTitle", false},
      {"kMessageSiteOpened", false}, {"kTextRight", false}, {"kTextWidth", false}, {"kBitmapMenu", false},
      {"kTemplateId", false},   {"kText", false},         {"kcontext", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesAText(c.name), c.text) << c.name;
}

TEST(TextNumbers, TheScanFindsCallsAndTextConstants) {
  TextNumberScan scan;
  scan.Add(ReadSource("x.h", "CString LoadResString(unsigned id) { return CString(FindText(id)); }\n"
                             "int ShowMessageById(UINT id, UINT type = 0) { return Box(LoadResString(id), type); }\n"));
  scan.Add(ReadSource("x.cpp",
                      "constexpr UINT kSurfaceTitle = 5665, kCutFillTitle = 19172;\n"
                      "constexpr int kTextRight = 270;\n"
                      "void F() { ShowMessageById(5691, MB_OK); LoadResString( 6747 ); LoadResString(kStaked);\n"
                      "if (kNoDesignText == 5667) {} double kScaleText = 0x5667; MyLoadResString(7000);\n"
                      "// LoadResString(7001)\n Log(\"LoadResString(7002)\"); }\n"));
  scan.Solve();
  std::set<unsigned> found;
  for (const auto& [number, use] : scan.Uses()) found.insert(number);
  EXPECT_EQ(found, (std::set<unsigned>{5665, 19172, 5691, 6747}));
}

// What the scan reads of a function's text parameters: through locals, ?:, casts and the loops
// over lists, whatever the function is called; parameters of other types and those only indexing
// a list of texts are not texts.
TEST(TextNumbers, TheTextParametersComeFromWhatTheBodiesDoWithThem) {
  TextNumberScan scan;
  scan.Add(ReadSource("y.cpp",
                      "void Label(unsigned label, double v) { Line(LoadString(label), v); }\n"
                      "void Pick(bool first, UINT a, int b) { const unsigned id = first ? a : b; Label(id, 0.0); }\n"
                      "void Many(CComboBox& list, std::initializer_list<int> texts) {\n"
                      "  for (int text : texts) list.Add(Load(static_cast<unsigned>(text))); }\n"
                      "CString Load(UINT n) { CString s; s.LoadString(n); return s; }\n"
                      "CString State(int state) { return Load(kStateTexts[state]); }\n"
                      "void Named(const CString& label) { FindText(label); }\n"));
  scan.Solve();
  const auto& functions = scan.TextFunctions();
  const std::map<std::string, std::set<std::size_t>> expected = {
      {"Label", {0}}, {"Pick", {1, 2}}, {"Many", {1}}, {"Load", {0}}};
  EXPECT_EQ(functions, expected);
}

// The check's own cases: each call form, put into the program with a number that has no text,
// is found.
TEST(TextNumbers, EveryFormOfCallWithANumberWithoutATextIsFound) {
  const std::shared_ptr<const marvek::LanguageFile> file = marvek::testing::ProgramLanguageFile();
  ASSERT_TRUE(file);
  struct Case {
    const char* file;
    const char* code;
    unsigned number;
  };
  const Case cases[] = {
      {"app/sitedata/report/ReportWriters.cpp", "void ProbeReport() { AddReportLine(59994, CString()); }", 59994},
      {"app/modes/framework/ModeMenus.cpp",
       "void ProbeMenu(CFSModeMenu& menu) { menu.AddItem(Text(59993), kModeCodeRequestSwitch, 0, true); }", 59993},
      {"app/ui/SharedResources.cpp",
       "constexpr unsigned kProbeTexts[] = {59998};\nvoid ProbeTexts(int i) { LoadResString(kProbeTexts[i]); }", 59998},
      {"app/ui/SharedResources.cpp", "void ProbeChoice(bool a) { LoadResString(a ? 59996 : 5665); }", 59996},
      {"app/ui/SharedResources.cpp", "void ProbeVariable() { const unsigned id = 59995; LoadResString(id); }", 59995},
      {"app/shell/settings/FormatSettings.cpp",
       "namespace { void ProbeList(CComboBox& list) { AddTexts(list, {7432, 7433, 59997}); } }", 59997},
  };
  // One scan with every case in its file (each case's number is its own).
  std::map<std::string, std::string> added;
  for (const Case& c : cases) {
    ASSERT_FALSE(file->FindText(c.number)) << c.number << " has a text";
    ASSERT_TRUE(ProgramSources().count(c.file)) << c.file;
    added[c.file] += std::string("\n") + c.code + "\n";
  }
  const std::vector<std::string> missing = MissingTexts(*file, LayoutControls(*file), ScanProgram(added).Uses());
  for (const Case& c : cases) {
    bool found = false;
    for (const std::string& m : missing) found = found || StartsWith(m, std::to_string(c.number) + " ");
    EXPECT_TRUE(found) << c.code << ": " << c.number << " is not found in " << c.file;
  }
}

TEST(TextNumbers, EveryTextNumberOfTheCodeHasATextInTheShippedLanguageFile) {
  const std::shared_ptr<const marvek::LanguageFile> file = marvek::testing::ProgramLanguageFile();
  ASSERT_TRUE(file);
  std::vector<std::string> missing;
  for (const marvek::DialogLayout& dialog : file->dialogs()) {
    if (dialog.captionId != 0 && !file->FindText(dialog.captionId))
      missing.push_back("layout " + std::to_string(dialog.id) + " caption " + std::to_string(dialog.captionId));
    for (const marvek::DialogControl& control : dialog.controls)
      if (control.textId != 0 && !file->FindText(control.textId))
        missing.push_back("layout " + std::to_string(dialog.id) + " control " + std::to_string(control.id) +
                          " text " + std::to_string(control.textId));
  }
  const TextNumberScan scan = ScanProgram();
  EXPECT_GT(scan.SourceCount(), 100u) << "the scan found too few sources under " << marvek::testing::SourceDir();
  const std::multimap<unsigned, Use> uses = scan.Uses();
  EXPECT_GT(uses.size(), 1000u) << "the scan found too few text numbers";
  for (std::string& m : MissingTexts(*file, LayoutControls(*file), uses)) missing.push_back(std::move(m));
  std::string report;
  for (const std::string& m : missing) report += m + "\n";
  EXPECT_TRUE(missing.empty()) << "text numbers without a text in " << file->path() << ":\n" << report;
}
