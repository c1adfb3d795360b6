#pragma once
// What the field-work tests share: a host dialog of the test's own layout for the bars, and unit
// settings whose display axes a case chooses.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/foundation/values/Units.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::fieldwork::testing {

constexpr UINT kHostDialog = 961;

// The display axes' setting (1 usual, 2 both reversed, 3 and 4 azimuths counter-clockwise) made
// current for the life of the object.
class ScopedGridDirection : public CUnitContext {
 public:
  explicit ScopedGridDirection(int direction) : m_direction(direction) { SetCurrentUnitContext(this); }
  ~ScopedGridDirection() override { SetCurrentUnitContext(nullptr); }
  int GetGridDirection() const override { return m_direction; }

 private:
  int m_direction;
};

// A mode host whose every entry answers 1 and that records the mode messages posted (code,
// argument).
struct PostingHost {
  std::vector<std::pair<std::intptr_t, std::intptr_t>> posted;
  template <int N>
  static std::intptr_t Entry(std::intptr_t first, std::intptr_t second, std::intptr_t third, void* host) {
    if (N == marvek::modes::kHostPostMessage && first == marvek::modes::kModeMessage)
      static_cast<PostingHost*>(host)->posted.emplace_back(second, third);
    return 1;
  }
  template <int... N>
  marvek::modes::ModeHostCallbacks Table(std::integer_sequence<int, N...>) {
    marvek::modes::ModeHostCallbacks table;
    table.host = this;
    ((table.entries[N] = &Entry<N>), ...);
    return table;
  }
  marvek::modes::ModeHostCallbacks Table() {
    return Table(std::make_integer_sequence<int, marvek::modes::ModeHostCallbacks::kEntries>{});
  }
};

class FieldWorkTest : public marvek::testing::DialogTest {
 protected:
  FieldWorkTest()
      : m_layouts(marvek::testing::LanguageFileOf("dialog\t961\t-\t0x80C80000\t0\t0\t318\t214\t0\nend\n")),
        host(kHostDialog) {
    marvek::ui::SetDialogResources(m_layouts.get());
    SetLogicalScreenSize();
    EXPECT_TRUE(host.CreateModeless(kHostDialog));
  }
  ~FieldWorkTest() override {
    host.DestroyWindow();
    marvek::ui::SetDialogResources(texts.file().get());
  }

  std::shared_ptr<const LanguageFile> m_layouts;
  CFSDialog host;
};

// A mode dialog running one mode that closes with OK or Cancel as the mode ends.
class ModeHostDlg : public CFSModeDlg {
 public:
  explicit ModeHostDlg(int modeId) : CFSModeDlg(nullptr, modeId, modeId, false) {}
  bool EndModes(int result) override {
    if (result == marvek::modes::kModeResultAccepted)
      OnOK();
    else
      OnCancel();
    return true;
  }
};

}  // namespace marvek::fieldwork::testing
