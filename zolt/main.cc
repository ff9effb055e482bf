#include "console/run.h"
#include "zolt/zolt.h"

int main() { return console::runOnTerminal(&zolt::runZolt); }
