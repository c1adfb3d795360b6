#pragma once
// Exports of a database: the support files its records name (grids, geoids, regression files),
// and the CSE export file ("CSEFile"), a text form of the records that reads back into a
// database. The .CSW export is the database file itself (IDatabaseSaver).
//
// CSE file (UTF-8 text, lines ending in "\n"):
//   CSE 1.15                                   the first line: the export version
//   UpgradeLevel=<n>
//   Record=<class word>                        starts a record; records are numbered from 1
//   Name=<text>  ExportName=<text>  Description=<text>  Hidden=0|1  System=0|1  Number=<n>
//   Value=<name>|<VARIANT type>|<value>        numbers as %.17g, flags -1 or 0, texts as they are
//   Reference=<role>|<record number>           a record of the file (attached ones follow the
//   Attached=1                                 database's records and carry this line)
//   Point=<first>|<second>|<a1>|<a2>|<a3>|<b1>|<b2>|<b3>|<flag 0/1>|<code>
// In texts a backslash is written "\\", a line break "\n" and the separator "|" as "\p".

#include <filesystem>
#include <string>
#include <vector>

#include "outside/csdb/CsdbInterfaces.h"

namespace marvek::csdb {

class Database;

// The support files of a database's records, each once, in record order.
std::vector<std::u16string> SupportFiles(const Database& database);


HRESULT WriteCseFile(const Database& database, const std::filesystem::path& file);
// Reads a CSE file into an empty database; a file that is not one (or is damaged) is refused
// with 0x80070570 and leaves the database empty.
HRESULT ReadCseFile(const std::filesystem::path& file, Database& into);

HRESULT CreateCseFile(IUnknown* outer, REFIID riid, void** object);
// VT_ARRAY | VT_BSTR of the texts (an empty array for none).
HRESULT TextArray(const std::vector<std::u16string>& texts, VARIANT* out);

}  // namespace marvek::csdb
