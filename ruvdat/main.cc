/*
 * Prints a usage line to standard error and returns 2.
 */
#include <cstdio>

int main() {
  std::fputs("usage: ruvdat sets|steps|plot [options] [FILE]\n", stderr);
  return 2;
}
