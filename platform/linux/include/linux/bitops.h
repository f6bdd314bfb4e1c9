/*
 * Bit masks, atomic operations on bitmaps held in arrays of unsigned long, and bit-counting and
 * rounding helpers. A bit number is split into a word index and a mask within that word, so bit 37
 * is bit 5 of word 1. The word arithmetic takes unsigned long as 32 bits wide.
 */
#pragma once
#include <linux/compiler.h>
#include <linux/types.h>
#include <strings.h>

#define BITS_PER_LONG 32
#define BITS_PER_LONG_LONG 64
#define BIT(nr) (1UL << (nr))
#define BIT_ULL(nr) (1ULL << (nr))
#define BIT_MASK(nr) (1UL << ((nr) % BITS_PER_LONG))
#define BIT_WORD(nr) ((nr) / BITS_PER_LONG)
#define BITS_TO_LONGS(nr) DIV_ROUND_UP_BITS(nr)
#define DIV_ROUND_UP_BITS(nr) (((nr) + BITS_PER_LONG - 1) / BITS_PER_LONG)
// Bits h down to l, both included: GENMASK(7, 4) is 0xfffffff0 & 0xff = 0xf0. Both must lie in
// 0..31 with h not below l.
#define GENMASK(h, l) (((~0UL) << (l)) & (~0UL >> (BITS_PER_LONG - 1 - (h))))
#define GENMASK_ULL(h, l) (((~0ULL) << (l)) & (~0ULL >> (BITS_PER_LONG_LONG - 1 - (h))))

// Atomic bit operations on unsigned long words.
static inline void set_bit(int nr, volatile unsigned long *addr)
{
	__atomic_fetch_or(&addr[BIT_WORD(nr)], BIT_MASK(nr), __ATOMIC_SEQ_CST);
}
static inline void clear_bit(int nr, volatile unsigned long *addr)
{
	__atomic_fetch_and(&addr[BIT_WORD(nr)], ~BIT_MASK(nr), __ATOMIC_SEQ_CST);
}
static inline void change_bit(int nr, volatile unsigned long *addr)
{
	__atomic_fetch_xor(&addr[BIT_WORD(nr)], BIT_MASK(nr), __ATOMIC_SEQ_CST);
}
static inline int test_bit(int nr, const volatile unsigned long *addr)
{
	return 1UL & (__atomic_load_n(&addr[BIT_WORD(nr)], __ATOMIC_SEQ_CST) >> (nr % BITS_PER_LONG));
}
static inline int test_and_set_bit(int nr, volatile unsigned long *addr)
{
	// The fetch returns the word as it was before the change, so of several callers racing for a
	// clear bit one alone gets 0.
	return (__atomic_fetch_or(&addr[BIT_WORD(nr)], BIT_MASK(nr), __ATOMIC_SEQ_CST) & BIT_MASK(nr)) != 0;
}
static inline int test_and_clear_bit(int nr, volatile unsigned long *addr)
{
	return (__atomic_fetch_and(&addr[BIT_WORD(nr)], ~BIT_MASK(nr), __ATOMIC_SEQ_CST) & BIT_MASK(nr)) != 0;
}
// The double-underscore names map to the same atomic operations, so they are no cheaper than the
// plain ones.
#define __set_bit set_bit
#define __clear_bit clear_bit
#define __test_and_set_bit test_and_set_bit
#define __test_and_clear_bit test_and_clear_bit

// Counts from 1, with 0 for no bit set: fls(8) is 4. The zero check is needed because
// __builtin_clz is undefined for 0.
static inline int fls(unsigned int x) { return x ? 32 - __builtin_clz(x) : 0; }
// ffs is the C library's (<strings.h>).
static inline unsigned long __ffs(unsigned long x) { return __builtin_ctzl(x); }
// Counts from 0, so __fls(8) is 3. x must not be 0; ilog2 inherits this.
static inline unsigned long __fls(unsigned long x) { return 31 - __builtin_clzl(x); }
// x must have a clear bit, since all ones would hand __ffs a 0.
static inline unsigned long ffz(unsigned long x) { return __ffs(~x); }
static inline int fls64(u64 x) { return x ? 64 - __builtin_clzll(x) : 0; }
static inline unsigned int hweight32(unsigned int w) { return __builtin_popcount(w); }
static inline unsigned int hweight8(unsigned int w) { return __builtin_popcount(w & 0xff); }
static inline unsigned long hweight_long(unsigned long w) { return __builtin_popcountl(w); }
// The exponent of the smallest power of two not below count: 5 gives fls 3, less 1 is 2, and
// rounds up to 3, while 4 stays 2. A count of 0 gives -1.
static inline int get_count_order(unsigned int count)
{
	int order = fls(count) - 1;
	if (count & (count - 1))
		order++;
	return order;
}
static inline bool is_power_of_2(unsigned long n) { return n != 0 && ((n & (n - 1)) == 0); }
// Taking n - 1 first keeps exact powers unchanged: 8 gives fls(7) = 3 and so 8, while 9 gives 16.
// n must not exceed 1 << 31, or the shift reaches the word's width.
static inline unsigned long roundup_pow_of_two(unsigned long n) { return n <= 1 ? 1 : 1UL << fls(n - 1); }
static inline int ilog2(unsigned long v) { return (int)__fls(v); }
// Masking the negated count makes a rotation by 0 shift by 0 instead of by 32, which would be
// undefined.
static inline u32 ror32(u32 w, unsigned int s) { return (w >> (s & 31)) | (w << ((-s) & 31)); }
static inline u32 rol32(u32 w, unsigned int s) { return (w << (s & 31)) | (w >> ((-s) & 31)); }

unsigned long find_first_bit(const unsigned long *addr, unsigned long size);
unsigned long find_first_zero_bit(const unsigned long *addr, unsigned long size);
unsigned long find_next_bit(const unsigned long *addr, unsigned long size, unsigned long offset);
unsigned long find_next_zero_bit(const unsigned long *addr, unsigned long size, unsigned long offset);
// The loop ends once a search returns size or more, which is how the find functions must report
// that no set bit is left.
#define for_each_set_bit(bit, addr, size)                              \
	for ((bit) = find_first_bit((addr), (size)); (bit) < (size);   \
	     (bit) = find_next_bit((addr), (size), (bit) + 1))
