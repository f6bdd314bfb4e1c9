#pragma once
// The kernel image's own code as the SoC sees it.
#include <linux/types.h>

// The physical address of a symbol of the kernel image (a routine for a core that starts with
// the MMU off, a word such a core reads). The image has no place in board memory on this
// machine: each symbol gets an address in the image's window at its first use, where the
// core models find the routines.
phys_addr_t __pa_symbol_addr(const volatile void *x);
#define __pa_symbol(x) __pa_symbol_addr((const volatile void *)(x))
