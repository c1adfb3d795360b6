// The own-default list against the program's sources: every default body of a hook or service
// method (each notes its name with NoteDefaultRan) that no class of the program overrides is the
// program's answer wherever the operator reaches it, whether or not a test runs it. Each must be
// on the list (own-defaults.txt beside this file) with its reason. The classes of the test
// folders are test doubles and do not count as overrides.
//
// The sources are read as the compiler's input would be after comments and literals: a class is
// its head (`class` or `struct`, its name, its bases) and the declarations of its own body, the
// bodies of its functions and nested classes left out; an override is a declaration there that
// names the method, followed by `override` or `final`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments left out and string and character literals emptied (raw strings too).
std::string Code(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      out += ' ';
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (text[i] == '"' && i > 0 && text[i - 1] == 'R') {
      const std::size_t open = text.find('(', i);
      const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
      const std::size_t end = text.find(close, open);
      out += "\"\"";
      i = end == std::string::npos ? text.size() : end + close.size();
    } else if (text[i] == '"' || (text[i] == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      const char quote = text[i];
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != quote && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      out += quote;
      out += quote;
      i = j + 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// A class of the program: its name, the last names of its bases and its own declarations, each
// ending where its ';' or its body's '}' was.
struct ClassOfProgram {
  std::string name;
  std::vector<std::string> bases;
  std::vector<std::string> declarations;
};

std::size_t SkipSpace(const std::string& code, std::size_t i) {
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
  return i;
}

std::string WordAt(const std::string& code, std::size_t i) {
  std::size_t end = i;
  while (end < code.size() && IsWordChar(code[end])) ++end;
  return code.substr(i, end - i);
}

// The last name of each base ("public marvek::CMapHooks" gives "CMapHooks"; template arguments
// are left out).
std::vector<std::string> BaseNames(const std::string& list) {
  std::vector<std::string> names;
  int angle = 0;
  std::string last;
  auto close = [&] {
    if (!last.empty()) names.push_back(last);
    last.clear();
  };
  for (std::size_t i = 0; i < list.size();) {
    const char c = list[i];
    if (c == '<') ++angle;
    if (c == '>') --angle;
    if (angle == 0 && c == ',') close();
    if (angle == 0 && IsWordChar(c)) {
      const std::string word = WordAt(list, i);
      if (word != "public" && word != "protected" && word != "private" && word != "virtual") last = word;
      i += word.size();
      continue;
    }
    ++i;
  }
  close();
  return names;
}

// The declarations of a class body at its own level: a function's or nested class's body ends its
// declaration and is left out.
std::vector<std::string> Declarations(const std::string& code, std::size_t open, std::size_t close) {
  std::vector<std::string> declarations;
  std::string current;
  int depth = 0;
  for (std::size_t i = open + 1; i < close; ++i) {
    const char c = code[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) declarations.push_back(std::move(current)), current.clear();
    } else if (depth == 0 && c == ';') {
      declarations.push_back(std::move(current));
      current.clear();
    } else if (depth == 0) {
      current += c;
    }
  }
  return declarations;
}

std::size_t MatchingBrace(const std::string& code, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < code.size(); ++i) {
    if (code[i] == '{') ++depth;
    if (code[i] == '}' && --depth == 0) return i;
  }
  return code.size();
}

void ReadClasses(const std::string& code, std::vector<ClassOfProgram>& classes) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (!IsWordChar(code[i]) || (i > 0 && IsWordChar(code[i - 1]))) continue;
    const std::string keyword = WordAt(code, i);
    if (keyword != "class" && keyword != "struct") {
      i += keyword.size() - 1;
      continue;
    }
    std::size_t j = SkipSpace(code, i + keyword.size());
    if (code.compare(j, 2, "[[") == 0) j = SkipSpace(code, code.find("]]", j) + 2);
    ClassOfProgram found;
    found.name = WordAt(code, j);
    if (found.name.empty()) continue;
    j = SkipSpace(code, j + found.name.size());
    if (WordAt(code, j) == "final") j = SkipSpace(code, j + 5);
    std::string bases;
    if (j < code.size() && code[j] == ':' && code.compare(j, 2, "::") != 0) {
      const std::size_t end = code.find_first_of("{;()", j);
      if (end == std::string::npos || code[end] != '{') continue;
      bases = code.substr(j + 1, end - j - 1);
      j = end;
    }
    if (j >= code.size() || code[j] != '{') continue;
    found.bases = BaseNames(bases);
    found.declarations = Declarations(code, j, MatchingBrace(code, j));
    classes.push_back(std::move(found));
  }
}

bool InTestFolder(const fs::path& path) {
  for (const fs::path& part : path)
    if (part == "tests") return true;
  return false;
}

// The program's sources: the default bodies ("Interface::Method", with a file of each) and the
// classes.
struct ProgramSources {
  std::map<std::string, std::string> defaults;
  std::vector<ClassOfProgram> classes;
};

