/*
 * Gives the program's dialogs the Win32 names and values for control styles, messages and
 * notifications, plus thin classes over them. A caller registers the window classes, makes a
 * control through a wrapper's Create or a dialog, then drives it with messages. Answers come back
 * as message results, while user actions reach the parent as WM_COMMAND. The wrappers add no data
 * members to CWnd, so a control's text, items and selection belong to its window and not to the
 * C++ object. Message numbers are specific to a control class: adding a string is 0x0180 for a
 * list box but 0x0143 for a combo box.
 */
#pragma once
// The standard controls, drawn by us: static, button, edit, list box and combo box (the list
// view, tab control, scroll bar and image lists are in CommonControls.h, menus in Menus.h).
//
// Each is a window class ("Static", "Button", "Edit", "ListBox", "ComboBox"; names compared
// ignoring case) registered by RegisterStandardControls(), which the dialog runtime calls before it
// creates a dialog. The controls tell their parent what happens with WM_COMMAND notifications
// (wParam MAKEWPARAM(id, code), lParam the control), as the program's dialogs expect, and answer
// the BM_/EM_/LB_/CB_ messages below. The C++ classes (CStatic, CButton, ...) wrap the messages.

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"

namespace marvek::ui {
// Registers the control classes for the calling process; further calls do nothing.
void RegisterStandardControls();
}  // namespace marvek::ui

// ---- static ----
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_OWNERDRAW = 0x000D;
constexpr DWORD SS_BITMAP = 0x000E;
// The types up to SS_BITMAP are numbers, not flags, so mask before comparing: 0x0103 & SS_TYPEMASK
// gives 3, SS_ICON, with SS_NOTIFY left outside. Testing the SS_CENTER bit alone would also match
// SS_ICON, since 3 contains 1.
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
// Shares the value 0 with BN_CLICKED, so a parent must look at the control id or lParam as well as
// the code.
constexpr UINT STN_CLICKED = 0;
// Goes in the wParam of STM_SETIMAGE to say which kind of handle the lParam carries, hence the
// WPARAM type.
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;

// ---- button ----
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_OWNERDRAW = 0x000B;
// Button types are numbers in the low four bits. BS_AUTOCHECKBOX (3) includes the bits of
// BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2), so compare style & BS_TYPEMASK with a type instead of
// testing single bits.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr DWORD BS_BITMAP = 0x0080;
constexpr DWORD BS_LEFT = 0x0100;
constexpr DWORD BS_RIGHT = 0x0200;
// Both alignment bits together, 0x0100 | 0x0200. Mask with BS_CENTER and compare, or centred text
// is taken for left-aligned.
constexpr DWORD BS_CENTER = 0x0300;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_FLAT = 0x8000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
// BM_GETSTATE combines this and BST_FOCUS with the check state in the low two bits: 13 is 8 + 4 +
// 1, focused, pushed and checked. Mask with 3 before comparing with BST_CHECKED.
constexpr int BST_PUSHED = 4;
constexpr int BST_FOCUS = 8;
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;

// ---- owner drawing ----
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
// Unlike the ODT_ values, the ODS_ values are flags that combine: 0x0011 is a selected item that
// also has the focus.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;

// Describes one drawing request of an owner-drawn control, passed by pointer with WM_DRAWITEM. The
// device context is lent for the call: the handler restores what it selects into it and doesn't
// delete it.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // Unsigned, so the Win32 "no item" value -1 reads as 0xFFFFFFFF; check for it before using this
  // as an index.
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  // In the coordinates of hDC. For a list item it is that item's row, so drawing must start from
  // its left and top and not from 0, 0.
  RECT rcItem;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Travels the other way from DRAWITEMSTRUCT: the receiver writes itemWidth and itemHeight for the
// sender to read. It has no window handle, so the control is known by CtlID.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};

// ---- edit ----
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// Second name for EM_LIMITTEXT, with the same number; a switch listing both fails to compile
// because of the duplicate case.
constexpr UINT EM_SETLIMITTEXT = 0x00C5;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_MAXTEXT = 0x0501;

