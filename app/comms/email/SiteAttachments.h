#pragma once
// Site data as e-mail attachments: a work order, a design, a whole site or a site calibration,
// each packed with its files' paths relative to the data folder (so the entries begin with the
// site folder's name). A site's "Site.ini" goes into the archive as a copy without its secret
// values.

#include "app/comms/email/Email.h"
#include "platform/core/CString.h"

namespace marvek::comms {

class CFSEmailAttachment : public ZtZipAttachment {
 public:
  enum Kind { kWorkOrder = 0, kDesign = 1, kSite = 2, kSiteCalibration = 3 };
  explicit CFSEmailAttachment(int kind) : m_kind(kind) {}
  int Kind() const { return m_kind; }
  bool CollectFiles(CString& folder, CStringArray& names) override;
  bool SourceFile(const CString& folder, const CString& name, CString& source, bool& temporary) override;

 protected:
  // The full paths of the files, the data folder given.
  virtual void Collect(const CString& root, CStringArray& files) { (void)root, (void)files; }

 private:
  int m_kind;
};

class CFSWorkOrderAttachment : public CFSEmailAttachment {
 public:
  CFSWorkOrderAttachment(const CString& site, const CString& workOrder)
      : CFSEmailAttachment(kWorkOrder), m_site(site), m_workOrder(workOrder) {}
  const CString& Site() const { return m_site; }
  const CString& WorkOrder() const { return m_workOrder; }

 protected:
  void Collect(const CString& root, CStringArray& files) override;

 private:
  CString m_site, m_workOrder;
};

class CFSDesignAttachment : public CFSEmailAttachment {
 public:
  CFSDesignAttachment(const CString& site, const CString& design)
      : CFSEmailAttachment(kDesign), m_site(site), m_design(design) {}
  const CString& Site() const { return m_site; }
  const CString& Design() const { return m_design; }

 protected:
  void Collect(const CString& root, CStringArray& files) override;

 private:
  CString m_site, m_design;
};

class CFSSiteAttachment : public CFSEmailAttachment {
 public:
  explicit CFSSiteAttachment(const CString& site) : CFSEmailAttachment(kSite), m_site(site) {}
  const CString& Site() const { return m_site; }

 protected:
  void Collect(const CString& root, CStringArray& files) override;

 private:
  CString m_site;
};

class CFSSiteCalibrationAttachment : public CFSEmailAttachment {
 public:
  explicit CFSSiteCalibrationAttachment(const CString& site) : CFSEmailAttachment(kSiteCalibration), m_site(site) {}
  const CString& Site() const { return m_site; }

 protected:
  void Collect(const CString& root, CStringArray& files) override;

 private:
  CString m_site;
};

}  // namespace marvek::comms
