#pragma once
// Site data received by e-mail: the files unpacked from an attachment moved from the e-mail
// folder into the data folder (asking before a file is replaced), and the summary of what
// arrived, site by site.
//
// Received paths are outside input: one that is absolute or holds ".." is refused. A file replaces
// its destination only whole (an old file is kept on any failure), and the e-mail folder is
// deleted only after every file has been placed. Refused and failed files are listed to the
// operator and set the caller's flag, so the inbox offers no deletion of the message.

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

namespace marvek::comms {

inline constexpr unsigned kTextReplaceFile = 15247, kTextNotReplaced = 15259, kTextNotReplacedTitle = 15260,
                          kTextSummary = 15243, kTextSite = 5335, kTextDesigns = 15241, kTextWorkOrders = 15242,
                          kTextDcFiles = 15244, kTextCsvFiles = 15245, kTextOtherFiles = 15246,
                          kTextWithoutSite = 15250, kTextYes = 5174, kTextNo = 5175;

struct SiteInfo {
  CString name;
  std::vector<CString> designs, workOrders, dcFiles, csvFiles, otherFiles;
};

class SiteInfoList {
 public:
  // Sorts the moved paths ("/" separated, relative to the data folder) into their sites.
  void AddReceivedFiles(const CStringArray& moved);
  // The summary text, the last site first.
  CString FormatSummary() const;
  const std::vector<std::unique_ptr<SiteInfo>>& Sites() const { return m_sites; }
  const std::vector<CString>& WithoutSite() const { return m_withoutSite; }

 private:
  std::vector<std::unique_ptr<SiteInfo>> m_sites;
  std::vector<CString> m_withoutSite;
};

// Moves the received files (paths relative to the e-mail folder, "/" separated) into the data
// folder; true when at least one was moved. `notAllMoved` is set when a file was refused, in use
// or could not be replaced.
bool MoveReceivedFiles(const CStringArray& received, CStringArray& moved, bool& notAllMoved);

}  // namespace marvek::comms
