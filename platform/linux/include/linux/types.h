#pragma once
// Kernel integer types. The host's C library includes <linux/types.h> from some of its own
// headers, so this header stays a superset of the user-space one: it takes the __u8...__be64
// family from the system's <asm/types.h> and adds the kernel's own names.
#include <asm/types.h>
#include <linux/posix_types.h>
#include <sys/types.h>
// The C library includes this header inside extern "C" blocks.
extern "C++" {
#include <linux/compiler.h>
}

typedef __u8 u8;
typedef __s8 s8;
typedef __u16 u16;
typedef __s16 s16;
typedef __u32 u32;
typedef __s32 s32;
typedef __u64 u64;
typedef __s64 s64;

#ifndef __bitwise
#define __bitwise
#endif

// Byte-order tagged integers (device tree cells, descriptors); the system's <asm/types.h>
// does not carry them.
typedef __u16 __le16;
typedef __u16 __be16;
typedef __u32 __le32;
typedef __u32 __be32;
typedef __u64 __le64;
typedef __u64 __be64;

typedef unsigned short umode_t;
typedef u32 phys_addr_t;
typedef u32 dma_addr_t;
typedef u32 resource_size_t;
typedef unsigned int gfp_t;
typedef unsigned int fmode_t;
typedef s64 ktime_t_raw;
typedef unsigned long irq_hw_number_t;
typedef long long loff_t_k;

static_assert(sizeof(long) == 4 && sizeof(void *) == 4, "the kernel side builds ILP32 (-m32)");

struct list_head {
	struct list_head *next, *prev;
};

struct hlist_head {
	struct hlist_node *first;
};

struct hlist_node {
	struct hlist_node *next, **pprev;
};

#define DECLARE_BITMAP(name, bits) unsigned long name[((bits) + 31) / 32]
