#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ruvdat {

/// Whether the bytes are a whole picture: an SVG that ends in its closing
/// tag, or a PNG from its signature to its end chunk.
bool isWholeSvg(std::string_view bytes);
bool isWholePng(std::string_view bytes);

/// Where a file named by the user is written: the name itself, or the file
/// a symbolic link of that name leads to. Nothing and `problem` set when it
/// is no regular file (a directory, a FIFO, a device) or cannot be looked at.
std::optional<std::string> writableTarget(const std::string& name, std::string& problem);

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
