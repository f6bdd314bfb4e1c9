/*
 * Hands the command line to the runner and returns its exit code.
 */
#include "runner.h"

int main(int argc, char **argv) { return tgxRunTest2Main(argc, argv); }
