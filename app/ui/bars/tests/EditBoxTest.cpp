// Edit boxes in a bar driven as an operator would: keys that open, end and drop the in-place
// editor, taps, the frame, and a group of boxes with Tab order, a disabled box, an invalid box and
// its data listeners.

#include "app/ui/bars/EditBox.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui::testing {
namespace {

constexpr char kLayout[] =
    "dialog\t960\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "end\n";

// Takes any text but "BAD" and writes it in capitals.
class TestBox : public CFSEditBox {
 public:
  TestBox(const char16_t* label, int width) : CFSEditBox(label, width) {}
  BOOL Validate(CString& text, LPCWSTR previous, BOOL showMessage) override {
    (void)previous;
    validations.push_back(showMessage);
    if (text == u"BAD" || text == u"bad") return FALSE;
    text.MakeUpper();
    return TRUE;
  }
  std::vector<BOOL> validations;
};

CString EditorText(CFSEditBox& box) {
  char16_t buffer[64] = {};
  ::GetWindowText(box.Editor()->GetSafeHwnd(), buffer, 64);
  return CString(buffer);
}

std::pair<int, int> Selection(CFSEditBox& box) {
  DWORD start = 0, end = 0;
  box.Editor()->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

class EditBoxTest : public marvek::testing::DialogTest {
 protected:
  EditBoxTest() : m_layouts(marvek::testing::LanguageFileOf(kLayout)), dialog(960) {
    SetDialogResources(m_layouts.get());
    for (auto* box : {&first, &second, &third}) bar.AddItem(box, 0);
    EXPECT_TRUE(dialog.CreateModeless(960));
    EXPECT_TRUE(bar.Create(nullptr, u"Bar", WS_CHILD | WS_VISIBLE, CRect(0, 40, 300, 66), &dialog, 700));
    PumpPending();
  }
  ~EditBoxTest() override {
    group.DetachAll();
    bar.DestroyWindow();
    dialog.DestroyWindow();
  }

  std::shared_ptr<const LanguageFile> m_layouts;
  CFSDialog dialog;
  CFSToolbar bar;
  TestBox first{u"A", 60}, second{u"", 60}, third{u"C", 60};
  CFSEditBoxGroup group;
};

TEST_F(EditBoxTest, KeysOpenEndAndDropTheEditor) {
  first.SetText(u"OLD");
  EXPECT_TRUE(first.OnKeyDown('7', 1, 0));
  ASSERT_TRUE(first.IsEditing());
  EXPECT_EQ(EditorText(first), u"7");
  EXPECT_EQ(Selection(first), std::make_pair(1, 1)) << "the caret after the character";
  EXPECT_EQ(::GetFocus(), first.Editor()->GetSafeHwnd());
  EXPECT_EQ(::GetDlgCtrlID(first.Editor()->GetSafeHwnd()), static_cast<int>(kEditBoxEditorId));

  EXPECT_TRUE(first.OnKeyDown(VK_ESCAPE, 1, 0));
  EXPECT_FALSE(first.IsEditing());
  EXPECT_EQ(first.GetText(), u"OLD") << "Esc drops the typed text";

  EXPECT_TRUE(first.OnKeyDown(VK_BACK, 1, 0));
  EXPECT_EQ(EditorText(first), u"");
  first.Editor()->SetWindowText(u"bad");
  EXPECT_TRUE(first.OnKeyDown(VK_RETURN, 1, 0));
  EXPECT_TRUE(first.IsEditing()) << "an invalid text keeps the editor open";
  EXPECT_FALSE(first.EndEdit(TRUE));
  EXPECT_EQ(Selection(first), std::make_pair(0, 3));
  first.Editor()->SetWindowText(u"new");
  EXPECT_TRUE(first.OnKeyDown(VK_TAB, 1, 0));
  EXPECT_FALSE(first.IsEditing());
  EXPECT_EQ(first.GetText(), u"NEW") << "the text as Validate left it";

  EXPECT_FALSE(first.OnKeyDown(VK_F2, 1, 0));
}

TEST_F(EditBoxTest, WithCtrlHeldTheBoxTakesNoKeys) {
  InjectKey(VK_CONTROL, true);
  PumpPending();
  EXPECT_FALSE(first.OnKeyDown('7', 1, 0));
  EXPECT_FALSE(first.IsEditing());
  InjectKey(VK_CONTROL, false);
  PumpPending();
}

TEST_F(EditBoxTest, ATapOpensTheEditorWithTheValueSelectedOverTheFrame) {
  first.SetText(u"12.5");
  PumpPending();
  POINT p{3, 3};
  first.OnLButtonDown(&p);
  ASSERT_TRUE(first.IsEditing());
  EXPECT_EQ(EditorText(first), u"12.5");
  EXPECT_EQ(Selection(first), std::make_pair(0, 4));
  CRect editor;
  first.Editor()->GetWindowRect(&editor);
  bar.ScreenToClient(&editor);
  const RECT& frame = first.ValueFrame();
  EXPECT_EQ(editor, CRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1));
  EXPECT_EQ(frame.right - frame.left, 60);

  // The box without a label shows its frame from its left + 1.
  PumpPending();
  EXPECT_EQ(second.ValueFrame().left, second.m_rect.left + 1);
  EXPECT_EQ(second.GetLabel(), u"");
  EXPECT_EQ(first.GetLabel(), u"A: ");
}

TEST_F(EditBoxTest, TabMovesOverADisabledBoxAndWraps) {
  for (auto* box : {&first, &second, &third}) group.AddEditBox(box);
  second.m_enabled = 0;
  int completions = 0;
  group.AddCompletionHandler([](void* context) { ++*static_cast<int*>(context); }, &completions);
  group.FocusFirst();
  EXPECT_EQ(group.GetEditingBox(), &first);
  EXPECT_TRUE(group.OnKeyDown(VK_TAB, 1, 0));
  EXPECT_EQ(group.GetEditingBox(), &third);
  EXPECT_TRUE(group.OnKeyDown(VK_TAB, 1, 0));
  EXPECT_EQ(group.GetEditingBox(), &first);
  EXPECT_EQ(completions, 2);

  InjectKey(VK_SHIFT, true);
  PumpPending();
  EXPECT_TRUE(group.OnKeyDown(VK_TAB, 1, 0));
  EXPECT_EQ(group.GetEditingBox(), &third) << "Shift+Tab goes back, wrapping";
  InjectKey(VK_SHIFT, false);
  PumpPending();
}

TEST_F(EditBoxTest, AnInvalidBoxStopsTabAndTheListeners) {
  for (auto* box : {&first, &second, &third}) group.AddEditBox(box);
  int completions = 0;
  group.AddCompletionHandler([](void* context) { ++*static_cast<int*>(context); }, &completions);
  third.SetText(u"BAD");  // another box holds an invalid value
  group.StartEditing(&first);
  EXPECT_TRUE(group.OnKeyDown(VK_TAB, 1, 0));
  EXPECT_EQ(group.GetEditingBox(), nullptr) << "the box closed, nothing opened";
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(group.AreAllValid());
  third.m_enabled = 0;
  EXPECT_TRUE(group.AreAllValid()) << "a disabled box does not count";
}

TEST_F(EditBoxTest, ListenersHearEnterAlwaysAndATakeOverOnlyAfterAChange) {
  for (auto* box : {&first, &second, &third}) group.AddEditBox(box);
  int completions = 0;
  group.AddCompletionHandler([](void* context) { ++*static_cast<int*>(context); }, &completions);
  group.StartEditing(&first);
  EXPECT_TRUE(group.OnKeyDown(VK_RETURN, 1, 0));
  EXPECT_EQ(completions, 1) << "Enter completes even without a change";

  group.StartEditing(&first);
  group.StartEditing(&third);  // first closes unchanged
  EXPECT_EQ(completions, 1);
  third.Editor()->SetWindowText(u"x");
  first.SelectAll();  // first starts: third closes with a new value
  EXPECT_EQ(third.GetText(), u"X");
  EXPECT_EQ(completions, 2);

  // A box that fails keeps its input and the one that tried to take over closes again.
  first.Editor()->SetWindowText(u"bad");
  third.BeginEdit(kBeginEditWithValue);
  EXPECT_TRUE(first.IsEditing());
  EXPECT_FALSE(third.IsEditing());
  EXPECT_EQ(group.GetEditingBox(), &first);
}

TEST_F(EditBoxTest, EndEditAllEndsEveryEnabledBox) {
  for (auto* box : {&first, &second, &third}) group.AddEditBox(box);
  first.BeginEdit(u'Q');
  EXPECT_TRUE(group.EndEditAll(TRUE));
  EXPECT_EQ(first.GetText(), u"Q");
  group.DetachAll();
  EXPECT_TRUE(group.Boxes().empty());
  EXPECT_TRUE(first.m_startListeners.empty());
}

}  // namespace
}  // namespace marvek::ui::testing
