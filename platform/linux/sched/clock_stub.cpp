// Placeholder until the scheduler lands.
#include <linux/kernel.h>
#include <linux/sched.h>
u64 local_clock(void) { return 0; }
void __might_sleep(const char *, int) {}
