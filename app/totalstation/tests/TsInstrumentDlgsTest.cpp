// The instrument's own settings dialogs, headless against a recording instrument: the volume and
// reticle sent as the instrument takes them, the id name rules, the radio channel stored only
// when the instrument accepted it, the external battery types and their voltage limits, the
// atmospheric correction typed or computed; a screenshot of each.

#include <gmock/gmock.h>

#include "app/foundation/values/Units.h"
#include "app/totalstation/TsAtmosphereDlg.h"
#include "app/totalstation/TsExBatteryDlg.h"
#include "app/totalstation/TsInstrumentSettingsDlg.h"
#include "app/totalstation/TsRadioChannelDlg.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/files/IniFile.h"
#include "platform/core/Clock.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// For the battery types the last row, count - 1, is the entry for a new type.
int ComboCount(Driver& d, int id) { return static_cast<int>(::SendMessage(d.Control(id), CB_GETCOUNT, 0, 0)); }

// CB_SETCURSEL does not notify the parent window, so the selection change is sent as well; without
// it the dialog would keep showing the state of the old row.
void SelectRow(Driver& d, int id, int row) {
  ::SendMessage(d.Control(id), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.Control(id)));
}

using InstrumentDlgsTest = tstest::SettingsDialogTest;

// ---- instrument settings ----

