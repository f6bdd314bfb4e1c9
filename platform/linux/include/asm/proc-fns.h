#pragma once
// Processor operations.

// WFI: the calling core waits for an interrupt or an event for it.
void cpu_do_idle(void);

// Whether the chip was reset under the running code. On the board nothing runs after a
// reset; on the virtual board the CPU that caused it returns from its access, and restart
// code uses this to stop where the hardware would have.
bool cpu_chip_was_reset(void);
