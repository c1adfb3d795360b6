#pragma once
// The pictures that explain stake settings and reports: CFSDiagramDlg shows one picture centred
// on the screen, closed only by its Cancel key ("Close"); CFSDiagramGroupDlg steps through a
// series of pictures with a caption each, its OK key walking forward ("More", "Back" on the
// last picture) and wrapping to the first. Callers make them on the stack, give the first
// picture and caption (a group further pages through AddPicture) and run them modally.
//
// User-interface thread only.

#include <vector>

#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

class CFSDiagramDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14053;
  static constexpr int kPictureControl = 2459;

  CFSDiagramDlg();

  virtual void SetPicture(UINT pictureId);
  virtual void SetCaption(const CString& text);
  virtual void SetCaptionById(UINT textId);

  BOOL OnInitDialog() override;

  UINT PictureId() const { return m_pictureId; }
  const CString& Caption() const { return m_caption; }

 protected:
  CDiagramStaticBitmap m_picture;
  UINT m_pictureId = 0;
};

class CFSDiagramGroupDlg : public CFSDiagramDlg {
 public:
  CFSDiagramGroupDlg();

  void SetPicture(UINT pictureId) override;
  void SetCaption(const CString& text) override;
  void SetCaptionById(UINT textId) override;
  // Appends a page without showing it.
  void AddPicture(UINT pictureId, UINT captionTextId);

  void OnOK() override;

  int CurrentIndex() const { return m_current; }

 private:
  void ShowCurrent();

  std::vector<UINT> m_pictures;
  std::vector<CString> m_captions;
  int m_current = 0;
};
