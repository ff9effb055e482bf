#pragma once

namespace console {

/// Gives each closed standard stream (input, output, error) the null device,
/// so that no file the program opens later takes its number: a screen
/// closed with `>&-` would otherwise go into the first data file opened,
/// and a failure's line into the next. False when a stream is closed and
/// the null device cannot be opened; the program must then refuse to run.
bool openClosedStandardStreams();

}  // namespace console
