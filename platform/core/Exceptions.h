#pragma once
// The framework's exceptions. They are thrown by value and caught by reference
// (`catch (const CFileException& e)`); all derive from CException, which derives from
// std::exception so that a last-resort handler sees them too. what() gives a short English
// description for logs; texts for the user come from the language file.

#include <exception>

#include "platform/core/CString.h"

inline namespace marvek_platform {

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return "framework exception"; }
};

// An argument outside what a function accepts (an index out of range, a null text...).
class CInvalidArgException : public CException {
 public:
  const char* what() const noexcept override { return "invalid argument"; }
};

// Memory could not be allocated.
class CMemoryException : public CException {
 public:
  const char* what() const noexcept override { return "out of memory"; }
};

// Ends an operation whose failure the user has already been told about (or that should end
// quietly); handlers do not report it again.
class CUserException : public CException {
 public:
  const char* what() const noexcept override { return "operation ended"; }
};

// A file operation failed. `m_cause` says how, `m_lOsError` is the system's error number (errno)
// or -1, `m_strFileName` the file.
class CFileException : public CException {
 public:
  enum Cause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const CString& fileName = CString())
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  const char* what() const noexcept override { return "file error"; }

  // The cause that best describes the system error number `osError` (errno).
  static int OsErrorToException(LONG osError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

// Reading or writing an archive failed. `m_cause` says how; `m_strFileName` names the file when
// known.
class CArchiveException : public CException {
 public:
  enum Cause {
    none,
    genericException,
    readOnly,   // writing to an archive that is loading
    endOfFile,  // the data ended early
    writeOnly,  // reading from an archive that is storing
    badIndex,
    badClass,
    badSchema,
  };

  explicit CArchiveException(int cause = none, const CString& fileName = CString())
      : m_cause(cause), m_strFileName(fileName) {}
  const char* what() const noexcept override { return "archive error"; }

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1,
                                        const CString& fileName = CString());
[[noreturn]] void AfxThrowArchiveException(int cause, const CString& fileName = CString());

}  // inline namespace marvek_platform
