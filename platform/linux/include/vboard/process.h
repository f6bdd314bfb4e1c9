#pragma once
// Start-up of a host process that carries a virtual board.

namespace vboard {

// Re-executes the program with the legacy (bottom-up) address-space layout when it is not
// in effect, so that the SoC's static I/O window (0xF4000000-0xF7FFFFFF) is free for the
// layer to reserve inaccessible. Call first thing in main().
void ensure_board_address_space(int argc, char **argv);

} // namespace vboard
