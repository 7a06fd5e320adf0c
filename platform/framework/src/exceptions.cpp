/*
 * Translates errno values into the causes of CFileException and offers functions that do nothing
 * but throw one kind of exception each, so that callers can raise it with a plain call.
 */
#include "framework/exceptions.h"

#include <cerrno>

int CFileException::ErrnoToCause(int error) {
  switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    // CFile::Open reports a refused share lock as EBUSY instead of EWOULDBLOCK, so it arrives here
    // as a sharing violation and not as a lock violation.
    case EBUSY: return sharingViolation;
    case EWOULDBLOCK: return lockViolation;
    case ENOSPC: return diskFull;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    default: return generic;
  }
}

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowResourceException() { throw CResourceException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowArchiveException(int cause, const char* file_name) { throw CArchiveException(cause, file_name); }
void AfxThrowFileException(int cause, LONG os_error, const char* file_name) {
  throw CFileException(cause, os_error, file_name);
}
