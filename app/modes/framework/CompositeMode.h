#pragma once
// A mode that hands its work to an inner mode it makes from its own id: the composite is what
// the controller holds, the inner mode what the user works with. Requests to switch or push are
// turned into the composite's own family of ids through MapRequestArgument; every code the
// composite does not handle itself goes to the inner mode.
//
// The live composites are counted program-wide: the first one made calls OnFirstInstance, the
// last one exited OnLastInstance.

#include <cstdint>
#include <memory>

#include "app/modes/framework/BaseMode.h"

class CFSBaseCompositeMode : public CFSBaseMode {
 public:
  explicit CFSBaseCompositeMode(int modeId);
  ~CFSBaseCompositeMode() override;

  // Counts the composite, makes the inner mode with the composite's host table and creates it,
  // then builds the composite's own bars.
  bool Create() override;
  // Exits and deletes the inner mode and uncounts the composite; the inner mode's answer.
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return m_modeId; }
  CFSModeToolBar* CreateToolbar() override;

  // The mode id a switch or push request of the inner mode goes to.
  virtual std::intptr_t MapRequestArgument(std::intptr_t argument) = 0;
  virtual std::unique_ptr<CFSBaseMode> CreateInner(int modeId) = 0;
  virtual void OnFirstInstance() {}
  virtual void OnLastInstance() {}

  CFSBaseMode* Inner() const { return m_inner.get(); }
  // The number of composites created and not yet exited.
  static int LiveCount();

 protected:
  std::unique_ptr<CFSBaseMode> m_inner;
  int m_modeId;

 private:
  void Uncount();

  bool m_counted = false;
};
