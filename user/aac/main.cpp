/*
 * Passes the command line to the decoder program and returns its status.
 */
#include "decoder_test.h"

int main(int argc, char **argv)
{
    return aac_decoder_test_main(argc, argv);
}
