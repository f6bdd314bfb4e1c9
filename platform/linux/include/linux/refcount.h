/*
 * Counts references on an atomic_t and warns on misuse.
 */
#pragma once
#include <linux/atomic.h>
#include <linux/bug.h>

// Saturating reference counts: an increment from zero or an underflow warns and sticks.
typedef struct {
	atomic_t refs;
} refcount_t;
#define REFCOUNT_INIT(n) { ATOMIC_INIT(n) }
static inline void refcount_set(refcount_t *r, int n) { atomic_set(&r->refs, n); }
static inline unsigned int refcount_read(const refcount_t *r) { return (unsigned int)atomic_read(&r->refs); }
// atomic_add_unless refuses to add when the count is 0, so a dead object stays at 0.
static inline void refcount_inc(refcount_t *r) { WARN_ONCE(!atomic_add_unless(&r->refs, 1, 0), "refcount_t: increment on 0; use-after-free.\n"); }
// True just for the 1 to 0 step; from 0 the result is -1, which is reset to 0 and returns false.
static inline bool refcount_dec_and_test(refcount_t *r)
{
	int v = atomic_dec_return(&r->refs);
	if (v < 0) {
		WARN_ONCE(1, "refcount_t: underflow; use-after-free.\n");
		atomic_set(&r->refs, 0);
		return false;
	}
	return v == 0;
}
