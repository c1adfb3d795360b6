// The editor document's list views and the drag of its records.

#include <algorithm>

#include "csys/editor/program/DragImages.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/KartdbListView.h"
#include "csys/editor/program/RecordSets.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/WinUser.h"

namespace {

// The drag's source: the copy and move effects show the cursors it was given, other effects the
// system's own.
class COleDropSourceEx : public marvek::ui::DropSource {
 public:
  COleDropSourceEx(HCURSOR copy, HCURSOR move) : copy_(copy), move_(move) {}
  bool GiveFeedback(marvek::ui::DROPEFFECT effect) override {
    HCURSOR cursor = effect == marvek::ui::DROPEFFECT_COPY   ? copy_
                     : effect == marvek::ui::DROPEFFECT_MOVE ? move_
                                                             : nullptr;
    if (!cursor) return false;
    ::SetCursor(cursor);
    return true;
  }

 private:
  HCURSOR copy_;
  HCURSOR move_;
};

}  // namespace

CKARTDBDoc2::~CKARTDBDoc2() {
  for (CKARTDBListView* view : views_) view->ForgetDocument();
}

void CKARTDBDoc2::AddView(CKARTDBListView* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CKARTDBDoc2::RemoveView(CKARTDBListView* view) { views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end()); }

void CKARTDBDoc2::UpdateAllViews(CKARTDBListView* sender, int hint, CKARTDBRecord* record) {
  // A view may make another change that is told in turn: the list is copied first.
  const std::vector<CKARTDBListView*> views = views_;
  for (CKARTDBListView* view : views)
    if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end())
      view->OnUpdate(sender, hint, record);
}

void CKARTDBDoc2::DeleteContents() {
  UpdateAllViews(nullptr, CKARTDBListView::kHintDeleteContents, nullptr);
  CKARTDBDoc::DeleteContents();
}

DWORD CKARTDBDoc2::DragRecords(const std::vector<CKARTDBRecord*>& records, const CDragImages* images,
                               HCURSOR copyCursor, HCURSOR moveCursor) {
  if (records.empty() || !records.front() || !database) return marvek::ui::DROPEFFECT_NONE;
  CKARTDBRecordSet* set = MakeRecordSet(records);
  marvek::ui::DataObject data;
  const bool filled = set->FillDataSource(data);
  set->Release();
  if (!filled) return marvek::ui::DROPEFFECT_NONE;
  if (images) images->WriteToDataSource(data);
  COleDropSourceEx source(copyCursor, moveCursor);
  return marvek::ui::DoDragDrop(data, marvek::ui::DROPEFFECT_COPY | marvek::ui::DROPEFFECT_MOVE, &source);
}
