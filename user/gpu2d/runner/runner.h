// The runner's whole program as one call, so tests can run it in-process.
#pragma once

// argc/argv as main receives them; the return value is main's.
int tgxRunTest2Main(int argc, char **argv);
