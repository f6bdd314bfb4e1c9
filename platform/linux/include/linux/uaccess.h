#pragma once
// User memory of the simulated processes. Every copy checks that the whole range lies in the
// calling process's user memory; a range that does not fails as on the board (the uncopied
// count, or -EFAULT) instead of touching host memory.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/errno.h>

#define VERIFY_READ 0
#define VERIFY_WRITE 1

// Bytes of [addr, addr+size) in the current process's user memory, counted from addr.
unsigned long __user_range_ok(const void __user *addr, unsigned long size);
#define access_ok(type, addr, size) (__user_range_ok((const void __user *)(addr), (size)) == (unsigned long)(size))

unsigned long copy_from_user(void *to, const void __user *from, unsigned long n);
unsigned long copy_to_user(void __user *to, const void *from, unsigned long n);
unsigned long __copy_from_user(void *to, const void __user *from, unsigned long n);
unsigned long __copy_to_user(void __user *to, const void *from, unsigned long n);
unsigned long clear_user(void __user *to, unsigned long n);
long strncpy_from_user(char *dst, const char __user *src, long count);
long strnlen_user(const char __user *str, long n);

#define get_user(x, ptr)                                                              \
	({                                                                            \
		__typeof__(*(ptr)) __gu_val;                                          \
		int __gu_err = copy_from_user(&__gu_val, (ptr), sizeof(*(ptr))) ? -EFAULT : 0; \
		(x) = __gu_err ? (__typeof__(*(ptr)))0 : __gu_val;                    \
		__gu_err;                                                             \
	})
#define put_user(x, ptr)                                                              \
	({                                                                            \
		__typeof__(*(ptr)) __pu_val = (x);                                    \
		copy_to_user((ptr), &__pu_val, sizeof(*(ptr))) ? -EFAULT : 0;         \
	})
#define __get_user get_user
#define __put_user put_user
