// The program's body, callable in-process (the benchmark runs it on a file).
#pragma once

int aac_decoder_test_main(int argc, char **argv);