TEST_F(InstrumentDlgsTest, VolumeAndReticleAreSentAsTheInstrumentTakesThem) {
  Connect(0);
  // The volume is capped at 99. The reticle value becomes a level up to 15, but not in plain
  // proportion: 95 gives 13, where 95 x 15 / 100 would be 14.25, and 5 gives 0.
  struct Case {
    int volume, reticle;
    const char* sentVolume;
    const char* sentReticle;
  };
  for (const Case& c : {Case{100, 100, "volume 99", "reticle 15"}, Case{40, 95, "volume 40", "reticle 13"},
                        Case{0, 5, "volume 0", "reticle 0"}}) {
    // The one instrument serves all the cases, so the lines of the previous case have to go before
    // the next comparison.
    instrument->commands.clear();
    CFSTSInstrumentSettingsDlg dialog;
    driver.Then([&](Driver& d) {
      // The values are put straight into the spin controls, and the release message then reports
      // them. Sending and storing happen on that release, not on OK, which is why Escape
      // afterwards undoes neither.
      dialog.m_volume.m_value = c.volume;
      dialog.m_reticle.m_value = c.reticle;
      ::SendMessage(d.Dialog(), kMsgSpinReleased, 0, 0);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_THAT(instrument->commands, ElementsAre(c.sentVolume, c.sentReticle));
    // The setting keeps the chosen value, so 100 is stored although the instrument was sent 99.
    EXPECT_EQ(gAllSites.TotalStation.SignalVolume, c.volume);
    EXPECT_EQ(gAllSites.TotalStation.ReticleIllumination, c.reticle);
  }
}

TEST_F(InstrumentDlgsTest, WithoutVolumeCapabilityOnlyTheReticleIsSent) {
  // Connect returns the instrument, so the capability is gone before the dialog is constructed.
  Connect(0)->capabilities[12] = false;
  gAllSites.TotalStation.SignalVolume = 30;
  CFSTSInstrumentSettingsDlg dialog;
  driver.Then([&](Driver& d) {
    dialog.m_volume.m_value = 80;
    dialog.m_reticle.m_value = 50;
    ::SendMessage(d.Dialog(), kMsgSpinReleased, 0, 0);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_THAT(instrument->commands, ElementsAre("reticle 7"));
  // The volume control was moved to 80, yet without the capability the stored 30 stays, while the
  // reticle's 50 is stored and sent as level 7.
  EXPECT_EQ(gAllSites.TotalStation.SignalVolume, 30);
  EXPECT_EQ(gAllSites.TotalStation.ReticleIllumination, 50);
}

TEST_F(InstrumentDlgsTest, WithoutAnInstrumentNothingIsStored) {
  CFSTSInstrumentSettingsDlg dialog;
  driver.Then([&](Driver& d) {
    dialog.m_volume.m_value = 80;
    ::SendMessage(d.Dialog(), kMsgSpinReleased, 0, 0);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  // Only the absence of the new value matters here, so the test does not depend on the default
  // that the reset restores.
  EXPECT_NE(gAllSites.TotalStation.SignalVolume, 80);
}

TEST_F(InstrumentDlgsTest, InstrumentIdNameRules) {
  // `refusal` is the number of the text shown. A name may have up to 29 characters, must not be
  // blank, and must stay within code 127, which has a message of its own.
  struct Case {
    const char* name;
    std::u16string typed;
    unsigned refusal;  // 0: accepted
  };
  const std::vector<Case> cases = {
      {"29 characters", std::u16string(29, u'A'), 0},
      {"30 characters", std::u16string(30, u'A'), 6884},
      {"spaces only", u"   ", 6884},
      {"a letter above code 127", u"Stati\u00f6n", 5789},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new instrument for each case, so a name written by an earlier one cannot satisfy the check
    // below.
    Connect(3);
    app.Clear();
    CFSTSInstrumentSettingsForNerixDlg dialog;
    driver.Then([&](Driver& d) {
      // The instrument's id is empty, so the dialog shows its placeholder.
      EXPECT_EQ(d.Text(1000), CString(u"NotNamedYet"));
      // Past the edit's own limit, as a paste would bring it.
      ::SendMessage(d.Control(1000), EM_LIMITTEXT, 100, 0);
      ::SetWindowText(d.Control(1000), CString(c.typed.c_str()));
      d.Press(VK_RETURN);
    });
    // Only a refused name leaves the dialog open and needs this closing step.
    if (c.refusal) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), c.refusal ? IDCANCEL : IDOK);
    if (c.refusal)
      EXPECT_THAT(Texts(), ElementsAre(Text(c.refusal)));
    else
      EXPECT_EQ(instrument->writtenId, CString(c.typed.c_str()));
  }
}

TEST_F(InstrumentDlgsTest, AnUnnamedInstrumentKeepsItsPlaceholderName) {
  Connect(3);
  CFSTSInstrumentSettingsForNerixDlg dialog;
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // OK without an edit writes the placeholder to the instrument like a typed name.
  EXPECT_EQ(instrument->writtenId, CString(u"NotNamedYet"));
}

// ---- radio channel ----

TEST_F(InstrumentDlgsTest, NetworkListsByInstrument) {
  struct Case {
    const char* name;
    int kind;  // -1: none
    int networks;
  };
  for (const Case& c : {Case{"older by cable", 0, 99}, Case{"newer", 3, 255}, Case{"none", -1, 255}}) {
    SCOPED_TRACE(c.name);
    // Needed for the last case, which would otherwise still have the instrument of the case
    // before.
    CTsManager::Reset();
    if (c.kind >= 0) Connect(c.kind);
    // Network 0 has no row in the list. Channel 7 has row 6, since channels count from 1 and rows
    // from 0.
    gAllSites.TotalStation.StationAddress = 0;
    gAllSites.TotalStation.TsRadioChannel = 7;
    CFSTRadioChannelDlg dialog;
    driver.Then([&](Driver& d) {
      EXPECT_EQ(ComboCount(d, 1799), 30);
      EXPECT_EQ(ComboCount(d, 2512), c.networks);
      EXPECT_EQ(d.Selection(1799), 6);
      EXPECT_EQ(d.Selection(2512), 0) << "a stored network 0 selects the first";
      EXPECT_FALSE(d.Visible(1688));
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
  }
}

TEST_F(InstrumentDlgsTest, OverARadioLinkNothingIsSentOrStored) {
  // With the radio link in use the channel list is disabled, and OK closes the dialog without a
  // command and without changing the stored channel.
  Connect(0)->radioLink = true;
  gAllSites.TotalStation.TsRadioChannel = 3;
  CFSTRadioChannelDlg dialog;
  driver.Then([](Driver& d) {
    EXPECT_FALSE(d.Enabled(1799));
    EXPECT_TRUE(d.Visible(1688));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(instrument->commands, IsEmpty());
  EXPECT_EQ(gAllSites.TotalStation.TsRadioChannel, 3);
}

TEST_F(InstrumentDlgsTest, RefusedRadioSettingsKeepTheDialogAndTheSettings) {
  // Error 16 has a text of its own in the language file; for another error the dialog shows what
  // GetLastErrorText returns.
  struct Case {
    const char* name;
    int error;
    CString message;
  };
  for (const Case& c : {Case{"refused: 5884", 16, Text(5884)}, Case{"another error: its text", 3, u"The instrument refused it."}}) {
    SCOPED_TRACE(c.name);
    Connect(0);
    instrument->radioAccepted = false;
    instrument->lastError = c.error;
    gAllSites.TotalStation.TsRadioChannel = 3;
    app.Clear();
    CFSTRadioChannelDlg dialog;
    driver.Then([](Driver& d) {
      // Row 9 is channel 10, which differs from the stored 3, so a channel stored despite the
      // refusal would show.
      SelectRow(d, 1799, 9);
      d.Press(VK_RETURN);
    });
    // The refusal keeps the dialog open for another try, so it has to be closed here.
    driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_THAT(Texts(), ElementsAre(c.message));
    EXPECT_EQ(gAllSites.TotalStation.TsRadioChannel, 3);
  }
}

TEST_F(InstrumentDlgsTest, AcceptedRadioSettingsAreStoredAfterTheInstrumentsRestart) {
  Connect(3);  // capability 26: its radio restarts for 4 s
  CFSTRadioChannelDlg dialog;
  driver.Then([](Driver& d) {
    // Row 11 is channel 12 and row 199 is network 200, as the command and the stored settings
    // below confirm.
    SelectRow(d, 1799, 11);
    SelectRow(d, 2512, 199);
    d.Press(VK_RETURN);
  });
  // Read from the test clock, which the fixture lets advance during waits. The 4 s can therefore
  // be checked without spending them.
  const auto before = marvek::CurrentClock().MonotonicMs();
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_GE(marvek::CurrentClock().MonotonicMs() - before, 4000u);
  EXPECT_THAT(instrument->commands, ElementsAre("radio 12 200"));
  EXPECT_EQ(gAllSites.TotalStation.TsRadioChannel, 12);
  EXPECT_EQ(gAllSites.TotalStation.StationAddress, 200);
}

// ---- external battery ----

class BatteryDlgTest : public tstest::SettingsDialogTest {
 protected:
  // The battery types are loaded before any dialog is constructed, since the base constructor has
  // reset them.
  BatteryDlgTest() {
    CIniFile none;
    LoadBatteryTypes(none);
    Connect(0)->capabilities[26] = true;
  }
  // Types the voltages of the selected type and presses OK (then Esc when refused).
  INT_PTR TypeVoltages(const char16_t* nominal, const char16_t* cutoff, bool refused) {
    CFSTsSelectExBatteryTypeDlg dialog;
    driver.Then([=](Driver& d) {
      ::SetWindowText(d.Control(1000), nominal);
      ::SetWindowText(d.Control(1002), cutoff);
      d.Press(VK_RETURN);
    });
    // When the voltages are refused the dialog stays open, and this step ends it.
    if (refused) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    return RunDialog(dialog);
  }
};

// Both limits are inclusive and apply to each voltage by itself. The last case shows that the
// cutoff may equal the nominal voltage.
TEST_F(BatteryDlgTest, EachVoltageLiesBetween6Point5And16Volts) {
  struct Case {
    const char16_t *nominal, *cutoff;
    bool accepted;
  };
  for (const Case& c : {Case{u"16.0", u"6.5", true}, Case{u"16.1", u"10", false}, Case{u"12", u"6.4", false},
                        Case{u"11", u"11", true}}) {
    app.Clear();
    instrument->commands.clear();
    EXPECT_EQ(TypeVoltages(c.nominal, c.cutoff, !c.accepted), c.accepted ? IDOK : IDCANCEL);
    // An accepted entry sends exactly one command and a refused one sends none, so a refusal
    // reaches only the user.
    EXPECT_EQ(instrument->commands.size(), c.accepted ? 1u : 0u);
  }
}

TEST_F(BatteryDlgTest, TheLimitsAreSentInMillivolts) {
  EXPECT_EQ(TypeVoltages(u"16.0", u"6.5", false), IDOK);
  // The limits are the cutoff and two steps above it, each a tenth of the span to the nominal
  // voltage. For 16.0 and 6.5 V the span is 9.5 V and a step 0.95 V, which gives 6500, 7450 and
  // 8400 mV.
  EXPECT_THAT(instrument->commands, ElementsAre("battery 6500 7450 8400"));
  EXPECT_EQ(gAllSites.TsExBatteryTypes.SelectedType, FirstStandardBatteryName());
}

TEST_F(BatteryDlgTest, ANewTypeIsCreatedSelectedAndSent) {
  CFSTsSelectExBatteryTypeDlg dialog;
  driver.Then([](Driver& d) {
    // The last row stands for a type yet to be created. The next step then checks the controls
    // that this choice shows and hides.
    SelectRow(d, 2643, ComboCount(d, 2643) - 1);
  });
  driver.Then([](Driver& d) {
    EXPECT_TRUE(d.Visible(1103));
    EXPECT_TRUE(d.Visible(2054));
    // The delete button stays hidden, because the new type is not stored yet.
    EXPECT_FALSE(d.Visible(2055));
    EXPECT_EQ(d.Text(1000), CString(u"12.0"));
    ::SetWindowText(d.Control(1103), u"Pack A");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(IsCustomBatteryType(u"Pack A"));
  EXPECT_EQ(gAllSites.TsExBatteryTypes.SelectedType, CString(u"Pack A"));
  // The new type starts at 12.0 V with a cutoff of 10 V, so a tenth of the span is 200 mV.
  EXPECT_THAT(instrument->commands, ElementsAre("battery 10000 10200 10400"));
}

TEST_F(BatteryDlgTest, RenamingToAnotherTypesNameIsRefusedItsOwnInAnotherCaseIsNot) {
  AddBatteryType({u"Pack A", 12, 10, 0});
  AddBatteryType({u"Pack B", 14, 11, 0});
  struct Case {
    const char16_t* name;
    bool accepted;
  };
  // The refused name comes first: it leaves "Pack A" in place for the second case, which then
  // changes only the case of its letters. Names are compared without regard to case, so the type
  // must not count as its own duplicate.
  for (const Case& c : {Case{u"Pack B", false}, Case{u"PACK A", true}}) {
    app.Clear();
    // The dialog opens on the selected type, so this decides which one is renamed.
    gAllSites.TsExBatteryTypes.SelectedType = u"Pack A";
    CFSTsSelectExBatteryTypeDlg dialog;
    driver.Then([=](Driver& d) {
      EXPECT_TRUE(d.Visible(2055)) << "a custom type may be deleted";
      ::SetWindowText(d.Control(1103), c.name);
      d.Press(VK_RETURN);
    });
    if (!c.accepted) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    if (!c.accepted) { EXPECT_THAT(Texts(), ElementsAre(Text(6995))); }
  }
  EXPECT_TRUE(IsBatteryType(u"PACK A"));
  EXPECT_TRUE(IsBatteryType(u"Pack B"));
}

TEST_F(BatteryDlgTest, StandardTypesCannotBeRenamedOrDeleted) {
  CFSTsSelectExBatteryTypeDlg dialog;
  // The delete command is sent although its button is hidden, so the handler itself has to refuse
  // a standard type and show text 7040.
  driver.Then([](Driver& d) {
    EXPECT_FALSE(d.Visible(1103));
    EXPECT_FALSE(d.Visible(2055));
    EXPECT_TRUE(d.Visible(1001));
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(2055, BN_CLICKED), 0);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_THAT(Texts(), ElementsAre(Text(7040)));
}

TEST_F(BatteryDlgTest, TheLeadAcidTypeIsToldAndStillStored) {
  gAllSites.TsExBatteryTypes.SelectedType = u"12V Lead Acid";
  CFSTsSelectExBatteryTypeDlg dialog;
  // The message for this type only informs: the same OK goes on to store the selection and close
  // the dialog.
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(Texts(), ElementsAre(Text(7039)));
  EXPECT_EQ(gAllSites.TsExBatteryTypes.SelectedType, CString(u"12V Lead Acid"));
}

TEST_F(BatteryDlgTest, DeletingTheNewEntryNeverStoresItsFieldsIntoTheFirstType) {
  // A copy taken before the dialog runs, so that later changes to the list cannot alter the value
  // compared at the end.
  const EXTERNAL_BATTERY_TYPE first = *FindBatteryType(FirstStandardBatteryName());
  CFSTsSelectExBatteryTypeDlg dialog;
  // The three steps select the new entry, type a name and delete it, then press OK on the type
  // that is selected after the deletion. The discarded fields must not end up in that type.
  driver.Then([](Driver& d) { SelectRow(d, 2643, ComboCount(d, 2643) - 1); });
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1103), u"Typed");
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(2055, BN_CLICKED), 0);
  });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(Texts(), ElementsAre(Text(7041)));
  EXPECT_FALSE(IsBatteryType(u"Typed"));
  const auto after = FindBatteryType(first.name);
  // Asserted because the next line reads the value that was found.
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->nominalVoltage, first.nominalVoltage);
}

// ---- atmosphere ----

class AtmosphereDlgTest : public tstest::SettingsDialogTest {
 protected:
  // A known computed start: 760 mmHg and 20 degrees in pressure unit 0. The formula gives 273.878
  // - 79.396 x 1013 / 293.15, about -0.48, which is shown and sent as 0.
  AtmosphereDlgTest() {
    Connect(0);
    gAllSites.TotalStation.IsCustomPPM = false;
    gAllSites.TotalStation.Pressure = 760;
    gAllSites.TotalStation.Temperature = 20;
    gAllSites.Units.DefaultPressure = 0;
  }
};

TEST_F(AtmosphereDlgTest, ATypedCorrectionClearsTheWeatherAndAPressureComputesAgain) {
  CFSTSAtmosphereCorrectionsDlg dialog;
  // Each step changes fields and the following one checks the outcome, after the dialog has
  // handled the change. Text 6025 goes with a computed correction and 6024 with a typed one.
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(2507), Text(6025));
    EXPECT_FALSE(d.Visible(33046)) << "this instrument does not report its pressure";
    ::SetWindowText(d.Control(20629), u"12");
  });
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(2507), Text(6024));
    EXPECT_TRUE(d.Text(20627).IsEmpty());
    EXPECT_TRUE(d.Text(20628).IsEmpty());
    ::SetWindowText(d.Control(20628), u"20");
    ::SetWindowText(d.Control(20627), u"760");
  });
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(2507), Text(6025));
    // 273.878 - 79.396 x 1013 / 293.15
    EXPECT_EQ(d.Text(20629), CString(u"0"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(gAllSites.TotalStation.IsCustomPPM);
  // Only the final correction is sent on OK; the 12 typed in between does not reach the
  // instrument.
  EXPECT_THAT(instrument->commands, ElementsAre("ppm 0"));
}

TEST_F(AtmosphereDlgTest, TypedCorrectionsFromMinusToPlusAThousand) {
  // Both limits are inclusive. The refused row comes last, so the 1000 stored by the row before
  // must still be there after the loop.
  for (auto row : {std::pair{u"-1000", true}, std::pair{u"1000", true}, std::pair{u"-1001", false}}) {
    const auto typed = row.first;
    const bool accepted = row.second;
    CFSTSAtmosphereCorrectionsDlg dialog;
    driver.Then([=](Driver& d) {
      ::SetWindowText(d.Control(20629), typed);
      d.Press(VK_RETURN);
    });
    // A refused correction leaves the dialog open until this step closes it.
    if (!accepted) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), accepted ? IDOK : IDCANCEL);
  }
  EXPECT_EQ(gAllSites.TotalStation.CustomPPM, 1000);
  EXPECT_TRUE(gAllSites.TotalStation.IsCustomPPM);
}

