#pragma once
// The program's one pop-up message over the map: a framed text over the map of the open map
// dialog, for instrument warnings, readiness messages and the messages of extension modules. It
// may clear itself after a time-out (a timer without a window on the current clock), carry an
// action that a tap on it runs, be shown by one map control only, or lie as a band along the
// bottom edge. Map controls listen for changes (they repaint), draw it at the end of their paint
// and pass taps on it back here.
//
// User-interface thread only.

#include <functional>

#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CDC
#include "platform/ui/WinDef.h"

class CMapControlLink;

// A listener's function, called with the value it was added with whenever the message changes.
using PopupListenerFn = void (*)(void* value);

// Shows `text` (empty: no message). Any running time-out stops; a time-out other than -1 starts
// a new one whose run-out clears the message. Listeners hear of it only when the text changes.
// `control`, when given, is the only control that draws it.
void ShowMapPopup(const CString& text, std::function<void()> action = {}, const CMapControlLink* control = nullptr,
                  bool atBottom = false, int timeoutMs = -1);
// Shows text `textId` of the language file, for every control, centred.
void ShowMapPopupById(int timeoutMs, unsigned textId, std::function<void()> action = {});
// Clears the message and stops its time-out.
void ClearMapPopupMessage();

// Loads the target-lost text once at start-up so that the message can be recognised.
void LoadTargetLostText();
// What a tap on the target-lost message opens after clearing it: the total station's search
// dialog when its set-up is oriented, else its target-lock settings (the total-station part
// installs it; none by default).
void SetTargetLostTapHandler(std::function<void()> handler);
// A tap on the target-lost message: the message cleared, then the handler above.
void TapTargetLostPopup();
// The target-lost message, until cleared; a tap is TapTargetLostPopup.
void ShowTargetLostPopup();
// The driving-mode message, until cleared; a tap clears it.
void ShowPersistentPopup17();
bool IsTargetLostPopupShown();
bool IsPersistentPopup17Shown();
bool PopupHasAction();
// A tap inside the drawn message: runs its action when `runAction`, else clears the message.
void OnPopupTap(bool runAction);

const CString& GetMapPopupText();
bool IsMapPopupAtBottom();
// Height in pixels of the message as last drawn.
int GetMapPopupHeight();

// Appends a listener and then tells every listener; removes the first one with both equal.
void AddPopupListener(PopupListenerFn function, void* value);
void RemovePopupListener(PopupListenerFn function, void* value);
void NotifyPopupListeners();

// Draws the message into the control's client area (left, top, right, bottom). `outRect`
// receives the drawn rectangle for the tap test, an empty one when there is no message; it stays
// as it was when the area is under 20 pixels or the message belongs to another control. The text
// takes the application's font 3, made smaller one unit at a time until it fits the area's
// height less 10 (at the least a height of 1; a text that fits not even then is drawn clipped).
void DrawMapPopup(CDC* dc, const CMapControlLink* control, RECT* outRect, int left, int top, int right, int bottom);
