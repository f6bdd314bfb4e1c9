#pragma once
#include <linux/atomic.h>
#include <linux/bug.h>

struct kref {
	atomic_t refcount;
};
static inline void kref_init(struct kref *kref) { atomic_set(&kref->refcount, 1); }
static inline void kref_get(struct kref *kref) { WARN_ON(atomic_inc_return(&kref->refcount) < 2); }
static inline int kref_put(struct kref *kref, void (*release)(struct kref *kref))
{
	if (atomic_dec_and_test(&kref->refcount)) {
		release(kref);
		return 1;
	}
	return 0;
}
static inline int kref_get_unless_zero(struct kref *kref) { return atomic_add_unless(&kref->refcount, 1, 0); }
