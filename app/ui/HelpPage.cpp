#include "app/ui/HelpPage.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/system/Help.h"

namespace marvek::ui {
namespace {

constexpr unsigned kViewerFailedText = 5013;  // the viewer %s cannot be started
// The viewer named to the operator when it does not start.
constexpr const char16_t* kViewerName = u"xdg-open";

bool IsFullPath(const CString& page) {
  return page.Left(1) == u"/" || page.Left(2) == u"\\\\";
}

}  // namespace

CString HelpPageAddress(const CString& page, const CString& anchor) {
  CString path = page.IsEmpty() ? CString(kDefaultHelpPage) : page;
  if (!IsFullPath(path)) path = GetExeFolder() + u"Help/" + path;
  path.Replace(u'\\', u'/');
  // A share ("//server/...") keeps its two slashes after the scheme's; a path its root slash.
  CString address = path.Left(2) == u"//" ? CString(u"file:") + path : CString(u"file://") + path;
  if (!anchor.IsEmpty()) address += CString(u"#") + anchor;
  return address;
}

void ShowHelpPage(const CString& page, const CString& anchor) {
  const CString address = HelpPageAddress(page, anchor);
  if (marvek::Help().Open(address.ToUtf8())) return;
  CString text;
  text.Format(LoadResString(kViewerFailedText).GetString(), kViewerName);
  ShowMessage(text.GetString(), MB_OK);
}

}  // namespace marvek::ui
