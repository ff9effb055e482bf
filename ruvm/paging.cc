#include "ruvm/paging.h"

namespace ruvm {

void pauseAfterInterval(console::Console& con, int interval) {
  if (interval != 15 && interval != 30 && interval != 45) return;
  con.printLine("  ### To see more, press F9 - !");
  // A design answers the pause as a reader who goes on at once.
  if (con.takeDesignAnswer("pause")) return;
  con.armInterruptKey();
  // Only a press made during the pause ends it; one noticed earlier, while an
  // answer was typed, is dropped here.
  con.discardInterruptKey();
  con.waitForInterruptKey();
}

}  // namespace ruvm
