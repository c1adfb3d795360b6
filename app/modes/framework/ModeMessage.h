#pragma once
// The mode message: every exchange between a mode dialog, its mode controller, the modes and the
// items of the modes' bars is window message 37428 with a code (wParam) and the code's argument
// (lParam). The controller carries out the codes that change modes and hands every other code to
// the current mode.

namespace marvek::modes {

constexpr unsigned kModeMessage = 37428;  // 0x9234

enum ModeMessageCode : unsigned {
  // Soft keys given these commands by a mode.
  kModeCodeOk = 1,
  kModeCodeCancel = 2,
  // Map dialog's option menu (posted as window command 13907 by map modes).
  kModeCodeMapMenu = 13907,
  kModeCodeHeightButton = 13908,  // height button of a mode toolbar
  kModeCodeSelection = 13909,     // mode selection toolbar
  kModeCodeIconButton = 13910,    // the field-work modes' icon button
  kModeCodeOptionMenu = 13920,    // argument: the option menu's items
  kModeCodeBeforeMapCommand = 13921,
  kModeCodeAfterMapCommand = 13922,
  kModeCodeTextButton = 14081,  // text button of a mode title bar
  kModeCodeEnd = 20480,         // argument: result
  kModeCodeOpenModeMenu = 20481,  // argument: menu id
  kModeCodeMenuItem = 20482,      // argument: item value
  kModeCodeRequestSwitch = 20483,  // argument: mode id
  kModeCodeRequestPush = 20484,    // argument: mode id
  kModeCodeRequestPop = 20485,     // argument: result (1 accepted, 2 cancelled)
  kModeCodeTap = 20486,            // argument: address of the tapped world point
  kModeCodeKey = 20499,            // argument: key code
  kModeCodeEndAndClear = 20504,    // argument: result
  kModeCodeViewType = 20505,       // argument: 0 plan, 1 cross-section
  kModeCodeSwitch = 20506,         // argument: mode id
  kModeCodePush = 20507,           // argument: mode id
  kModeCodePop = 20508,            // argument: result
  kModeCodeCaptionButton = 20515,  // plain button of the caption-only bars
  kModeCodeCancelModes = 20516,
  kModeCodeIconHelp = 20518,
  kModeCodeCrossSectionActive = 20519,
  kModeCodeOtherViewActive = 20520,
  kModeCodeDisplayOptionsRun = 20523,
  kModeCodePromptButton = 0x6400,
};

// Results carried by pop and end requests.
constexpr int kModeResultAccepted = 1;
constexpr int kModeResultCancelled = 2;

}  // namespace marvek::modes
