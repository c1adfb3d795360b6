#pragma once
// The radio networks of the machines that talk to the robotic instrument: one named entry per
// machine and the network the instrument itself uses, kept in "MCNetList.nwk" (the site folder's,
// else the data root's as the default of every site) and exchanged with the instrument. Lines
// are "<name>,<network>,<current network>", CR LF, in the program's code page; a name may hold
// commas (a line is read from its right).
//
// User-interface thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"

struct CRadioNetworkNode {
  CString name;
  int network = 0;
};

struct CRadioNetworkList {
  std::vector<std::unique_ptr<CRadioNetworkNode>> entries;
  int current = -1;  // none known
  void Add(const CString& name, int network);
};

inline constexpr char16_t kNetworkListFileName[] = u"MCNetList.nwk";

// The lines of a file's text into `list` (emptied first); `differing` counts the accepted lines
// whose current network differs from the first one's.
void ParseNetworkListText(std::u16string_view text, CRadioNetworkList& list, int* differing = nullptr);
// The file's text of a list.
std::u16string NetworkListText(const CRadioNetworkList& list);
// The site folder's file, else the data root's; none: an empty list, current -1. A line whose
// current network differs from the first one's is told with the warning sound and 6972.
bool ReadNetworkListFile(CRadioNetworkList& list, const CString& siteFolder, const CString& dataRoot);
// The site folder's file written whole; the data root's too when it has none yet.
bool WriteNetworkListFile(const CRadioNetworkList& list, const CString& siteFolder, const CString& dataRoot);

// The list view of a list's entries: the network number and the name.
class CFSMachineListCtrl : public CEasyListCtrl {
 public:
  void Attach(CRadioNetworkList* list);
  void Refresh();
  int SelectedRow() const;
  void SelectRow(int row);

 protected:
  void OnDestroy() override;

 private:
  CRadioNetworkList* m_list = nullptr;
  bool m_columns = false;
};

class CFSEditRadioNetListEntryDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20743;
  static constexpr int kFirstNetwork = 31, kLastNetwork = 60;
  // `entry` null: a new entry.
  CFSEditRadioNetListEntryDlg(const CRadioNetworkList& list, const CRadioNetworkNode* entry, CWnd* parent = nullptr);
  bool LoadData(bool forward) override;
  bool SaveData() override;

  CString m_name;
  int m_network;

 private:
  const CRadioNetworkList& m_list;
  const CRadioNetworkNode* m_entry;
};

class CFSNetworkRadioListDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20742;
  // The folders of "MCNetList.nwk" (empty: the open document's site folder and data root).
  explicit CFSNetworkRadioListDlg(const CString& siteFolder = CString(), const CString& dataRoot = CString(),
                                  CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CRadioNetworkList m_fileList, m_instrumentList;
  CRadioNetworkList* m_shown = &m_fileList;
  int m_current = -1;
  bool m_warnedTooMany = false;

 private:
  void ReadFromInstrument();
  void AddEntry();
  void EditEntry();
  void DeleteEntry();
  void WarnTooMany();
  int ChosenNetwork();

  CString m_siteFolder, m_dataRoot;
  CFSMachineListCtrl m_listView;
};