TEST_F(AtmosphereDlgTest, PressureLimitsHoldInEveryUnit) {
  // The limits are given in mmHg and converted to the unit under test before typing. The same
  // pressures must pass or fail whichever unit the user has chosen.
  struct Case {
    int unit;
    double mmHg;
    bool accepted;
  };
  for (int unit : {0, 1, 2}) {
    for (const Case& c : {Case{unit, 375, true}, Case{unit, 901, true}, Case{unit, 374.9, false}}) {
      SCOPED_TRACE(testing::Message() << "unit " << unit << ", " << c.mmHg << " mmHg");
      gAllSites.Units.DefaultPressure = unit;
      CString typed;
      // Nine decimals keep the rounding of the converted text from moving 375 or 901 across its
      // limit.
      typed.Format(u"%.9f", MmHgToPressure(c.mmHg, unit));
      CFSTSAtmosphereCorrectionsDlg dialog;
      driver.Then([=](Driver& d) {
        ::SetWindowText(d.Control(20627), typed);
        d.Press(VK_RETURN);
      });
      if (!c.accepted) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
      EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    }
  }
}

TEST_F(AtmosphereDlgTest, InchesOfMercuryShowTheSamePressure) {
  CFSTSAtmosphereCorrectionsDlg dialog;
  CString correction;
  // Remembers the correction and opens the unit menu. The next step chooses the unit, and the last
  // one checks the converted field.
  driver.Then([&](Driver& d) {
    correction = d.Text(20629);
    d.Tap(20631);
  });
  driver.Then([](Driver& d) { EXPECT_TRUE(d.TapMenuItem(2)); });
  driver.Then([&](Driver& d) {
    double shown = 0;
    BYTE rewrite = 0;
    // Parses the shown text in unit 2 and gets mmHg back. 760 mmHg is 29.92 inches and 29.92 x
    // 25.4 is 759.97, so the tolerance of 0.05 accepts a text with two decimals.
    EXPECT_TRUE(ParsePressure(d.Text(20627), 2, shown, rewrite));
    EXPECT_NEAR(shown, 760.0, 0.05) << "760 mmHg shown as " << d.Text(20627).ToUtf8();
    // Changing the unit alters only how the pressure is written, so the correction must stay the
    // same.
    EXPECT_EQ(d.Text(20629), correction);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
}

TEST_F(AtmosphereDlgTest, APressureReportingInstrumentOffersToReadIt) {
  // Replaces the older instrument that the fixture connected. The pressure and the automatic
  // setting are in place before the dialog is constructed, because the constructor already reads
  // them.
  Connect(3)->pressureMbar = 1013;
  gAllSites.TotalStation.AutoRetrievePressure = true;
  CFSTSAtmosphereCorrectionsDlg dialog;
  // 1013 mbar must come out as exactly 760 mmHg, so the conversion takes this pair as equal.
  EXPECT_NEAR(dialog.m_pressure, 760.0, 1e-9);
  driver.Then([](Driver& d) {
    EXPECT_TRUE(d.Visible(33046));
    // While the pressure is retrieved automatically it cannot be typed.
    EXPECT_FALSE(d.Enabled(20627));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
}

}  // namespace
