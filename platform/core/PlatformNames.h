#pragma once
// The platform's functions and classes (CString, GetTickCount, CWnd, ...) are declared in the
// inline namespace `marvek_platform`. Code names them as before, unqualified or with "::", while
// their symbols carry the namespace: a process that loads our libraries and has a function or
// class of the same name itself (its own GetTickCount) can neither take the place of ours nor be
// taken by ours. Plain records, handles, constants and type names stay in the global namespace.
//
// Forward declarations of the platform's classes come from here; a global "class CString;" would
// declare another class.

inline namespace marvek_platform {

class CString;
class CStringArray;
class CWnd;
class CDC;
class CFont;
class CDataExchange;
class CDialog;

}  // inline namespace marvek_platform
