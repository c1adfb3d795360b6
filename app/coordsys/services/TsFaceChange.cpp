/*
 * Turns the instrument to its other face, shows a wait message meanwhile and, on instruments that
 * support it, draws or clears a text picture on their display. The instrument comes from a source
 * function that must be set first; without one a face change returns false at once. An atomic flag
 * remembers that a picture was sent, so that a later turn without a picture clears it.
 */
#include "app/coordsys/services/TsFaceChange.h"

#include <atomic>

#include "app/formats/display/MonoDisplayImage.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::coordsys {
namespace {

std::atomic<TsFaceInstrumentSource> g_instrumentSource{nullptr};

// Set by both threads that change face, only ever to true while the program runs.
std::atomic<bool> g_displayMessageShown{false};

constexpr int kWidth = MonoDisplayImage::kDisplayWidth;
constexpr int kHeight = MonoDisplayImage::kDisplayHeight;

// A pixel of the drawing counts as black the way a one-bit bitmap would keep it: darker than
// mid-grey (anti-aliased edges fall to the nearer of the two colours).
bool IsBlack(COLORREF colour) {
  // GetPixel returns CLR_INVALID on failure; such a pixel stays white.
  if (colour == CLR_INVALID) return false;
  const unsigned r = colour & 0xFF;
  const unsigned g = (colour >> 8) & 0xFF;
  const unsigned b = (colour >> 16) & 0xFF;
  // The weights add up to 1000: grey 127 gives 127000 and is black, grey 128 gives 128000 and is
  // not.
  return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

void SendPicture(TsFaceInstrument& instrument) {
  instrument.ClearDisplay();
  MonoDisplayImage picture;
  picture.SetFullScreen();
  RenderTextToDisplayBitmap(marvek::ui::AppFont(kInstrumentDisplayFont), picture,
                            LoadResString(kFaceChangePictureTextId));
  instrument.DrawBitmapOnDisplay(0, 0, kWidth, kHeight, picture.GetBuffer());
  instrument.UpdateDisplay();
  // Set last, once the picture has been sent.
  g_displayMessageShown.store(true);
}

}  // namespace

TsFaceInstrument::~TsFaceInstrument() = default;

TsFaceInstrumentSource SetTsFaceInstrumentSource(TsFaceInstrumentSource source) {
  // Returns the previous source, so a caller can put it back.
  return g_instrumentSource.exchange(source);
}

TsFaceInstrument* CurrentTsFaceInstrument() {
  // Loaded once, so the test and the call use the same source even if another thread exchanges it.
  const TsFaceInstrumentSource source = g_instrumentSource.load();
  return source ? source() : nullptr;
}

bool TsDisplayMessageShown() { return g_displayMessageShown.load(); }

void ResetTsDisplayMessageForTests() { g_displayMessageShown.store(false); }

bool ChangeTsFaceWithWait(CCancelDialog* dialog, bool showPicture, bool skipDisplay) {
  if (dialog) {
    dialog->SetMessage(LoadResString(kFaceChangeWaitTextId));
    // Paints the message before the turn starts.
    if (dialog->GetSafeHwnd()) dialog->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW);
    return ChangeTsFace(showPicture, skipDisplay);
  }
  // Lives until the return, so it covers the whole turn.
  CWaitDialog wait(LoadResString(kFaceChangeWaitTextId), false, 0, 100);
  return ChangeTsFace(showPicture, skipDisplay);
}

bool ChangeTsFace(bool showPicture, bool skipDisplay) {
  TsFaceInstrument* instrument = CurrentTsFaceInstrument();
  if (!instrument) return false;
  const bool turned = instrument->Flip(true);
  // The capability is asked only after a turn, and also when the display is to be skipped.
  if (turned && instrument->IsNerixInstrument() && !skipDisplay) {
    if (showPicture) {
      // The flag is not cleared afterwards, so every later turn without a picture clears the
      // display again.
      SendPicture(*instrument);
    } else if (g_displayMessageShown.load()) {
      instrument->ClearDisplay();
      instrument->UpdateDisplay();
    }
  }
  // Also runs after a failed turn.
  PumpMessagesFor(kFaceChangeWaitMs);
  return turned;
}

void RenderTextToDisplayBitmap(CFont* font, MonoDisplayImage& picture, const CString& text) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!dc) return;
  HBITMAP bitmap = ::CreateBitmap(kWidth, kHeight, 1, 1, nullptr);
  if (!bitmap) {
    ::DeleteDC(dc);
    return;
  }
  // A new bitmap has undefined content, hence the white fill before drawing.
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  ::PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
  HGDIOBJ oldFont = nullptr;
  if (font && font->GetSafeHandle()) oldFont = ::SelectObject(dc, font->GetSafeHandle());
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkColor(dc, RGB(255, 255, 255));
  RECT area{0, 0, kWidth, kHeight};
  ::DrawText(dc, text.GetString(), text.GetLength(), &area, DT_NOPREFIX);
  // SetPixel takes the row first, GetPixel the column.
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < kHeight; ++y) picture.SetPixel(y, x, IsBlack(::GetPixel(dc, x, y)));
  // The old objects go back first, because GDI cannot delete a bitmap that is still selected.
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

}  // namespace marvek::coordsys
