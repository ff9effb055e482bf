#include "simengine/end_screen.h"

#include "simengine/ruv_dat_lines.h"

namespace simengine {

void endScreen(SimulatorRun& run) {
  console::Console& con = run.console;
  con.printLine("            *** PROGRAM DONE, OR STOPPED BY USER ***");
  run.results.printLine(ruv_dat::kProgramDoneLine);
  con.printLine(" NOTE: All 'normal' use of this program has been thoroughly tested.");
  con.printLine("    However, there may still be situations where it can go awry.");
  con.printLine("    Please report irregularities, so that they can be corrected.");
  con.printLine("    ### See file RUV.DAT for possible data from this run! ### ");
  con.printLine("                                #");
  // Closing here, rather than on the way out, lets a failing disk be named.
  run.results.closeFile();
  con.endProgram();
}

}  // namespace simengine
