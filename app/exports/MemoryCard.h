#pragma once
// The memory card a file goes to: the removable drives listed by their card names, one chosen in
// CSelectMemoryCardDlg.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

// Texts of the card choice.
enum : int {
  IDS_NO_MEMORY_CARD = 8122,
  IDS_NO_CARD_CHOSEN = 8003,
};

class CSelectMemoryCardDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14127;
  static constexpr int kCardList = 2585;

  explicit CSelectMemoryCardDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Fills the list with the card names in the drives' order, the first selected.
  bool LoadData(bool forward) override;
  // The selected entry becomes the chosen name; none selected: text 8003, the dialog stays.
  bool SaveData() override;

  CStringArray m_names;  // the cards' names, in the drives' order
  CString m_chosen;
  CBaseListBox m_list;
};

// The name a card is shown under: its folder's name (the root without separators).
CString MemoryCardName(const CString& root);

// Lists the cards: none gives text 8122 and false; otherwise the dialog, also for one card. OK
// sets `folder` to the chosen card's root folder, ending with "/"; Cancel leaves it as it was.
bool SelectMemoryCard(CString& folder);
