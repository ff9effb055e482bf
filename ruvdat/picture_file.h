#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_system.h"

namespace ruvdat {

/// Whether the bytes are a whole picture: an SVG that ends in its closing
/// tag, or a PNG from its signature to its end chunk.
bool isWholeSvg(std::string_view bytes);
bool isWholePng(std::string_view bytes);

/// Where a file named by the user (a picture, a file of answers) is
/// written: a new file under the name, or the regular file there or that a
/// symbolic link of that name leads to (the link stays). Nothing and
/// `problem` set, the line that says why, where it is no regular file (a
/// directory, a FIFO, a device), a link that leads nowhere, a name that
/// cannot be looked at, or the file `input` that the sets are read from.
std::optional<std::string> writableTarget(console::FileSystem& files, const std::string& name,
                                          const std::string& input, std::string& problem);

/// Replaces the file `target` whole, or leaves it as it was: `draw` writes
/// into the open descriptor of a temporary file made beside it (a name of
/// this program's own), `whole` checks what it wrote; then the file gets the
/// owner and mode of the one it replaces (or those of a new file) and is
/// renamed into place. Nothing when done, else the line that says why not;
/// the temporary file is gone either way.
std::optional<std::string> replaceFile(const std::string& target,
                                       const std::function<std::optional<std::string>(int)>& draw,
                                       const std::function<bool(std::string_view)>& whole);

}  // namespace ruvdat
