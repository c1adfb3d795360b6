#include "tools/healthlog/LocalizedDialog.h"

#include <algorithm>

#include "platform/core/lang/LanguageFile.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/locale/LocaleTable.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::healthlog {
namespace {

constexpr unsigned kChinese = 0x04, kJapanese = 0x11, kKorean = 0x12, kRussian = 0x19;
unsigned Primary(LANGID language) { return language & 0x3FF; }
unsigned Sub(LANGID language) { return language >> 10; }

// The language part of a locale name ("pt" of "pt_BR").
std::string LanguageOf(const std::string& posixName) { return posixName.substr(0, posixName.find('_')); }

}  // namespace

std::vector<std::string> ReportLanguageAbbreviations(LANGID language) {
  std::vector<std::string> out;
  const auto add = [&out](const std::u16string& abbreviation) {
    const std::string text(abbreviation.begin(), abbreviation.end());
    if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  };
  const std::optional<LocaleRow> row = FindLocaleRow(language);
  if (row) add(row->languageAbbreviation);
  if (Primary(language) == kChinese) {
    // Taiwan 1, Hong Kong 3, Macao 5 and the Traditional neutral 0x1F write Traditional Chinese.
    const unsigned sub = Sub(language);
    add(sub == 1 || sub == 3 || sub == 5 || sub == 0x1F ? u"CHT" : u"CHS");
  } else if (const std::optional<LocaleRow> neutral = row ? row : FindLocaleRow(Primary(language))) {
    add(LanguageAbbreviation(LanguageOf(neutral->posixName)));
  }
  return out;
}

std::unique_ptr<LanguageFile> LoadReportLanguageFile(const std::filesystem::path& programPath, LANGID language,
                                                     int* error) {
  if (language == 0) language = GetUserDefaultUILanguage();
  std::vector<std::string> abbreviations = ReportLanguageAbbreviations(language);
  if (abbreviations.empty()) abbreviations.push_back("ENU");
  std::unique_ptr<LanguageFile> fallback;
  for (const std::string& abbreviation : abbreviations) {
    int failure = 0;
    // A file of this abbreviation, else the English one.
    std::unique_ptr<LanguageFile> file = LoadLanguageResourceFile(programPath, "_PC", "", abbreviation, &failure);
    if (error) *error = failure;
    if (!file) {
      if (failure != 0) return nullptr;
      continue;
    }
    if (file->language() == abbreviation) return file;
    fallback = std::move(file);
  }
  return fallback;
}

BYTE CLocalizedDialog::CharsetForLanguage(LANGID language) {
  switch (Primary(language)) {
    case kChinese: return Sub(language) == 2 ? 134 : Sub(language) == 1 ? 136 : 1;
    case kJapanese: return 128;
    case kKorean: return 129;
    case kRussian: return 204;
    default: return 1;
  }
}

bool CLocalizedDialog::ChooseInterfaceFont(BYTE& charset, std::u16string& face, int& pointSize) {
  pointSize = 8;
  const LANGID system = GetSystemDefaultLangID();
  // Chosen once: the user's interface language, which stands before the thread's locale.
  if (m_language == 0) m_language = GetUserDefaultUILanguage();
  if (Primary(system) == Primary(m_language)) return false;
  const BYTE own = CharsetForLanguage(m_language);
  if (own == CharsetForLanguage(system)) return false;
  charset = own;
  switch (Primary(m_language)) {
    case kChinese:
      pointSize = 9;
      if (Sub(m_language) == 2) face = u"SimSun";
      else if (Sub(m_language) == 1) face = u"MingLiU";
      else return false;
      return true;
    case kJapanese: face = u"MS PGothic"; pointSize = 9; return true;
    case kKorean: face = u"Dotum"; pointSize = 9; return true;
    case kRussian: face = u"Microsoft Sans Serif"; pointSize = 8; return true;
    default: return false;
  }
}

}  // namespace marvek::healthlog