ProgramSources ReadProgramSources() {
  ProgramSources sources;
  const fs::path app = marvek::testing::SourceDir() / "app";
  const std::string note = "NoteDefaultRan(\"";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(app)) {
    const fs::path relative = fs::relative(entry.path(), app);
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || InTestFolder(relative) || (extension != ".h" && extension != ".cpp")) continue;
    const std::string text = marvek::testing::ReadFile(entry.path());
    for (std::size_t at = text.find(note); at != std::string::npos; at = text.find(note, at + 1)) {
      const std::size_t begin = at + note.size();
      sources.defaults.emplace(text.substr(begin, text.find('"', begin) - begin), "app/" + relative.string());
    }
    ReadClasses(Code(text), sources.classes);
  }
  return sources;
}

// Whether `word` stands in the declaration as a word of its own.
bool HasWord(const std::string& declaration, const std::string& word) {
  for (std::size_t at = declaration.find(word); at != std::string::npos; at = declaration.find(word, at + 1))
    if ((at == 0 || !IsWordChar(declaration[at - 1])) &&
        (at + word.size() == declaration.size() || !IsWordChar(declaration[at + word.size()])))
      return true;
  return false;
}

// Whether the declaration names the function `name`: the word followed by its parameter list.
bool NamesFunction(const std::string& declaration, const std::string& name) {
  for (std::size_t at = declaration.find(name); at != std::string::npos; at = declaration.find(name, at + 1)) {
    if (at > 0 && IsWordChar(declaration[at - 1])) continue;
    const std::size_t next = SkipSpace(declaration, at + name.size());
    if (next < declaration.size() && declaration[next] == '(') return true;
  }
  return false;
}

// Whether a class deriving from `interface` (directly or through others) declares an override of
// `method`.
bool Overridden(const ProgramSources& sources, const std::string& interface, const std::string& method) {
  std::vector<std::string> bases{interface};
  std::set<const ClassOfProgram*> seen;
  while (!bases.empty()) {
    const std::string base = bases.back();
    bases.pop_back();
    for (const ClassOfProgram& c : sources.classes) {
      if (seen.count(&c) || std::find(c.bases.begin(), c.bases.end(), base) == c.bases.end()) continue;
      seen.insert(&c);
      bases.push_back(c.name);
      for (const std::string& declaration : c.declarations)
        if (NamesFunction(declaration, method) && (HasWord(declaration, "override") || HasWord(declaration, "final")))
          return true;
    }
  }
  return false;
}

// The list's lines: the method and its reason.
std::map<std::string, std::string> OwnDefaultLines() {
  std::map<std::string, std::string> lines;
  std::ifstream in(MARVEK_OWN_DEFAULTS);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t colon = line.find(": ");
    lines[line.substr(0, colon)] = colon == std::string::npos ? std::string() : line.substr(colon + 2);
  }
  return lines;
}

TEST(OwnDefaultsList, EveryDefaultNothingInTheProgramOverridesIsListedWithItsReason) {
  const ProgramSources sources = ReadProgramSources();
  ASSERT_GT(sources.defaults.size(), 100u) << "the default bodies were not found under app/";
  const std::map<std::string, std::string> listed = OwnDefaultLines();
  for (const auto& [method, file] : sources.defaults) {
    const std::size_t colons = method.find("::");
    ASSERT_NE(colons, std::string::npos) << method << " in " << file;
    if (Overridden(sources, method.substr(0, colons), method.substr(colons + 2))) continue;
    const auto line = listed.find(method);
    EXPECT_TRUE(line != listed.end())
        << "nothing in the program overrides " << method << " (" << file
        << "): answer it in the program, or name it with its reason in own-defaults.txt";
  }
  for (const auto& [method, reason] : listed) {
    EXPECT_TRUE(sources.defaults.count(method)) << method << " is listed but has no default body: take its line off";
    EXPECT_FALSE(reason.empty()) << method << " is listed without its reason";
  }
}

// The reading of the sources itself, on a small made-up header: an override through a second
// class counts, a declaration that only calls the method or names it in a nested class does not.
TEST(OwnDefaultsList, AnOverrideIsADeclarationOfTheClassOrOfOneDerivedFromIt) {
  const std::string header = R"(
    class Hooks { public: virtual int Answer() { NoteDefaultRan("Hooks::Answer"); return 0; } };
    // class Hooks : Other { int Asked() override; };
    struct Near : public marvek::Hooks {
      int Other() override { return Answer(); }
      struct Inner { int Asked() override; };
      const char* text = "int Kept() override;";
    };
    class Far final : Near { int Kept() final; };
  )";
  ProgramSources sources;
  ReadClasses(Code(header), sources.classes);
  EXPECT_FALSE(Overridden(sources, "Hooks", "Answer"));
  EXPECT_TRUE(Overridden(sources, "Hooks", "Other"));
  EXPECT_TRUE(Overridden(sources, "Hooks", "Kept"));
  EXPECT_FALSE(Overridden(sources, "Hooks", "Asked"));
}

}  // namespace
