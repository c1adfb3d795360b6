// The data exchanges of the record sheets and dialogs, and the range-error report.

#include "csys/editor/sheets/KartdbExchange.h"

#include <cmath>

#include "csys/database/AppManager.h"
#include "csys/database/RangeCheck.h"
#include "csys/database/RecordWrapper.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/NumberConverter.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

void Complain(const CString& text) { ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION); }


CString ControlText(HWND control) {
  CString text;
  if (CWnd* wnd = CWnd::FromHandle(control)) wnd->GetWindowText(text);
  return text;
}

void SetControlText(HWND control, const char16_t* text) { ::SetWindowText(control, text); }

// Parses the field's text through the converter; shows `textId` and fails when it cannot.
void ParseInto(CDataExchange* dx, HWND control, double& value, tRealConverter& converter, unsigned textId) {
  const CString text = ControlText(control);
  // Fail leaves by an exception, as in MFC, so `value` keeps its old number when the text cannot
  // be parsed.
  if (converter.Parse(tWString(text.GetString())).GetCode() != 0) {
    kartdb_editor::ShowText(textId);
    dx->Fail();
  }
  value = converter.GetValue();
}

// Whether the field still shows the value's own text. What is shown is rounded to the converter's
// decimals: a field nobody edited keeps its value exactly instead of the rounded one.
bool ShowsValue(HWND control, double value, tRealConverter& converter) {
  // Overwrites the number held by the converter, which may be the settings' shared one; callers
  // must not count on what it held before.
  converter.SetValue(value);
  tWString shown;
  converter.Format(shown);
  return ControlText(control) == CString(shown.GetString());
}

void ShowThrough(HWND control, double value, tRealConverter& converter) {
  converter.SetValue(value);
  tWString text;
  converter.Format(text);
  SetControlText(control, text.GetString());
}

// The common path of the converted fields. With `emptyIsNull` an empty field and the null value
// stand for each other; without it the empty text goes to the converter, which decides whether it
// parses.
void ExchangeConverted(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId,
                       bool emptyIsNull) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    if (emptyIsNull && ControlText(control).IsEmpty()) {
      value = kEditorNullValue;
      return;
    }
    // Example: with two decimals 12.3456 shows as 12.35, and as long as the field reads 12.35 the
    // value stays 12.3456. The null value is excluded, so a field that held it is parsed.
    if (value != kEditorNullValue && ShowsValue(control, value, converter)) return;
    ParseInto(dx, control, value, converter, textId);
    return;
  }
  if (emptyIsNull && value == kEditorNullValue) {
    SetControlText(control, u"");
    return;
  }
  ShowThrough(control, value, converter);
}

// Writes a limit in the form the user enters such values, through the settings' converter for the
// kind. Kinds without a converter are printed as plain numbers, and `forbidden` picks the shorter
// form for an excluded value.
CString LimitText(double value, int kind, bool forbidden) {
  CKARTDBAppManager& settings = GetAppManager();
  tRealConverter* converter = nullptr;
  switch (kind) {
    case kRangeLatitude: converter = &settings.LatitudeConverter(); break;
    case kRangeLongitude: converter = &settings.LongitudeConverter(); break;
    case kRangeAngle: converter = &settings.AngleConverter(); break;
    case kRangeDistance: converter = &settings.DistanceConverter(); break;
    case kRangeHeight: converter = &settings.HeightConverter(); break;
    default: break;
  }
  // Declared at function level because `converter` may point to it until the text is formatted.
  tLengthConverter metres;
  if (kind == kRangeMetres) converter = &metres;
  CString text;
  if (converter) {
    converter->SetValue(value);
    tWString formatted;
    converter->Format(formatted);
    return CString(formatted.GetString());
  }
  // A limit of 0.9996 is shown as -400, its distance from 1 in millionths.
  if (kind == kRangeScaleFactor) value = (value - 1.0) * 1000000.0;
  // A limit of 0.5 reads "0.500000", an excluded 0.5 just "0.5".
  text.Format(forbidden ? u"%lg" : u"%lf", value);
  return text;
}

}  // namespace

