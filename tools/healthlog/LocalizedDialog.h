#pragma once
// The language choices of the diagnostics program's dialogs: the character set a language needs,
// and the font a dialog gives its controls when the user's interface language needs other glyphs
// than the system's language.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/core/locale/LocaleTypes.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek {
class LanguageFile;
}

namespace marvek::healthlog {

// The abbreviations of the report's language files that serve `language`, best first: its own
// ("DEA" for German (Austria)), then its language's ("DEU"; Traditional Chinese "CHT" for
// Taiwan, Hong Kong and Macao, else "CHS"). English, the file without an abbreviation, is last
// and not listed.
std::vector<std::string> ReportLanguageAbbreviations(LANGID language);

// The report's language file for `language` (0: the user's interface language) beside the
// program: the first of ReportLanguageAbbreviations that is there, else the English file; null
// when none loads or a lookup fails (its errno in `error`).
std::unique_ptr<LanguageFile> LoadReportLanguageFile(const std::filesystem::path& programPath, LANGID language,
                                                     int* error = nullptr);

// Centres `window` over `owner` (over the screen when there is none or it is hidden) and moves
// it back inside the screen where it sticks out; its size stays and it is not activated.
void CentreOverOwner(HWND window, HWND owner);

// The base of the report's dialogs: the layout in the right language, the stock GUI font's face
// in place of the standard dialog faces on East Asian systems, and a font of the interface
// language for every control when the system's language writes with other glyphs.
class CLocalizedDialog : public CDialog {
 public:
  CLocalizedDialog() = default;
  ~CLocalizedDialog() override;

  // Takes layout `id` of the report's language file for `language` (0: the user's interface
  // language) beside the program, with its texts; false when no file has it.
  bool LoadTemplate(const std::filesystem::path& programPath, UINT id, LANGID language = 0);
  // Takes a layout given as it stands (tests, built-in layouts).
  void UseTemplate(DialogTemplate dialogTemplate, LANGID language);
  bool HasTemplate() const { return m_loaded; }
  // The language file the layout came from, for its pictures; else the dialog resources.
  const LanguageFile* Resources() const;
  const DialogTemplate& Template() const { return m_template; }

  // Modeless, or modal; without a loaded layout nothing is made (FALSE; -1).
  BOOL Create(CWnd* parent);
  INT_PTR DoModal() override;

  // Before creation: on a system writing Chinese, Japanese or Korean (or with such an interface
  // language), a layout in "MS Shell Dlg", "MS Sans Serif", "Microsoft Sans Serif" or "Helv"
  // takes the stock GUI font's face and point size. A layout without a font is left alone.
  virtual void AdjustTemplateFont();

  // The character set of a language: 134 Simplified and 136 Traditional Chinese, 128 Japanese,
  // 129 Korean, 204 Russian, else 1 (the default).
  static BYTE CharsetForLanguage(LANGID language);

  // The language the dialog's layout was loaded in (0: not yet chosen).
  LANGID Language() const { return m_language; }
  void SetLanguage(LANGID language) { m_language = language; }

  // Whether the dialog needs a font of its own: the interface language (the dialog's language,
  // else the thread's, else the user's interface language, chosen once) differs from the system's
  // in its primary language and its character set, and is one of Chinese, Japanese, Korean and
  // Russian. Fills the character set, the face and the point size (8 unless chosen).
  bool ChooseInterfaceFont(BYTE& charset, std::u16string& face, int& pointSize);

  // The font made for the interface language (null: none).
  HFONT InterfaceFont() const { return m_interfaceFont; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // WM_SETFONT before initialisation: makes the interface language's font once, when needed.
  void OnSetFont();
  // The start of initialisation: the interface font, when made, on every child. Derived dialogs
  // call it first from their own.
  BOOL OnInitDialog() override;

 private:
  LANGID m_language = 0;
  DialogTemplate m_template;
  bool m_loaded = false;
  std::shared_ptr<const LanguageFile> m_file;
  HFONT m_interfaceFont = nullptr;
};

}  // namespace marvek::healthlog