// ---- list box ----
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
// By Win32 convention, an owner-drawn list without this style keeps the value passed to
// LB_ADDSTRING as item data and not as text.
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
// Includes LBS_SORT, so a string added to such a list need not land at the end; use the index that
// LB_ADDSTRING returns.
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_OKAY = 0;
// As the result of LB_GETCURSEL it means that nothing is selected. From LB_GETITEMDATA it can't be
// told from stored data of -1.
constexpr LRESULT LB_ERR = -1;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
// Notification codes overlap between classes: 5 is also CBN_EDITCHANGE and BN_DOUBLECLICKED, and
// LBN_SETFOCUS (4) equals CBN_KILLFOCUS. Find out which control sent the code before acting on it.
constexpr UINT LBN_KILLFOCUS = 5;

// ---- combo box ----
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
// CBS_DROPDOWNLIST (3) has the bits of both other types, so style & CBS_DROPDOWN is also true for
// it. Mask with 3 and compare to tell whether the text can be edited.
constexpr DWORD CBS_TYPEMASK = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_UPPERCASE = 0x2000;

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

// ---- class wrappers ----

inline namespace marvek_platform {

class CStatic : public CWnd {
 public:
  using CWnd::Create;
  // The default id 0xFFFF is the largest that fits the 16-bit id half of a WM_COMMAND wParam.
  // Statics created with it share it, so give an id of its own to one that must be looked up or
  // must notify.
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CButton : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  UINT GetButtonStyle() const;
  // Virtual so that a derived button can paint itself; the item's hDC and rcItem say where.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);  // BS_OWNERDRAW buttons, when reflected
};

class CEdit : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Positions count characters, with end exclusive. By EM_SETSEL convention 0, -1 selects the
  // whole text, and equal values just place the caret.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  // With an empty selection this inserts at the caret, so text is appended by first setting both
  // ends of the selection to the text length.
  void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
  void SetLimitText(UINT max);
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  int GetLineCount() const;
  int GetFirstVisibleLine() const;
  // Moves relative to the current view, negative lines going up. The arguments are in the opposite
  // order to EM_LINESCROLL, which takes characters in wParam and lines in lParam.
  void LineScroll(int lines, int chars = 0);
};

class CListBox : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  // Later items move down by one index, so delete several from the highest index to the lowest.
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  // The search begins after startAfter and wraps round: with five items and startAfter 2 the order
  // is 3, 4, 0, 1, 2. Pass -1 to begin at the first item.
  int FindStringExact(int startAfter, LPCWSTR text) const;
  int GetTopIndex() const;
  int SetTopIndex(int index);
};

class CComboBox : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  // Returns nothing, unlike CListBox::GetText, so check the index beforehand; GetCurSel gives -1
  // when nothing is selected.
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int FindStringExact(int startAfter, LPCWSTR text) const;
  // Matches the beginning of an item, as CB_SELECTSTRING does, so "Ab" can select "About"; use
  // FindStringExact with SetCurSel for whole strings.
  int SelectString(int startAfter, LPCWSTR text);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
  BOOL LimitText(int max);
};

}  // inline namespace marvek_platform

// ---- scroll bars (the bars of list boxes and multi-line edits, and WM_HSCROLL/WM_VSCROLL) ----
constexpr UINT SB_LINEUP = 0;
// Horizontal and vertical names share values, so the direction comes from the message, WM_HSCROLL
// or WM_VSCROLL, and a switch can list just one name of each pair.
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;  // the edit keeps its caret in view by itself: nothing more to do

// ---- progress bar (class PROGRESS_CLASS) ----
inline constexpr const char16_t* PROGRESS_CLASS = u"msctls_progress32";
// Packs both limits into the 16-bit halves of lParam; larger or negative limits need
// PBM_SETRANGE32. Numbers from WM_USER up are private to a window class, so send these to a
// progress bar only.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
