#pragma once
// The bars in which the operator keys values: a prompt across the bar and one or two edit boxes
// at its right, and the bars whose box holds a station on an alignment. The boxes are members of
// the concrete bars; these bases keep pointers to them and put them on the bar when asked to
// (PlaceEditBoxes), which a concrete bar does in its constructor's body, once its boxes exist, and
// takes them off again (ReleaseBoxes) in its destructor.

#include "app/modes/framework/ModeBars.h"
#include "app/ui/bars/TypedEditBoxes.h"

struct CLocation;

// The base of the bars a menu of input bars switches between.
class CFSModeToolbarWithInputFields : public CFSModeToolBar {
 public:
  explicit CFSModeToolbarWithInputFields(int toolbarId);
};

// A prompt of the full screen width (fitted) at the left and an edit box at the right.
class CFSModeToolbarWithPromptAndEdit : public CFSModeToolbarWithInputFields {
 public:
  // A non-empty prompt is shown as a label ("<prompt>: "); `editBox` is a member of the derived bar.
  CFSModeToolbarWithPromptAndEdit(int toolbarId, const CString& prompt, CFSEditBox* editBox);

  virtual void SetEditEnabled(BOOL enable);
  virtual BOOL EndEdit(BOOL accept);
  // The prompt becomes the text followed by ":".
  virtual void SetPrompt(const CString& text);
  virtual void SetEditText(const CString& text);
  virtual CFSEditBox* GetEditBox();
  CString GetToolbarEditText() const;

  CFSTextItem* m_promptItem;

 protected:
  // Puts the edit box on the bar at the right.
  virtual void PlaceEditBoxes();
  // Closes the window and takes the items off the bar: a bar whose boxes are its members calls
  // this in its destructor, before the boxes go.
  void ReleaseBoxes();
  void Repaint();

  CFSEditBox* m_editBox;
};

// Two edit boxes after the prompt; the second box is a quarter of the screen wide.
class CFSModeToolbarWith2EditBoxes : public CFSModeToolbarWithPromptAndEdit {
 public:
  static constexpr int kToolbarId = 39;
  // The value width a derived bar gives its second box.
  static int SecondBoxWidth();

  CFSModeToolbarWith2EditBoxes(const CString& prompt, CFSEditBox* firstBox, CFSEditBox* secondBox);
  // Ends the first box and, only while the second is enabled, the second; the answer is the
  // second box's, or TRUE when it is disabled.
  BOOL EndEdit(BOOL accept) override;
  // A box that is not enabled is neither drawn nor edited.
  void ShowEditBoxes(BOOL show);
  CFSEditBox* GetSecondBox() const { return m_secondBox; }

 protected:
  void PlaceEditBoxes() override;

  CFSEditBox* m_secondBox;
};

// The operations of the bars with a station box.
class CFSModeStationEditBar {
 public:
  virtual ~CFSModeStationEditBar() = default;
  // The box keeps both and shows the station as its alignment writes it.
  virtual void SetPositionAndStation(const CLocation& position, double station) = 0;
  virtual double GetStation() = 0;
  // The box takes a counted reference; while it keeps no valid position it takes the
  // alignment's point at its station.
  virtual void SetAlignment(CStationBoxAlignment* alignment) = 0;
};

class CFSModeToolBarWithStationEdit : public CFSModeToolbarWithPromptAndEdit, public CFSModeStationEditBar {
 public:
  CFSModeToolBarWithStationEdit(int toolbarId, const CString& prompt, int width);
  ~CFSModeToolBarWithStationEdit() override;
  void SetPositionAndStation(const CLocation& position, double station) override;
  double GetStation() override;
  void SetAlignment(CStationBoxAlignment* alignment) override;

  CFSStationEditBox m_stationBox;
};

// The station box of road templates: a station within the current road.
class CFSModeToolBarWithTemplateStationEdit : public CFSModeToolbarWithPromptAndEdit, public CFSModeStationEditBar {
 public:
  static constexpr int kToolbarId = 40;
  CFSModeToolBarWithTemplateStationEdit(const CString& prompt, int width);
  ~CFSModeToolBarWithTemplateStationEdit() override;
  void SetPositionAndStation(const CLocation& position, double station) override;
  double GetStation() override;
  void SetAlignment(CStationBoxAlignment* alignment) override;

  CFSTemplateStationEditBox m_stationBox;
};
