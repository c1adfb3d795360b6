/*
 * Shows explanatory pictures in a dialog, either one alone or a series the operator pages through.
 * The single dialog remembers its picture and caption when they are set and applies them once the
 * window exists. The group dialog overrides the same setters to record pages as well, and its OK
 * handler moves an index over those lists and shows the page through the base class setters.
 */
#include "app/stakeout/DiagramDlgs.h"

#include "app/foundation/util/AppBasics.h"

namespace {
constexpr UINT kCloseText = 5027, kMoreText = 6444, kBackText = 5032;
}  // namespace

// ---- CFSDiagramDlg ----

CFSDiagramDlg::CFSDiagramDlg() : CFSDialog(kTemplateId) {
  GetKeyBar()->HideOkKey();
  GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE);
}

void CFSDiagramDlg::SetPicture(UINT pictureId) {
  m_pictureId = pictureId;
  m_picture.SetBitmap(pictureId);
}

void CFSDiagramDlg::SetCaption(const CString& text) {
  m_caption = text;
  SetTitle(text);
}

void CFSDiagramDlg::SetCaptionById(UINT textId) { SetCaption(LoadResString(textId)); }

BOOL CFSDiagramDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_picture.SubclassDlgItem(kPictureControl, this);
  // Centred in the dialog's window at the picture's own size: a larger picture is clipped.
  RECT window{};
  GetWindowRect(&window);
  const int width = m_picture.GetBitmapWidth(), height = m_picture.GetBitmapHeight();
  const int left = ((window.right - window.left) - width) / 2;
  const int top = ((window.bottom - window.top) - height) / 2;
  m_picture.MoveWindow(left, top, width, height);
  // The setters normally run before the dialog has a window, so picture and title are applied
  // again here; an id of 0 means no picture was set.
  if (m_pictureId != 0) m_picture.SetBitmap(m_pictureId);
  if (!m_caption.IsEmpty()) SetTitle(m_caption);
  return TRUE;
}

// ---- CFSDiagramGroupDlg ----

CFSDiagramGroupDlg::CFSDiagramGroupDlg() {
  GetKeyBar()->ShowOkKey();
  GetKeyBar()->m_pOkKey->SetTextById(kMoreText, FALSE);
}

void CFSDiagramGroupDlg::SetPicture(UINT pictureId) {
  m_pictures.push_back(pictureId);
  CFSDiagramDlg::SetPicture(pictureId);
}

void CFSDiagramGroupDlg::SetCaption(const CString& text) {
  m_captions.push_back(text);
  CFSDiagramDlg::SetCaption(text);
}

void CFSDiagramGroupDlg::SetCaptionById(UINT textId) { SetCaption(LoadResString(textId)); }

void CFSDiagramGroupDlg::AddPicture(UINT pictureId, UINT captionTextId) {
  m_pictures.push_back(pictureId);
  m_captions.push_back(LoadResString(captionTextId));
}

// OK steps to the next picture, wrapping to the first; the dialog closes only through Cancel.
void CFSDiagramGroupDlg::OnOK() {
  const int count = static_cast<int>(m_pictures.size());
  if (count == 0) return;
  ++m_current;
  UINT okText = kMoreText;
  if (m_current >= count) m_current = 0;
  else if (m_current == count - 1) okText = kBackText;
  GetKeyBar()->m_pOkKey->SetTextById(okText, FALSE);
  ShowCurrent();
}

void CFSDiagramGroupDlg::ShowCurrent() {
  const auto i = static_cast<std::size_t>(m_current);
  // The base setters are called by name because the overrides would append another page at each
  // step. A page without a caption keeps the title already shown.
  CFSDiagramDlg::SetPicture(m_pictures[i]);
  if (i < m_captions.size()) CFSDiagramDlg::SetCaption(m_captions[i]);
}
