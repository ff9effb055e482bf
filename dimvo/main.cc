#include "console/run.h"
#include "dimvo/dimvo.h"

int main() { return console::runOnTerminal(&dimvo::runDimvo); }
