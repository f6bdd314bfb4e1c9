// Notifier chains, kept sorted by priority (highest first; equal priorities in
// registration order).
#include <linux/notifier.h>
#include <linux/errno.h>

namespace {

// Walks by the address of each link, so inserting at the head needs no special case. With
// priorities 10, 5, 5 in the chain, a new 7 lands before the first 5 and a new 5 after the last.
// The first loop rejects a block already linked, since linking it twice would overwrite its next
// pointer and corrupt the chain.
int chain_register(struct notifier_block **nl, struct notifier_block *n)
{
	for (struct notifier_block *p = *nl; p; p = p->next)
		if (p == n)
			return -EEXIST;
	while (*nl && (*nl)->priority >= n->priority)
		nl = &(*nl)->next;
	// Must come before the head or predecessor link is changed, or the rest of the chain would be
	// lost.
	n->next = *nl;
	*nl = n;
	return 0;
}

int chain_unregister(struct notifier_block **nl, struct notifier_block *n)
{
	for (; *nl; nl = &(*nl)->next) {
		if (*nl == n) {
			*nl = n->next;
			return 0;
		}
	}
	return -ENOENT;
}

// The result is that of the last callback run, not a combination; an empty chain gives
// NOTIFY_DONE.
int call_chain(struct notifier_block *nb, unsigned long val, void *v)
{
	int ret = NOTIFY_DONE;
	while (nb) {
		struct notifier_block *next = nb->next; // a callback may unregister itself
		ret = nb->notifier_call(nb, val, v);
		if (ret & NOTIFY_STOP_MASK)
			break;
		nb = next;
	}
	return ret;
}

} // namespace

int blocking_notifier_chain_register(struct blocking_notifier_head *nh, struct notifier_block *nb)
{
	down_write(&nh->rwsem);
	int ret = chain_register(&nh->head, nb);
	up_write(&nh->rwsem);
	return ret;
}

int blocking_notifier_chain_unregister(struct blocking_notifier_head *nh, struct notifier_block *nb)
{
	down_write(&nh->rwsem);
	int ret = chain_unregister(&nh->head, nb);
	up_write(&nh->rwsem);
	return ret;
}

int blocking_notifier_call_chain(struct blocking_notifier_head *nh, unsigned long val, void *v)
{
	if (!nh->head)
		return NOTIFY_DONE;
	// Held shared, so several calls can run at once while registration and removal wait.
	down_read(&nh->rwsem);
	int ret = call_chain(nh->head, val, v);
	up_read(&nh->rwsem);
	return ret;
}

int atomic_notifier_chain_register(struct atomic_notifier_head *nh, struct notifier_block *nb)
{
	unsigned long flags;
	spin_lock_irqsave(&nh->lock, flags);
	int ret = chain_register(&nh->head, nb);
	spin_unlock_irqrestore(&nh->lock, flags);
	return ret;
}

int atomic_notifier_chain_unregister(struct atomic_notifier_head *nh, struct notifier_block *nb)
{
	unsigned long flags;
	spin_lock_irqsave(&nh->lock, flags);
	int ret = chain_unregister(&nh->head, nb);
	spin_unlock_irqrestore(&nh->lock, flags);
	return ret;
}

int atomic_notifier_call_chain(struct atomic_notifier_head *nh, unsigned long val, void *v)
{
	return call_chain(nh->head, val, v);
}
