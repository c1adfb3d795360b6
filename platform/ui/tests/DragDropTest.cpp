// Drag and drop inside the process, and the list view's choosing of several items with Ctrl and
// Shift, as a drag's source uses it.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;

// A target that takes copies of blocks of one format and logs what it was told.
class LoggingTarget : public DropTarget {
 public:
  // `format` decides each answer below: data without it is refused with DROPEFFECT_NONE but still
  // logged, so a test can see the target was asked.
  explicit LoggingTarget(UINT format) : format_(format) {}
  DROPEFFECT DragEnter(const DataObject& data, DWORD, POINT) override {
    log.push_back("enter");
    return data.Has(format_) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DROPEFFECT DragOver(const DataObject& data, DWORD keys, POINT) override {
    // The tests queue moves without a button press before them, so the logs they expect hold the
    // plain "over".
    log.push_back((keys & MK_LBUTTON) ? "over held" : "over");
    return data.Has(format_) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void DragLeave() override { log.push_back("leave"); }
  bool Drop(const DataObject& data, DROPEFFECT, POINT) override {
    log.push_back("drop");
    // Get's result is read through without a check: the drop relies on DragEnter and DragOver
    // having accepted the data, which they do when it has `format_`.
    dropped = *data.Get(format_);
    return true;
  }
  std::vector<std::string> log;
  std::vector<std::uint8_t> dropped;

 private:
  UINT format_;
};

// Two report lists side by side in one popup, with a 10 pixel gap between them and five rows each.
// No drop target is registered here: each test registers its own on `target`, so `source` stays a
// window without one.
class DragDropTest : public marvek::testing::UiTest {
 protected:
  DragDropTest() {
    SetScreenSize(320, 240);
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.width = 300;
    t.height = 200;
    parent.CreateIndirect(t, nullptr);
    source.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 0, 140, 200}, &parent, 1);
    target.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{150, 0, 290, 200}, &parent, 2);
    for (CListCtrl* list : {&source, &target}) {
      list->InsertColumn(0, u"", LVCFMT_LEFT, 120);
      for (int i = 0; i < 5; ++i) list->InsertItem(i, (u"Item " + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str());
    }
    // Handles what creating the windows left waiting, before a test queues its own input.
    PumpPending();
  }
  ~DragDropTest() override { parent.DestroyWindow(); }

  // A point well inside a row's label, in the screen coordinates the injected mouse input takes.
  // GetItemRect answers in the list's client coordinates, hence the conversion at the end.
  POINT Screen(const CListCtrl& list, int item) const {
    RECT r{};
    list.GetItemRect(item, &r, LVIR_LABEL);
    POINT p{r.left + 10, (r.top + r.bottom) / 2};
    ClientToScreen(list.m_hWnd, &p);
    return p;
  }
  std::vector<int> Selected(const CListCtrl& list) const {
    std::vector<int> rows;
    // The search starts before the first row and goes on from each hit until it gives a negative
    // index, so the rows come out in ascending order.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) rows.push_back(i);
    return rows;
  }

  CDialog parent;
  CListCtrl source, target;
};

TEST_F(DragDropTest, CtrlAddsAnItemAndShiftTakesTheRangeFromTheLastOneChosen) {
  RECT r{};
  // Sends the press straight to the list, past the input queue, with Ctrl or Shift told through
  // the message's own key flags.
  auto press = [&](int item, WPARAM keys) {
    source.GetItemRect(item, &r, LVIR_LABEL);
    source.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(r.left + 4, r.top + 2));
  };
  press(1, 0);
  press(3, MK_CONTROL);
  EXPECT_THAT(Selected(source), ElementsAre(1, 3));
  press(1, MK_CONTROL);
  EXPECT_THAT(Selected(source), ElementsAre(3)) << "Ctrl takes a chosen item out again";
  // The press before took row 1 out of the selection yet left it as the range's start, so Shift on
  // row 0 gives 0 to 1.
  press(0, MK_SHIFT);
  EXPECT_THAT(Selected(source), ElementsAre(0, 1)) << "from the item Ctrl pressed last";
  // A Shift press does not move the range's start: it is still row 1, so the result is 1 to 4 and
  // row 0 drops out.
  press(4, MK_SHIFT);
  EXPECT_THAT(Selected(source), ElementsAre(1, 2, 3, 4));
  press(4, 0);
  EXPECT_THAT(Selected(source), ElementsAre(4));
}

TEST_F(DragDropTest, TheDragCarriesItsDataToTheTargetUnderThePointer) {
  const UINT format = 0xC123;
  LoggingTarget logging(format);
  ASSERT_TRUE(RegisterDragDrop(target.m_hWnd, &logging));
  DataObject data;
  data.Set(format, {1, 2, 3});
  // The input waits in the queue; the drag reads it from there.
  const POINT from = Screen(source, 0), to = Screen(target, 2);
  // This first move stays over `source`, which has no target, so it adds nothing to the log.
  InjectMouseMove(from.x + 10, from.y);
  InjectMouseMove(to.x, to.y);
  InjectMouseMove(to.x, to.y + 1);
  InjectMouseButton(MouseButton::Left, false, to.x, to.y + 1);
  EXPECT_EQ(DoDragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr), DROPEFFECT_COPY);
  // Arriving logs "enter" alone. The move one pixel down gives the first "over", and the release
  // gives the second just before "drop".
  EXPECT_THAT(logging.log, ElementsAre("enter", "over", "over", "drop"));
  EXPECT_THAT(logging.dropped, ElementsAre(1, 2, 3));
  EXPECT_FALSE(IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragDropTest, EscapeOrDataTheTargetRefusesDropsNothing) {
  LoggingTarget logging(0xC124);
  ASSERT_TRUE(RegisterDragDrop(target.m_hWnd, &logging));
  const POINT to = Screen(target, 1);
  DataObject other;
  other.Set(0xC999, {9});
  InjectMouseMove(to.x, to.y);
  InjectMouseButton(MouseButton::Left, false, to.x, to.y);
  EXPECT_EQ(DoDragDrop(other, DROPEFFECT_COPY, nullptr), DROPEFFECT_NONE);
  // The release still asks the target once more ("over"); as the answer is no effect, the target
  // is told to leave instead of being given the data.
  EXPECT_THAT(logging.log, ElementsAre("enter", "over", "leave"));
  EXPECT_TRUE(logging.dropped.empty());

  logging.log.clear();
  DataObject taken;
  taken.Set(0xC124, {4});
  InjectMouseMove(to.x, to.y);
  // Key input goes to the window with the focus, so one is given it before Escape is queued.
  target.SetFocus();
  InjectKeyPress(VK_ESCAPE);
  // No release is queued here: Escape alone has to end the drag, or the call would go on waiting
  // for input.
  EXPECT_EQ(DoDragDrop(taken, DROPEFFECT_COPY, nullptr), DROPEFFECT_NONE);
  EXPECT_THAT(logging.log, ElementsAre("enter", "leave"));
  // A revoked window takes nothing more.
  EXPECT_TRUE(RevokeDragDrop(target.m_hWnd));
  logging.log.clear();
  InjectMouseMove(to.x, to.y);
  InjectMouseButton(MouseButton::Left, false, to.x, to.y);
  EXPECT_EQ(DoDragDrop(taken, DROPEFFECT_COPY, nullptr), DROPEFFECT_NONE);
  EXPECT_THAT(logging.log, ElementsAre());
}

}  // namespace
}  // namespace marvek::ui
