/*
 * Maps errno values to file exception causes and throws the framework's exceptions from plain
 * functions. The throw functions pass their arguments on unchanged: a cause is not derived from
 * osError, so a caller who has only the errno maps it with OsErrorToException first.
 */
#include "platform/core/Exceptions.h"

#include <cerrno>

inline namespace marvek_platform {

// Several errors share a cause, so the errno cannot be recovered from the result. Unlisted values,
// including -1, give genericException.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    default: return genericException;
  }
}

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowFileException(int cause, LONG osError, const CString& fileName) {
  throw CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, const CString& fileName) {
  throw CArchiveException(cause, fileName);
}

}  // inline namespace marvek_platform
