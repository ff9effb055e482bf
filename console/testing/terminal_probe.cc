// A small program for the terminal tests: it reads a number with the line
// editor, then computes with the interrupt key armed until F9 is pressed.
#include <string>

#include "console/console.h"
#include "console/number_format.h"
#include "console/run.h"

int main() {
  return console::runOnTerminal([](console::Console& con) {
    const float value = con.askNumber("  ? NUMBER >");
    con.printText("  Read:");
    con.printNumber(value);
    con.newLine();
    con.armInterruptKey();
    con.printLine("  Computing - press F9");
    con.flush();
    volatile double work = 0;
    while (!con.interruptKeyPressed()) {
      for (int i = 0; i < 1000; ++i) work = work + 1;
    }
    con.printLine("  F9 noticed \xAF");
    const std::string text = con.askText("  ? TEXT >");
    con.printLine("  Text:" + text);
    con.endProgram();
  });
}
