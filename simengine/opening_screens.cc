/*
 * Puts an opening screen's lines on a cleared console, then keeps the caller in a prompt loop that
 * only code 1 leaves by returning.
 */
#include "simengine/opening_screens.h"

#include "simengine/end_screen.h"

namespace simengine {
namespace {

constexpr std::string_view kCodePrompt = "  ? PLEASE ENTER CODE >";
constexpr std::string_view kCodesLine = "  ### Codes: To continue: 1, to exit: 0 (zero/blank).";

void showLines(console::Console& con, std::initializer_list<std::string_view> lines) {
  con.clearScreen();
  for (std::string_view line : lines) con.printLine(line);
  con.printLine(kCodesLine);
}

}  // namespace

void welcomeScreen(SimulatorRun& run, std::initializer_list<std::string_view> lines) {
  console::Console& con = run.console;
  showLines(con, lines);
  for (;;) {
    const float code = con.askNumber(kCodePrompt, "welcome");
    if (code == 1) return;
    // No return follows, so if endScreen came back, the loop would ask for a code again.
    if (code == 0) endScreen(run);
  }
}

void introductionScreen(SimulatorRun& run, std::initializer_list<std::string_view> lines) {
  console::Console& con = run.console;
  showLines(con, lines);
  for (;;) {
    const float code = con.askNumber(kCodePrompt, "introduction");
    if (code == 1) return;
    if (code == 0) endScreen(run);
    // Another code, such as 2, repeats only the codes line; showLines is not called again, since
    // it would clear the console first.
    con.printLine(" ");
    con.printLine(kCodesLine);
  }
}

}  // namespace simengine
