/*
 * Asks with one or two menus which simulated instrument to build, and creates the connection only
 * after the last answer, so a cancelled menu leaves the manager's connections as they were.
 */
#include "app/totalstation/TsSimulatedChoice.h"

#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/AutoMenuDlg.h"

namespace {

// The title of both menus (the number of the specified title names the calibration points).
constexpr unsigned kChoiceTitle = 16914;

// The number of the chosen item (from 1); 0 for Cancel.
int RunMenu(std::initializer_list<const char16_t*> items, const char16_t* prompt) {
  // Cancel and a selection outside the items both give 0, so callers have a single value to test.
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(kChoiceTitle));
  if (prompt) menu.SetPrompt(CString(prompt));
  for (const char16_t* item : items) menu.AddItem(CString(item), true);
  if (menu.DoModal() != IDOK) return 0;
  const int selection = menu.TakeSelection();
  return selection >= 1 && selection <= static_cast<int>(items.size()) ? selection : 0;
}

}  // namespace

bool ChooseSimulatedInstrument() {
  TSConnection* current = CTsManager::CurrentConnection();
  if (current && current->IsSimulated()) {
    CTsManager::BroadcastEvent(0, current->IsLinkLost() ? kTsEventLinkRestored : kTsEventLinkLost);
    return true;
  }
  // Menu numbers start at 1 and models at 0: "KVN120" is item 4 and model 3, and Cancel becomes
  // -1.
  const int model = RunMenu({u"Tk9", u"KRX", u"KVN100", u"KVN120", u"KVN150/170"}, nullptr) - 1;
  if (model < 0) return false;
  bool robotic = true, lock = true;
  if (model == 3 || model == 4) {
    const int configuration = model == 3 ? RunMenu({u"Robotic", u"Tenacor", u"Servo-Only"}, u"Choose configuration:")
                                         : RunMenu({u"Robotic", u"Tenacor"}, u"Choose configuration:");
    if (configuration == 0) return false;
    // The second item drops only the robotic flag; the third, offered for model 3 alone, drops the
    // target lock too. Other models keep both flags true.
    if (configuration == 2) robotic = false;
    if (configuration == 3) robotic = lock = false;
  }
  auto* connection = new TSDebugConnection(model, robotic, lock);
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  PostTsConnectionFound(connection);
  return true;
}
