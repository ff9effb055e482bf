/*
 * Judges from the two ends of the bytes whether a picture is complete, without parsing it, and
 * settles which path a named output may be written to. A refusal comes back as an empty optional
 * with its reason in problem.
 */
#include "ruvdat/picture_file.h"

#include <cstring>

#include "ruvdat/input_file.h"

namespace ruvdat {
namespace {

std::string because(const std::string& name, int error) {
  return "cannot write " + shownName(name) + ": " + std::strerror(error);
}

}  // namespace

bool isWholeSvg(std::string_view bytes) {
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' ')) {
    bytes.remove_suffix(1);
  }
  // The opening tag may stand anywhere, so an XML declaration can precede it.
  return bytes.find("<svg") != std::string_view::npos && bytes.ends_with("</svg>");
}

bool isWholePng(std::string_view bytes) {
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  // The end chunk: no data, its type and its check sum.
  static constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  // More than 20 bytes are required, so the signature and end chunk cannot overlap. kEnd carries
  // an explicit length because it starts with zero bytes, which would otherwise cut it to nothing.
  return bytes.size() > kSignature.size() + kEnd.size() && bytes.starts_with(kSignature) &&
         bytes.ends_with(kEnd);
}

std::optional<std::string> writableTarget(console::FileSystem& files, const std::string& name,
                                          const std::string& input, std::string& problem) {
  const console::WriteTarget target = files.writeTargetOf(name);
  if (target.path.empty()) {
    problem = because(name, target.error);
    return std::nullopt;
  }
  switch (target.kind) {
    case console::FileKind::missing:
      return target.path;
    case console::FileKind::regular:
      // Compares the resolved path, not the given name, so a link to the input is refused too.
      if (files.sameFile(target.path, input)) {
        problem = "cannot write " + shownName(name) + ": it is the file the sets are read from";
        return std::nullopt;
      }
      return target.path;
    case console::FileKind::directory:
      problem = "cannot write " + shownName(name) + ": it is a directory";
      return std::nullopt;
    default:
      problem = "cannot write " + shownName(name) + ": it is not a regular file";
      return std::nullopt;
  }
}

}  // namespace ruvdat
