#pragma once
// The antennas the library knows: one process-wide list, the built-in manual antenna first, then
// the antennas of "Antenna.ini" in the host program's folder, each with its measurement methods
// (how the operator measured the antenna height). The list is filled once at library start and
// emptied at library end; lookups take no lock.

#include <vector>

#include "platform/core/CString.h"

struct RTK_ANTENNA;

// One measurement method. The horizontal offset is null for a method that measures vertically.
struct CAntennaMeasure {
  CString name;
  double horizontalOffset;
  double verticalOffset;
  double spare1;  // read from no file and never used; null
  double spare2;
};

// One antenna with its methods in file order.
struct CAntennaList {
  CString name;
  CString characterCode = CString(u"E");  // the antenna's code for the receiver
  int type = 0;                            // the key by which the field program names it
  std::vector<CAntennaMeasure> methods;
};

// Start-up: the manual antenna, then the antennas of "Antenna.ini" in `folder` (a folder path
// ending in "/"). False when the file cannot be opened, holds a malformed method value or an
// antenna without methods; whatever was read before stays in the list.
bool LoadAntennaList(const CString& folder);
// Start-up from the host program's folder.
bool AntennaListStartUp();
// Clean-up: empties the list.
void AntennaListCleanUp();

// The list as it stands (the manual antenna first once start-up ran).
const std::vector<CAntennaList>& AntennaList();
const CAntennaList* FindAntennaByType(int type);
// Letter case ignored.
const CAntennaList* FindAntennaByName(const CString& name);

// Parses "horizontal,vertical,third,\"name\"" (',' or '=' between tokens). The horizontal
// offset 0 becomes null; the name loses its first and last characters. False when a number is
// missing or not a number, or no name follows.
bool ParseMeasureMethod(const CString& value, CAntennaMeasure* method);

// The receiver's number for an antenna character code, compared exactly; 0 for unknown codes.
int AntennaNumberForCode(const CString& code);

// Copies every field of an antenna record but the height error.
void CopyAntennaRecord(RTK_ANTENNA* target, const RTK_ANTENNA& source);
// The record's fixed-width texts: `text` cut to `capacity - 1` units and zero-terminated.
void SetRecordText(char16_t* field, int capacity, const CString& text);
CString RecordText(const char16_t* field, int capacity);

// Fills the method's name and offsets, the character code, the listed type and the mount offset
// of `record` from the antenna of its type, when its method index lies within that antenna's
// methods; otherwise leaves the record unchanged. False when nothing was filled.
bool FillAntennaParameters(RTK_ANTENNA* record);
// The name of the `index`-th method of the antenna of `type` (an index outside the methods counts
// as 0); empty when no antenna has the type.
CString MeasureMethodName(int type, int index);
CString AntennaName(int type);
