#include "avsd/avsd.h"
#include "console/run.h"

int main() { return console::runOnTerminal(&avsd::runAvsd); }
