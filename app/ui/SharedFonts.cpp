#include "app/ui/SharedFonts.h"

#include "platform/ui/Dc.h"

namespace marvek::ui {

CFont* AppFont(int number) {
  (void)number;
  static CFont* const stock = [] {
    auto* font = new CFont;  // lives for the process, like the stock object it holds
    font->CreateStockObject(DEFAULT_GUI_FONT);
    return font;
  }();
  return stock;
}

}  // namespace marvek::ui
