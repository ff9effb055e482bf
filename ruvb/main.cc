#include "console/run.h"
#include "ruvb/ruvb.h"

int main() { return console::runOnTerminal(&ruvb::runRuvb); }
