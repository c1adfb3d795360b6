#pragma once
// The bars every mode shows and the items they are built from. A mode item never calls its mode:
// a tap posts one mode message (kModeMessage, code, argument) to the parent window of its bar,
// which is the mode dialog or a compound bar that passes the message on to the dialog. The
// current mode then receives the code through the controller.
//
// Mode bars own their items (`m_modeItems`, deleted last to first); the Add... factories make an
// item and append it to such a list.

#include <memory>
#include <vector>

#include "app/ui/bars/KeyBar.h"
#include "app/ui/bars/TitleBars.h"

using ModeItems = std::vector<std::unique_ptr<CFSToolbarItem>>;

// ---- mode items ----

class CFSModeBitmapButton : public CFSBitmapButton {
 public:
  CFSModeBitmapButton(UINT commandId, UINT bitmapId, int argument);
  void SendCommand() override;

  int m_argument;
};

class CFSModeIconButton : public CFSIconButton {
 public:
  CFSModeIconButton(UINT commandId, UINT iconId, int value, UINT helpTextId);
  void SendCommand() override;

  int m_value;
  UINT m_helpTextId;  // 0: no help text
};

class CFSModeKeyButton : public CFSKeyButton {
 public:
  CFSModeKeyButton(UINT commandId, UINT bitmapId, int argument);
  void SendCommand() override;

  int m_argument;
};

class CFSModeTextButtonItem : public CFSTextButtonItem {
 public:
  explicit CFSModeTextButtonItem(const CString& text);
  void SendCommand() override;

  int m_argument = 0;
};

// The height button: a tap on the bitmap posts the height-kind code, elsewhere the height code.
class CFSModeHeightButton : public CFSHeightButton {
 public:
  explicit CFSModeHeightButton(UINT bitmapId);
  void SendCommand() override;

  int m_argument = 0;
};

// Text items stacked in equal slices from the top. With the uniform flag (the default) all
// children are drawn in the smallest of their fonts, their texts lined up on one left edge
// (the widest text ending at the pane's right edge). Children are not owned.
class CFSModeVerticalTextItemPane : public CFSToolbarItem {
 public:
  CFSModeVerticalTextItemPane();
  // Switches the child's fitting on and gives it the pane's right-align flag.
  void AddChild(CFSTextItem* child);
  void Draw(CDC* dc) override;
  // The largest width and the largest height of the children.
  void GetSize(SIZE* size) override;
  void Attach(CFSToolbar* bar) override;
  void Detach() override;

  std::vector<CFSTextItem*> m_children;
  BOOL m_rightAlign = FALSE;
  BOOL m_uniform = TRUE;
};

// ---- item factories: each appends the new item to `items`, which owns it ----

CFSModeBitmapButton* AddModeBitmapButton(ModeItems& items, UINT bitmapId, UINT commandId, int argument);
// The field-work modes' icon button: command 13910, icon 20615, value 0, no help text.
CFSModeIconButton* AddModeIconButton(ModeItems& items);
CFSModeHeightButton* AddModeHeightButton(ModeItems& items, UINT bitmapId);
// A plain button (bitmap 14385) posting WM_COMMAND `commandId`.
CFSBitmapButton* AddPlainBitmapButton(ModeItems& items, UINT commandId);
CFSBlankItem* AddModeBlankItem(ModeItems& items, int width);
CFSTextItem* AddModeTextItem(ModeItems& items, int width);
CFSModeVerticalTextItemPane* AddModeVerticalPane(ModeItems& items);

// ---- bars ----

// The base of every mode toolbar; it becomes the dialog's title bar while its mode is current.
class CFSModeToolBar : public CFSTitleBar {
 public:
  explicit CFSModeToolBar(int toolbarId);  // -1: the blank modes' bar
  ~CFSModeToolBar() override;
  int GetToolbarId() const { return m_toolbarId; }

  int m_toolbarId;
  ModeItems m_modeItems;
};

// Title text two thirds of the screen wide (fitted) and the map button (13907), both at the right.
class CFSModeMapTitleBar : public CFSModeToolBar {
 public:
  explicit CFSModeMapTitleBar(int toolbarId);
  void SetTitleText(CString text) override;

  CFSTextItem* m_titleItem;
  CFSModeBitmapButton* m_mapButton;
};

// The map title bar with the antenna height at the left, refreshed at creation and whenever the
// application reports a changed height.
class CFSModeHeightBar : public CFSModeMapTitleBar {
 public:
  explicit CFSModeHeightBar(int toolbarId);
  ~CFSModeHeightBar() override;
  void RefreshHeightButton();

  CFSModeHeightButton* m_heightButton;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;

 private:
  static void Notify(unsigned event, void* data, void* context);
};

// A caption across the whole width (fitted), with the plain button (window command 20515) at its
// left when asked for. The caption given to the constructor is kept, so that another text can be
// shown for a while and the caption restored.
class CFSModeToolBarForCaptionOnlyBase : public CFSModeToolBar {
 public:
  CFSModeToolBarForCaptionOnlyBase(int toolbarId, const CString& caption, bool withButton);
  // Each puts the caption item back (alone, at the left) when the bar no longer holds it, and
  // repaints.
  void SetCaption(const CString& text);
  void RestoreCaption();
  const CString& KeptCaption() const { return m_caption; }

  CFSTextItem* m_captionItem;
  CFSBitmapButton* m_button = nullptr;  // null without the button

 private:
  void Show(const CString& text);

  CString m_caption;
};

// The two soft keys of a mode: by default both post the pop request, the cancel key with result
// 2 (Esc image) and the OK key with result 1 (Enter image).
class CFSModeKeyBar : public CKeyBar {
 public:
  CFSModeKeyBar();
  ~CFSModeKeyBar() override;
  // The key posts `code` with argument 0 from now on.
  void SetCancelKeyCommand(UINT code);
  void SetOkKeyCommand(UINT code);

  CFSModeKeyButton m_modeCancelKey;
  CFSModeKeyButton m_modeOkKey;
};

// Shows one of several child bars at a time over its own area. Mode messages of the child bars'
// items are posted on, unchanged, to the bar's own parent.
class CFSModeCompoundToolbar : public CFSToolbar {
 public:
  CFSModeCompoundToolbar();
  ~CFSModeCompoundToolbar() override;
  // Child bars are not owned; their windows are made with this bar's window.
  void AddBar(CFSToolbar* bar);
  void ShowBar(int index);
  int ShownBar() const { return m_shown; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void CreateChild(CFSToolbar& bar, int index);

  std::vector<CFSToolbar*> m_bars;
  int m_shown = 0;
};
