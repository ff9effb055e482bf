#include "console/run.h"
#include "ruvm/ruvm.h"

int main() { return console::runOnTerminal(&ruvm::runRuvm); }