void DDX_UnicodeEditControl(CDataExchange* dx, int id, CUnicodeEdit& edit, CWnd* partner) {
  HWND control = dx->PrepareEditCtrl(id);
  // Exchanges run repeatedly, but a window may be subclassed only once; the partner is renewed on
  // each run.
  if (!edit.m_hWnd) edit.SubclassWindow(control);
  edit.partnerWindow = partner ? partner->GetSafeHwnd() : nullptr;
}

void DDX_WideText(CDataExchange* dx, int id, tWString& value) {
  // Filled from `value` in both directions; when saving, DDX_Text replaces it with the control's
  // text before it is stored.
  CString text(value.GetString());
  DDX_Text(dx, id, text);
  if (dx->m_bSaveAndValidate) value = tWString(text.GetString());
}

void DDX_NarrowText(CDataExchange* dx, int id, tString& value) {
  CString text(marvek::AnsiToUtf16(std::string_view(value.GetString(), value.GetLength())).c_str());
  DDX_Text(dx, id, text);
  if (dx->m_bSaveAndValidate) {
    const std::string narrow = marvek::Utf16ToAnsi(std::u16string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
    value = tString(narrow.c_str(), static_cast<uint32_t>(narrow.size()));
  }
}

void DDX_Name(CDataExchange* dx, int id, tWString& value) {
  DDX_WideText(dx, id, value);
  // The value is already stored when the length is checked, so after a failed exchange it can hold
  // more than 32 characters.
  if (dx->m_bSaveAndValidate) DDV_MaxChars(dx, CString(value.GetString()), kMaxNameLength);
}

void DDX_ExportName(CDataExchange* dx, int id, tString& value) {
  DDX_NarrowText(dx, id, value);
  if (!dx->m_bSaveAndValidate) return;
  // Converted back from the saved ANSI value, so the checks judge what was stored rather than what
  // was typed.
  const CString shown(marvek::AnsiToUtf16(std::string_view(value.GetString(), value.GetLength())).c_str());
  DDV_MaxChars(dx, shown, kMaxNameLength);
  if (shown.CompareNoCase(u"Latitude/Longitude") == 0) {
    CString text;
    text.LoadString(kTextReservedName);
    text.Replace(u"%1", shown.GetString());
    Complain(text);
    dx->Fail();
  }
}

void DDX_RecordNames(CDataExchange* dx, int nameId, CUnicodeEdit& nameEdit, tWString& name, int exportId,
                     CExportNameEdit& exportEdit, tString& exportName) {
  // The export edit must be attached first: the next call takes its window handle as the name
  // edit's partner, and an unattached edit would give null.
  if (!exportEdit.m_hWnd) exportEdit.SubclassDlgItem(exportId, dx->m_pDlgWnd);
  DDX_UnicodeEditControl(dx, nameId, nameEdit, &exportEdit);
  DDX_Name(dx, nameId, name);
  DDX_ExportName(dx, exportId, exportName);
}

void DDX_ConvertedLength(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId) {
  ExchangeConverted(dx, id, value, converter, textId, true);
}

void DDX_ConvertedAngle(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId) {
  ExchangeConverted(dx, id, value, converter, textId, false);
}

void DDX_ConvertedNumber(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId) {
  ExchangeConverted(dx, id, value, converter, textId, false);
}

TakenName FindTakenName(const CKARTDBRecordArray& records, const CKARTDBRecord* except, const tWString& name,
                        const tString& exportName) {
  // Two passes, so a taken display name wins over an export name taken earlier in the array. If
  // record 0 has the export name and record 1 the display name, the answer is kName. `except` is
  // matched by pointer, so it must be the very wrapper the array holds.
  for (int i = 0; i < records.GetCount(); ++i)
    if (records[i] != except && records[i]->GetDisplayName() == name) return TakenName::kName;
  for (int i = 0; i < records.GetCount(); ++i)
    if (records[i] != except && records[i]->GetExportName() == exportName) return TakenName::kExportName;
  return TakenName::kNone;
}

tAngleConverter SignedAngleConverter(int decimals) {
  tAngleConverter converter(GetAppManager().AngleConverter());
  // These changes touch only the copy; the settings' converter keeps its decimals and units.
  converter.SetDecimals(decimals);
  // A direction would be brought into a turn: a rotation of -1e-5 would come back as 2 pi - 1e-5.
  converter.SetPlainAngle(1);
  if (converter.GetUnits() == tAngleConverter::kAzimuth || converter.GetUnits() == tAngleConverter::kBearing)
    converter.SetUnits(tAngleConverter::kDegrees);
  return converter;
}

CString FormatPlainDouble(double value) {
  if (value == kEditorNullValue) return CString();
  CString text;
  text.Format(u"%1.15lf", value);
  int zeros = 0;
  while (zeros < text.GetLength() && text[text.GetLength() - 1 - zeros] == u'0') ++zeros;
  // Example: 0.5 prints as "0.500000000000000" and loses 14 zeros. 2 loses 15, leaving "2.", which
  // gets one zero back. The count stops at the point, so zeros of the whole part, as in 100, stay.
  // A single trailing zero is left alone.
  if (zeros >= 2 && text.Find(u'.') >= 0) {
    text = text.Left(text.GetLength() - zeros);
    if (text.GetLength() > 0 && text[text.GetLength() - 1] == u'.') text += u"0";
  }
  return text;
}

void DDX_PlainDouble(CDataExchange* dx, int id, double& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // Caught before DDX_Text, which would refuse an empty field as not being a number.
    if (ControlText(control).IsEmpty()) {
      value = kEditorNullValue;
      return;
    }
    DDX_Text(dx, id, value);
    return;
  }
  SetControlText(control, FormatPlainDouble(value).GetString());
}

