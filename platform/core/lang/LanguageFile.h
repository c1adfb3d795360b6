#pragma once
// The language file: every user-visible text of the program by number, plus the dialog layouts
// and bitmaps that the windows ask for by number or by name.
//
// The file is UTF-8 text, one record a line (the format is described in platform/core/README.md):
//
//   MARVEK-LTK<TAB>1                      first line, the format and its revision
//   language<TAB>ENU                      three-letter language abbreviation
//   version<TAB>0.1 Build 0               the program version the file was built for
//   5035<TAB>OK                           a text: number, tab, text with \t \n \r \\ escapes
//   dialog<TAB>20581<TAB>MESSAGE<TAB>style<TAB>x<TAB>y<TAB>w<TAB>h<TAB>caption text number
//   control<TAB>id<TAB>class<TAB>style<TAB>x<TAB>y<TAB>w<TAB>h<TAB>text number
//   end                                   closes the dialog block
//   bitmap<TAB>20540<TAB>ENTERKEY<TAB>png<TAB>hex bytes of the image file
//   toolbar<TAB>128<TAB>16<TAB>16<TAB>57600,57601,0,57634   a toolbar: its button size and the
//                                        command of each button in order, 0 for a separator; its
//                                        pictures are the bitmap of the same number
//
// Lines starting with '#' and empty lines are comments. A name of "-" means "no name".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvek {

struct DialogControl {
  int id = 0;
  std::string className;     // "BUTTON", "STATIC", "EDIT", "LISTBOX", ... or a registered class
  std::uint32_t style = 0;   // window style bits
  int x = 0, y = 0, width = 0, height = 0;  // dialog units of our toolkit: pixels
  std::uint32_t textId = 0;  // text number of the control's initial text; 0 for none
};

struct DialogLayout {
  std::uint32_t id = 0;
  std::string name;  // empty when the dialog has only a number
  std::uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels
  std::uint32_t captionId = 0;              // text number of the caption; 0 for none
  // The font of the dialog and its controls (a "font" line after the dialog line); a point size
  // of 0: none, the controls get the stock GUI font.
  int fontPointSize = 0;
  std::u16string fontFace;
  std::vector<DialogControl> controls;  // in tab order, as written
};

struct BitmapResource {
  std::uint32_t id = 0;
  std::string name;                 // empty when the bitmap has only a number
  std::string format;               // "png" or "bmp": the image file format of `bytes`
  std::vector<std::uint8_t> bytes;  // the image file as stored
};

struct ToolBarResource {
  std::uint32_t id = 0;
  int width = 0, height = 0;           // one button's picture, in pixels
  std::vector<std::uint32_t> buttons;  // command ids in order; 0 for a separator
};

class LanguageFile {
 public:
  // Reads a whole language file. On bad input returns null and sets `error` to a message
  // naming the line.
  static std::unique_ptr<LanguageFile> Parse(std::string_view content, std::string& error);
  static std::unique_ptr<LanguageFile> Load(const std::filesystem::path& path, std::string& error);

  // Reads only the header of a file on disk: its program version, or nothing when the file
  // cannot be read or has no valid header.
  static std::optional<std::string> ReadVersion(const std::filesystem::path& path);

  // The text of a number, or null when the file has none ("not found" is distinct from an
  // empty text).
  const std::u16string* FindText(std::uint32_t id) const;
  // The text of a number; empty when the file has none.
  std::u16string Text(std::uint32_t id) const;

  const DialogLayout* FindDialog(std::uint32_t id) const;
  const DialogLayout* FindDialog(std::string_view name) const;  // name compared ignoring case
  const std::vector<DialogLayout>& dialogs() const { return m_dialogs; }  // as the file lists them
  const BitmapResource* FindBitmap(std::uint32_t id) const;
  const BitmapResource* FindBitmap(std::string_view name) const;  // name compared ignoring case
  const ToolBarResource* FindToolBar(std::uint32_t id) const;

  const std::string& language() const { return m_language; }
  const std::string& version() const { return m_version; }
  const std::filesystem::path& path() const { return m_path; }
  std::size_t textCount() const { return m_texts.size(); }

 private:
  std::string m_language;
  std::string m_version;
  std::filesystem::path m_path;
  std::unordered_map<std::uint32_t, std::u16string> m_texts;
  std::vector<DialogLayout> m_dialogs;
  std::vector<BitmapResource> m_bitmaps;
  std::vector<ToolBarResource> m_toolBars;

