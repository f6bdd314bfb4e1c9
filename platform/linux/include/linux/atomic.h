/*
 * Sequentially consistent atomic counters built on the compiler's __atomic builtins, so an
 * operation here is also a full ordering point and callers need no barriers around it. The plain
 * and _and_test forms are thin wrappers over the add and subtract forms that return the new value,
 * while conditional updates are built on compare-and-exchange.
 */
#pragma once
#include <linux/types.h>

typedef struct {
	volatile int counter;
} atomic_t;
typedef struct {
	volatile long long counter;
} atomic64_t;
typedef atomic_t atomic_long_t_compat;

#define ATOMIC_INIT(i) { (i) }
#define ATOMIC64_INIT(i) { (i) }
static inline int atomic_read(const atomic_t *v) { return __atomic_load_n(&v->counter, __ATOMIC_SEQ_CST); }
static inline void atomic_set(atomic_t *v, int i) { __atomic_store_n(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline int atomic_add_return(int i, atomic_t *v) { return __atomic_add_fetch(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline int atomic_sub_return(int i, atomic_t *v) { return __atomic_sub_fetch(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline void atomic_add(int i, atomic_t *v) { atomic_add_return(i, v); }
static inline void atomic_sub(int i, atomic_t *v) { atomic_sub_return(i, v); }
static inline void atomic_inc(atomic_t *v) { atomic_add_return(1, v); }
static inline void atomic_dec(atomic_t *v) { atomic_sub_return(1, v); }
static inline int atomic_inc_return(atomic_t *v) { return atomic_add_return(1, v); }
static inline int atomic_dec_return(atomic_t *v) { return atomic_sub_return(1, v); }
/* The test uses the value this very subtraction produced, so when several threads drop a count
   from 2, just the one that reaches 0 gets true. A separate read afterwards would lose that
   guarantee. */
static inline int atomic_dec_and_test(atomic_t *v) { return atomic_sub_return(1, v) == 0; }
static inline int atomic_inc_and_test(atomic_t *v) { return atomic_add_return(1, v) == 0; }
static inline int atomic_sub_and_test(int i, atomic_t *v) { return atomic_sub_return(i, v) == 0; }
static inline int atomic_cmpxchg(atomic_t *v, int old, int n)
{
	/* On a mismatch the builtin stores the counter's current value into old, and on success it
	   leaves old alone. The caller therefore knows the swap happened when the result equals the
	   value it passed in. */
	__atomic_compare_exchange_n(&v->counter, &old, n, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
	return old;
}
static inline int atomic_xchg(atomic_t *v, int n) { return __atomic_exchange_n(&v->counter, n, __ATOMIC_SEQ_CST); }
/* Adds a unless the counter equals u, and returns 1 if it added, 0 if not. */
static inline int atomic_add_unless(atomic_t *v, int a, int u)
{
	int c = atomic_read(v);
	while (c != u) {
		int old = atomic_cmpxchg(v, c, c + a);
		if (old == c)
			return 1;
		/* Another thread changed the counter, so retry from the value just seen. With u = 0, a
		   counter that fell from 1 to 0 meanwhile ends the loop and stays 0. */
		c = old;
	}
	return 0;
}
#define atomic_inc_not_zero(v) atomic_add_unless((v), 1, 0)
static inline void atomic_clear_mask(unsigned long mask, atomic_t *v) { __atomic_fetch_and(&v->counter, (int)~mask, __ATOMIC_SEQ_CST); }
static inline void atomic_set_mask(unsigned long mask, atomic_t *v) { __atomic_fetch_or(&v->counter, (int)mask, __ATOMIC_SEQ_CST); }
static inline long long atomic64_read(const atomic64_t *v) { return __atomic_load_n(&v->counter, __ATOMIC_SEQ_CST); }
static inline void atomic64_set(atomic64_t *v, long long i) { __atomic_store_n(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline long long atomic64_add_return(long long i, atomic64_t *v) { return __atomic_add_fetch(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline void atomic64_add(long long i, atomic64_t *v) { atomic64_add_return(i, v); }
static inline void atomic64_inc(atomic64_t *v) { atomic64_add_return(1, v); }
/* The result is the value found at ptr, equal to o when the exchange took place. */
#define cmpxchg(ptr, o, n) ({ __typeof__(*(ptr)) __o = (o); __atomic_compare_exchange_n((ptr), &__o, (n), false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST); __o; })
#define xchg(ptr, v) __atomic_exchange_n((ptr), (v), __ATOMIC_SEQ_CST)
