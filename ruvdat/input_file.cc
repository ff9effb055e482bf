/*
 * Streams a regular file to a callback in pieces and turns a failure into one printable line. The
 * path is escaped first, because the messages quote it. The kind check and the read loop share one
 * optional problem, and what it holds once the file is closed is the result.
 */
#include "ruvdat/input_file.h"

#include <cerrno>
#include <cstring>

namespace ruvdat {
namespace {

// Megabytes are cut to whole ones: 1 << 30 gives 1024 MB, while 19 gives 19 bytes.
std::string sizeText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string shownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : name) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control character
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::optional<std::string> readInputFile(console::FileSystem& files, const std::string& path,
                                         const std::function<void(std::string_view)>& take,
                                         std::size_t limit) {
  const std::string shown = shownName(path);
  auto because = [&shown](int error) {
    return "cannot read " + shown + ": " + std::strerror(error);
  };
  // Opened without waiting: a FIFO would wait for a writer.
  const console::Opened opened = files.openInput(path);
  if (!opened.file) return because(opened.error);
  console::OpenFile& file = *opened.file;
  std::optional<std::string> problem;
  if (file.kind() == console::FileKind::directory) {
    problem = "cannot read " + shown + ": it is a directory";
  } else if (file.kind() != console::FileKind::regular) {
    problem = "cannot read " + shown + ": it is not a regular file";
  }
  std::string chunk(std::size_t{1} << 16, '\0');
  // A problem found above skips the loop but still reaches close().
  for (std::size_t read = 0; !problem;) {
    const long n = file.read(chunk.data(), chunk.size());
    if (n < 0) {
      problem = because(static_cast<int>(-n));
    } else if (n == 0) {
      break;
    } else if ((read += static_cast<std::size_t>(n)) > limit) {
      // The count includes this piece before take sees it: a file of exactly limit bytes passes,
      // and the piece that crosses the limit is not handed on, though earlier ones were.
      problem = "cannot read " + shown + ": it is larger than " + sizeText(limit);
    } else {
      take(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
  }
  file.close();
  return problem;
}

std::optional<std::string> readInputFile(console::FileSystem& files, const std::string& path,
                                         std::string& bytes, std::size_t limit) {
  // After a failed read, bytes keeps the pieces taken before it.
  bytes.clear();
  return readInputFile(
      files, path, [&bytes](std::string_view piece) { bytes.append(piece); }, limit);
}

}  // namespace ruvdat
