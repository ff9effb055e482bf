#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "ruvdat/plotter.h"

namespace ruvdat {

/// The line that names the commands and their options.
extern const char* const kUsage;
/// The line behind the usage of a refused command line.
extern const char* const kHelpHint;

/// The program on its arguments (without the program's own name): the CSV
/// and any chart go to `out`, warnings and errors to `err`. Returns the exit
/// status: 0 done, 1 no result (a file that cannot be read or holds no set,
/// no picture, an output that could not be written whole), 2 an unknown
/// command or option.
int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The same with the plotting tool given, and the files.
int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              Plotter& plotter);
int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              Plotter& plotter, console::FileSystem& files);

/// The same where the error output may be a terminal: a long exact power
/// then shows a progress line there.
int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool errorsOnTerminal);

}  // namespace ruvdat
