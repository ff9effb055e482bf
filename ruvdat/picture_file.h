#pragma once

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

}  // namespace ruvdat