CWnd* ShowRangeError(CWnd* dialog, const RangeCheck& check, int parameterCount, const int* controlIds,
                     const int* kinds) {
  // Guards both arrays: `controlIds`, and `kinds` when given, need `parameterCount` entries.
  if (check.index < 0 || check.index >= parameterCount) return nullptr;
  const int kind = kinds ? kinds[check.index] : kRangePlain;
  CString text;
  // Tested before the status, so this message appears even for a status the switch below would
  // drop.
  if (kind == kRangeGroundScalar) {
    text.LoadString(kTextGroundScalar);
  } else {
    CString format;
    switch (check.status) {
      case RangeCheck::kMissing: text.LoadString(kTextNullEntries); break;
      case RangeCheck::kAboveMaximum:
      case RangeCheck::kBelowMinimum:
        format.LoadString(check.status == RangeCheck::kAboveMaximum ? kTextTooHigh : kTextTooLow);
        // Either text receives both limits, the minimum first, as finished strings in the form of
        // the value's kind.
        text.Format(format.GetString(), LimitText(check.minimum, kind, false), LimitText(check.maximum, kind, false));
        break;
      case RangeCheck::kExcluded:
        format.LoadString(kTextExcluded);
        text.Format(format.GetString(), LimitText(check.excluded, kind, true));
        break;
      // Any other status shows nothing and moves no focus.
      default: return nullptr;
    }
  }
  Complain(text);
  // Without a dialog, or without the control in it, the message has still been shown, so a null
  // result does not prove that the check was silent.
  CWnd* control = dialog ? dialog->GetDlgItem(controlIds[check.index]) : nullptr;
  if (control) {
    // A parent that is not a CDialog has no GotoDlgCtrl, so there the control takes the focus
    // directly.
    if (auto* asDialog = dynamic_cast<CDialog*>(dialog)) asDialog->GotoDlgCtrl(control);
    else control->SetFocus();
  }
  return control;
}
