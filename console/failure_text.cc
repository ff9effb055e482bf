/*
 * Turns an errno value into the message shown to the user, with "Disk not ready" for values it
 * does not list.
 */
#include "console/failure_text.h"

#include <cerrno>

namespace console {

std::string_view failureText(int error, bool opening, bool reading) {
  switch (error) {
    case ENOENT:
      // Appending creates a missing file, so ENOENT there points to the directory; only opening
      // for reading blames the file.
      return opening && reading ? "File not found" : "Path not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return "Permission denied";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    default:
      return "Disk not ready";
  }
}

}  // namespace console