namespace marvek::healthlog {

namespace {

bool WritesEastAsian(LANGID language) {
  const unsigned primary = Primary(language);
  return primary == kChinese || primary == kJapanese || primary == kKorean;
}

}  // namespace

CLocalizedDialog::~CLocalizedDialog() {
  if (GetSafeHwnd()) DestroyWindow();
  if (m_interfaceFont) ::DeleteObject(m_interfaceFont);
}

bool CLocalizedDialog::LoadTemplate(const std::filesystem::path& programPath, UINT id, LANGID language) {
  m_loaded = false;
  if (language == 0) language = GetUserDefaultUILanguage();
  std::shared_ptr<const LanguageFile> file = LoadReportLanguageFile(programPath, language);
  const DialogLayout* layout = file ? file->FindDialog(id) : nullptr;
  if (!layout) return false;
  UseTemplate(DialogTemplate::FromLayout(*layout, file.get()), language);
  m_file = std::move(file);
  return true;
}

const LanguageFile* CLocalizedDialog::Resources() const { return m_file ? m_file.get() : ui::DialogResources(); }

void CLocalizedDialog::UseTemplate(DialogTemplate dialogTemplate, LANGID language) {
  m_template = std::move(dialogTemplate);
  m_loaded = true;
  if (m_language == 0) m_language = language;
}

BOOL CLocalizedDialog::Create(CWnd* parent) {
  if (!m_loaded) return FALSE;
  AdjustTemplateFont();
  return CreateIndirect(m_template, parent);
}

INT_PTR CLocalizedDialog::DoModal() {
  if (!m_loaded) return -1;
  AdjustTemplateFont();
  SetTemplate(m_template);
  return CDialog::DoModal();
}

void CLocalizedDialog::AdjustTemplateFont() {
  if (!m_loaded || m_template.fontPointSize == 0) return;
  const LANGID interfaceLanguage = m_language ? m_language : GetUserDefaultUILanguage();
  if (!WritesEastAsian(GetSystemDefaultLangID()) && !WritesEastAsian(interfaceLanguage)) return;
  const std::u16string& face = m_template.fontFace;
  if (face != u"MS Shell Dlg" && face != u"MS Sans Serif" && face != u"Microsoft Sans Serif" && face != u"Helv") return;
  HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!stock) stock = ::GetStockObject(SYSTEM_FONT);
  LOGFONT logFont{};
  if (!stock || ::GetObject(stock, sizeof logFont, &logFont) <= 0) return;
  const int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
  m_template.fontPointSize = (height * 72 + 48) / 96;  // at 96 pixels per inch, rounded
  m_template.fontFace = logFont.lfFaceName;
}

void CLocalizedDialog::OnSetFont() {
  if (m_interfaceFont) return;
  BYTE charset = 1;
  std::u16string face;
  int pointSize = 8;
  if (!ChooseInterfaceFont(charset, face, pointSize)) return;
  LOGFONT logFont{};
  const std::size_t length = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
  std::copy_n(face.begin(), length, logFont.lfFaceName);
  logFont.lfCharSet = charset;
  logFont.lfOutPrecision = 4;    // true-type faces
  logFont.lfClipPrecision = 0x40;
  logFont.lfHeight = -(pointSize * 96 / 72);
  m_interfaceFont = ::CreateFontIndirect(&logFont);
}

BOOL CLocalizedDialog::OnInitDialog() {
  if (m_interfaceFont) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_interfaceFont), TRUE);
  }
  return CDialog::OnInitDialog();
}

LRESULT CLocalizedDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFONT) OnSetFont();
  return CDialog::WindowProc(message, wParam, lParam);
}

void CentreOverOwner(HWND dialog, HWND owner) {
  RECT box{};
  if (!dialog || !::GetWindowRect(dialog, &box)) return;
  const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  RECT centre = screen;
  if (owner && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &centre);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  int x = (centre.left + centre.right) / 2 - width / 2;
  int y = (centre.top + centre.bottom) / 2 - height / 2;
  if (x + width > screen.right) x = screen.right - width;
  if (y + height > screen.bottom) y = screen.bottom - height;
  if (x < screen.left) x = screen.left;
  if (y < screen.top) y = screen.top;
  ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}


}  // namespace marvek::healthlog