  friend class LanguageFileParser;
};

// True when two version texts name the same version: compared ignoring letter case, and a text
// written with commas ("2, 6, 1, 44") equals the same fields written with points ("2.6.1.44").
bool SameFileVersion(std::string_view a, std::string_view b);

// The start-up message shown when no language file is found; "%s" stands for the suffix.
inline constexpr char16_t kMissingLanguageFileMessage[] =
    u"A required file, 'Marvek%s.ltk', is missing.  Please reinstall the application.";
// The message above with the suffix filled in.
std::u16string MissingLanguageFileMessage(std::u16string_view suffix = u"_PC");

// The file names tried, in order, for one lookup in the program folder: the title of `fileName`
// (or, when it is empty, of the program file) followed by the suffix and the language
// abbreviation, extension "LTK"; the same without the abbreviation; and, only when a file name
// is given, that file name itself.
std::vector<std::string> LanguageFileCandidates(const std::filesystem::path& programPath,
                                                std::string_view suffix, std::string_view fileName,
                                                std::string_view abbreviation);

// Tries the candidates above in the program's folder (names matched ignoring letter case, as
// the files are named on the install medium) and returns the first file that loads, or null.
// When a name cannot be looked up or the folder cannot be listed, the search stops there (a
// later candidate must not stand in for one that may be present): null with the errno in
// `error`, which is 0 when the files are simply missing or do not load.
std::unique_ptr<LanguageFile> LoadLanguageResourceFile(const std::filesystem::path& programPath,
                                                       std::string_view suffix,
                                                       std::string_view fileName,
                                                       std::string_view abbreviation,
                                                       int* error = nullptr);

// The program's lookup: first with the debug file "Marvek_Debug.ltk", then without a file name,
// both with the suffix "_PC". Null when nothing loads; the caller then shows
// MissingLanguageFileMessage() and stops. A lookup that failed ends the search as above.
std::unique_ptr<LanguageFile> LoadProgramLanguageFile(const std::filesystem::path& programPath,
                                                      std::string_view abbreviation, int* error = nullptr);
// The same with the user's language abbreviation (UserLocale(), at most three characters).
std::unique_ptr<LanguageFile> LoadProgramLanguageFile(const std::filesystem::path& programPath,
                                                      int* error = nullptr);

// Whether "Marvek_PC.ltk" beside the program was built for this program's version
// (ProgramFileVersion, compared as SameFileVersion does). The debug file and the files of other
// languages are not looked at.
bool IsLanguageFileCurrent(const std::filesystem::path& programPath);

// The language file the running program reads its texts from. Installing one also makes it the
// text source of CString::LoadString. Safe to read from any thread.
void SetCurrentLanguageFile(std::shared_ptr<const LanguageFile> file);
// The calling thread's module texts while a ModuleTextsScope runs, else the program's.
std::shared_ptr<const LanguageFile> CurrentLanguageFile();

// A library of ours that carries its own texts runs its entry points and its windows' messages
// inside one of these: on this thread alone, CurrentLanguageFile() (so CString::LoadString and
// the window system's dialog layouts) gives `file`, null giving the program's again; the
// previous module's come back at the end. Other threads, the host's among them, are untouched.
class ModuleTextsScope {
 public:
  explicit ModuleTextsScope(std::shared_ptr<const LanguageFile> file);
  ~ModuleTextsScope();
  ModuleTextsScope(const ModuleTextsScope&) = delete;
  ModuleTextsScope& operator=(const ModuleTextsScope&) = delete;

 private:
  std::shared_ptr<const LanguageFile> previous_;
};
// The module texts of the calling thread's innermost scope; null outside one (or for null).
std::shared_ptr<const LanguageFile> ThreadModuleTexts();

// The text of a number from the current language file; nothing when the number is missing or no
// file is loaded.
std::optional<std::u16string> FindResText(std::uint32_t id);
// The same, empty when missing.
std::u16string LoadResText(std::uint32_t id);

// The numbers that LoadResText and CString::LoadString were asked for while a language file was
// current and that it has no text for: the code's texts that show empty. Each number once, in
// order of number; any thread. The program names them at its exit, its tests fail on them.
std::vector<std::uint32_t> MissingTextsMet();
void ClearMissingTextsMet();

}  // namespace marvek
