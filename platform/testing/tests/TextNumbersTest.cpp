// Every text number that the field program's code can load has a text in the language file the
// program ships: a number without one shows as an empty title, caption or message box.
//
// The code names its text numbers in two ways, and the scan reads both: a number handed straight
// to a text-loading call (LoadResString(5035), ShowMessageById(5691, ...)), and a constant named
// as a text (kReportCaption = 5677, kNoDesignText = 5667, kSurfaceTitle = 5665). Names of the
// same words that are not texts are left out: window messages (kMsg...) and text positions
// (kTextRight, kTextWidth). A constant whose number is a control of a dialog layout is a control
// id, not a text. The program's layouts' own captions and control texts are checked as well.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

constexpr std::string_view kScannedFolders[] = {"app", "platform", "common", "components"};

// Calls whose first argument is a text number.
const std::set<std::string, std::less<>> kTextCalls = {
    "LoadResString",  "LoadResText",         "LoadString",    "ShowMessageById",   "ShowWarningPopupById",
    "ShowMapPopupById", "SetTitleBarTextById", "SetTextById",   "SetTitleById",      "SetCaptionById",
    "SetStatusById",  "SetPromptById",       "AppendItemById", "AddTextRowById",   "AddOptionById",
    "AddItemById",    "AddElevationRowById", "AddDistanceRowById", "AddButtonById"};

constexpr std::string_view kTextWords[] = {"Text", "Texts", "Caption", "Title", "Question", "Prompt",
                                           "Warning", "Label"};
constexpr std::string_view kPlaceWords[] = {"Right", "Left", "Top", "Bottom", "Width", "Height",
                                            "Margin", "Gap", "Colour", "Color", "X", "Y"};

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool StartsWith(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }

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

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Use {
  std::string file;
  std::string name;
};

// The text numbers that one source names, with the call or constant that names each.
void ScanSource(const std::string& relative, const std::string& text, std::multimap<unsigned, Use>& uses) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto skipSpace = [&](std::size_t at) {
    while (at < n && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return at;
  };
  const auto number = [&](std::size_t at, unsigned& value) {
    std::size_t end = at;
    while (end < n && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Three to six digits, and not the start of a longer expression (a hex or floating literal).
    if (end - at < 3 || end - at > 6 || (end < n && (IsIdentifierChar(text[end]) || text[end] == '.'))) return false;
    value = static_cast<unsigned>(std::stoul(text.substr(at, end - at)));
    return true;
  };
  while (i < n) {
    if (!IsIdentifierChar(text[i]) || (i > 0 && IsIdentifierChar(text[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && IsIdentifierChar(text[end])) ++end;
    const std::string name = text.substr(i, end - i);
    std::size_t at = skipSpace(end);
    unsigned value = 0;
    if (at < n && text[at] == '(' && kTextCalls.count(name)) {
      if (number(skipSpace(at + 1), value)) uses.emplace(value, Use{relative, name + "("});
    } else if (at + 1 < n && text[at] == '=' && text[at + 1] != '=' && NamesAText(name)) {
      if (number(skipSpace(at + 1), value)) uses.emplace(value, Use{relative, name});
    }
    i = end;
  }
}

bool IsScannedSource(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  if (ext != ".cpp" && ext != ".h") return false;
  for (const auto& part : path)
    if (part == "tests") return false;
  return true;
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
  std::multimap<unsigned, Use> uses;
  ScanSource("x.cpp",
             "constexpr UINT kSurfaceTitle = 5665, kCutFillTitle = 19172;\n"
             "constexpr int kTextRight = 270;\n"
             "ShowMessageById(5691, MB_OK); LoadResString( 6747 ); LoadResString(kStaked);\n"
             "if (kNoDesignText == 5667) {} double kScaleText = 0x5667; MyLoadResString(7000);\n",
             uses);
  std::set<unsigned> found;
  for (const auto& [number, use] : uses) found.insert(number);
  EXPECT_EQ(found, (std::set<unsigned>{5665, 19172, 5691, 6747}));
}

TEST(TextNumbers, EveryTextNumberOfTheCodeHasATextInTheShippedLanguageFile) {
  const std::shared_ptr<const marvek::LanguageFile> file = marvek::testing::ProgramLanguageFile();
  ASSERT_TRUE(file);
  std::set<unsigned> controls;
  std::vector<std::string> missing;
  for (const marvek::DialogLayout& dialog : file->dialogs()) {
    if (dialog.captionId != 0 && !file->FindText(dialog.captionId))
      missing.push_back("layout " + std::to_string(dialog.id) + " caption " + std::to_string(dialog.captionId));
    for (const marvek::DialogControl& control : dialog.controls) {
      controls.insert(static_cast<unsigned>(control.id));
      if (control.textId != 0 && !file->FindText(control.textId))
        missing.push_back("layout " + std::to_string(dialog.id) + " control " + std::to_string(control.id) +
                          " text " + std::to_string(control.textId));
    }
  }

  const std::filesystem::path root = marvek::testing::SourceDir();
  // The controls of the other programs' layouts too: the platform's dialogs serve them all.
  for (const auto& entry : std::filesystem::directory_iterator(root / "resources/dialogs")) {
    if (entry.path().extension() != ".dlg") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (StartsWith(line, "control\t")) controls.insert(static_cast<unsigned>(std::stoul(line.substr(8))));
  }
  std::multimap<unsigned, Use> uses;
  std::size_t files = 0;
  for (std::string_view top : kScannedFolders) {
    if (!std::filesystem::is_directory(root / top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsScannedSource(entry.path().lexically_relative(root))) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ScanSource(entry.path().lexically_relative(root).generic_string(), text.str(), uses);
      ++files;
    }
  }
  EXPECT_GT(files, 100u) << "the scan found too few sources under " << root;
  EXPECT_GT(uses.size(), 100u) << "the scan found too few text numbers";
  for (const auto& [number, use] : uses) {
    if (file->FindText(number)) continue;
    const bool call = EndsWith(use.name, "(");
    if (!call && controls.count(number)) continue;  // a control id named as its label
    missing.push_back(std::to_string(number) + " (" + use.name + " in " + use.file + ")");
  }
  std::string report;
  for (const std::string& m : missing) report += m + "\n";
  EXPECT_TRUE(missing.empty()) << "text numbers without a text in " << file->path() << ":\n" << report;
}
