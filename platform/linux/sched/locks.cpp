// Spinlocks, rwlocks, mutexes, semaphores and rw-semaphores.
//
// The uncontended paths are one atomic operation. A contended lock blocks its context in the
// scheduler until the holder releases it (a spinner that burned host CPU would keep the
// board's clock from moving while the holder busy-waits in udelay()).
#include "core.h"

#include <linux/kernel.h>
#include <linux/jiffies.h>
#include <linux/mutex.h>
#include <linux/preempt.h>
#include <linux/rwsem.h>
#include <linux/semaphore.h>
#include <linux/spinlock.h>

#include <set>

using namespace vboard::sched;

namespace {

// Implements the kernel's locks on top of the scheduler's sleep and wake calls. Spinlocks, rwlocks
// and mutexes try one atomic swap first; on failure contended_wait blocks the task, and the
// matching unlock frees the lock and calls release_wake. Nothing is handed over: woken tasks
// compete for the lock again and may go back to sleep. Semaphores and rw-semaphores have no such
// fast path and keep their counts under S().m. The lock's address is the wait object, so sleeper
// and waker must pass the same pointer.
template <class Try>
void contended_wait(volatile int *waiters, const void *obj, const char *reason, bool interruptible,
		    Try try_take, int *ret = nullptr)
{
	vtask *t = cur();
	std::unique_lock<std::mutex> lk(S().m);
	// Announced before the retry below, while release_wake reads the counter after the lock is
	// freed. So either the retry succeeds or the releaser sees a waiter, and its wake needs S().m,
	// which is held here until the task really sleeps.
	__atomic_add_fetch(waiters, 1, __ATOMIC_SEQ_CST);
	while (!try_take()) {
		// Tested only after a failed attempt, so a free lock is taken even with a signal pending.
		if (interruptible && t->sigpending) {
			if (ret)
				*ret = -EINTR;
			break;
		}
		t->wait_obj = obj;
		t->reason = reason;
		long saved = t->ts.state;
		if (interruptible)
			t->ts.state = TASK_INTERRUPTIBLE;
		sleep_locked(lk, t, NEVER);
		t->ts.state = saved;
	}
	__atomic_sub_fetch(waiters, 1, __ATOMIC_SEQ_CST);
}

// Call only after the lock word has been released. With no waiters this avoids the scheduler lock
// altogether; otherwise all waiters wake and try again.
void release_wake(volatile int *waiters, const void *obj)
{
	if (__atomic_load_n(waiters, __ATOMIC_SEQ_CST)) {
		std::lock_guard<std::mutex> g(S().m);
		wake_obj_locked(obj, 0);
	}
}

// expect is a local copy, so the value found on failure is discarded.
bool cas(volatile int *p, int expect, int desired)
{
	return __atomic_compare_exchange_n(p, &expect, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

std::string held_by(struct task_struct *owner)
{
	return owner ? std::string(owner->comm) + " (pid " + std::to_string(owner->pid) + ")" : "nobody";
}

} // namespace

// ---- spinlocks ----

void __spin_lock_init(spinlock_t *lock, const char *name)
{
	lock->locked = 0;
	lock->waiters = 0;
	lock->owner = NULL;
	lock->name = name;
}

void spin_lock(spinlock_t *lock)
{
	vtask *t = cur();
	// Raised before the lock is taken, so the task already counts as atomic while it waits.
	t->preempt++;
	// The unlocked read is enough here: owner can equal this task only if this task stored it.
	if (lock->owner == &t->ts && lock->locked) {
		printk(KERN_EMERG "BUG: spinlock recursion on CPU#%d, %s/%d, lock %s\n", t->cpu, t->ts.comm,
		       t->ts.pid, lock->name ? lock->name : "?");
		dump_stack();
	}
	if (!cas(&lock->locked, 0, 1)) {
		// The task's reason points at this buffer while it sleeps, and another thread may read it
		// for the stuck report.
		static thread_local char reason[96];
		snprintf(reason, sizeof(reason), "spin_lock(%s)", lock->name ? lock->name : "?");
		contended_wait(&lock->waiters, lock, reason, false, [&] { return cas(&lock->locked, 0, 1); });
	}
	lock->owner = &t->ts;
}

// The preempt count goes up only on success, so a failed attempt leaves nothing to undo.
int spin_trylock(spinlock_t *lock)
{
	vtask *t = cur();
	if (!cas(&lock->locked, 0, 1))
		return 0;
	t->preempt++;
	lock->owner = &t->ts;
	return 1;
}

void spin_unlock(spinlock_t *lock)
{
	vtask *t = cur();
	// Cleared before the lock is freed; afterwards the next holder may already have stored itself
	// as owner.
	lock->owner = NULL;
	__atomic_store_n(&lock->locked, 0, __ATOMIC_SEQ_CST);
	release_wake(&lock->waiters, lock);
	t->preempt--;
}

int spin_is_locked(spinlock_t *lock) { return lock->locked; }

void spin_lock_irq(spinlock_t *lock)
{
	// Interrupts go off before the lock is taken and come back on after it is released, so the
	// lock is never held with them enabled by this pair.
	local_irq_disable();
	spin_lock(lock);
}

// Enables interrupts whatever their state was before; spin_unlock_irqrestore puts back the saved
// state instead.
void spin_unlock_irq(spinlock_t *lock)
{
	spin_unlock(lock);
	local_irq_enable();
}

void spin_lock_bh(spinlock_t *lock)
{
	local_bh_disable();
	spin_lock(lock);
}

void spin_unlock_bh(spinlock_t *lock)
{
	spin_unlock(lock);
	local_bh_enable();
}

unsigned long __spin_lock_irqsave(spinlock_t *lock)
{
	unsigned long flags;
	local_irq_save(flags);
	spin_lock(lock);
	return flags;
}

void spin_unlock_irqrestore(spinlock_t *lock, unsigned long flags)
{
	spin_unlock(lock);
	local_irq_restore(flags);
}

int __spin_trylock_irqsave(spinlock_t *lock, unsigned long *flags)
{
	local_irq_save(*flags);
	if (spin_trylock(lock))
		return 1;
	// A failed attempt must leave the interrupt state as it found it.
	local_irq_restore(*flags);
	return 0;
}

// ---- rwlocks ----

void __rwlock_init(rwlock_t *lock, const char *name)
{
	// Above zero is the number of readers, 0 is free and -1 is a writer.
	lock->readers = 0;
	lock->waiters = 0;
	lock->name = name;
}

// Also fails when another reader changes the count between the load and the swap; read_lock then
// tries again inside contended_wait.
static bool read_take(rwlock_t *lock)
{
	int r = __atomic_load_n(&lock->readers, __ATOMIC_SEQ_CST);
	return r >= 0 && cas(&lock->readers, r, r + 1);
}

void read_lock(rwlock_t *lock)
{
	cur()->preempt++;
	if (!read_take(lock))
		contended_wait(&lock->waiters, lock, "read_lock()", false, [&] { return read_take(lock); });
}

void read_unlock(rwlock_t *lock)
{
	__atomic_sub_fetch(&lock->readers, 1, __ATOMIC_SEQ_CST);
	// Runs even while other readers remain. A woken writer then finds the count above zero and
	// sleeps again.
	release_wake(&lock->waiters, lock);
	cur()->preempt--;
}

void write_lock(rwlock_t *lock)
{
	cur()->preempt++;
	// Needs exactly 0, so two readers (count 2) must both leave before a writer gets in.
	if (!cas(&lock->readers, 0, -1))
		contended_wait(&lock->waiters, lock, "write_lock()", false, [&] { return cas(&lock->readers, 0, -1); });
}

void write_unlock(rwlock_t *lock)
{
	__atomic_store_n(&lock->readers, 0, __ATOMIC_SEQ_CST);
	release_wake(&lock->waiters, lock);
	cur()->preempt--;
}

unsigned long __read_lock_irqsave(rwlock_t *lock)
{
	unsigned long flags;
	local_irq_save(flags);
	read_lock(lock);
	return flags;
}

unsigned long __write_lock_irqsave(rwlock_t *lock)
{
	unsigned long flags;
	local_irq_save(flags);
	write_lock(lock);
	return flags;
}

void read_unlock_irqrestore(rwlock_t *lock, unsigned long flags)
{
	read_unlock(lock);
	local_irq_restore(flags);
}

void write_unlock_irqrestore(rwlock_t *lock, unsigned long flags)
{
	write_unlock(lock);
	local_irq_restore(flags);
}

// ---- mutexes ----

namespace {

// Lock-order edges seen (a held while b taken); an edge seen both ways is reported once.
std::mutex order_lock;
std::set<std::pair<const void *, const void *>> *order_edges = new std::set<std::pair<const void *, const void *>>;

// Runs before the lock is taken, so the warning appears even if the task then blocks for good.
// Only direct pairs are compared, not longer chains.
void check_order(vtask *t, struct mutex *lock)
{
	if (t->held.empty())
		return;
	std::lock_guard<std::mutex> g(order_lock);
	for (const void *h : t->held) {
		if (h == lock)
			continue;
		// Taking A then B stores (A, B). Later, holding B and taking A finds that pair but not (B,
		// A), so it warns and stores (B, A), which keeps the next time silent.
		if (order_edges->count({lock, h}) && !order_edges->count({h, lock})) {
			const struct mutex *hm = (const struct mutex *)h;
			printk(KERN_WARNING "======================================================\n");
			printk(KERN_WARNING "[ INFO: possible circular locking dependency detected ]\n");
			printk(KERN_WARNING "%s/%d is trying to acquire lock %s while holding %s;\n", t->ts.comm,
			       t->ts.pid, lock->name ? lock->name : "?", hm->name ? hm->name : "?");
			printk(KERN_WARNING "the reverse order was seen before\n");
			dump_stack();
		}
		order_edges->insert({h, lock});
	}
}

// The owner pointer is itself the lock word: null means free, so taking the lock and recording its
// holder are one step.
bool mutex_take(struct mutex *lock, vtask *t)
{
	struct task_struct *expect = NULL;
	return __atomic_compare_exchange_n(&lock->owner, &expect, &t->ts, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

int mutex_lock_common(struct mutex *lock, bool interruptible)
{
	might_sleep();
	vtask *t = cur();
	// After the report the task goes on and blocks on the mutex it holds itself.
	if (lock->owner == &t->ts) {
		printk(KERN_EMERG "BUG: %s/%d is locking mutex %s it already holds (recursive locking)\n",
		       t->ts.comm, t->ts.pid, lock->name ? lock->name : "?");
		dump_stack();
	}
	check_order(t, lock);
	int ret = 0;
	if (!mutex_take(lock, t)) {
		static thread_local char reason[160];
		snprintf(reason, sizeof(reason), "mutex_lock(%s) held by %s", lock->name ? lock->name : "?",
			 held_by(lock->owner).c_str());
		contended_wait(&lock->waiters, lock, reason, interruptible, [&] { return mutex_take(lock, t); }, &ret);
		// Interrupted: the mutex was not taken, so it must not be added to held.
		if (ret)
			return ret;
	}
	t->held.push_back(lock);
	return 0;
}

} // namespace

void __mutex_init(struct mutex *lock, const char *name)
{
	lock->owner = NULL;
	lock->name = name;
	lock->waiters = 0;
}

void mutex_destroy(struct mutex *lock)
{
	if (lock->owner)
		WARN(1, "mutex %s destroyed while held\n", lock->name ? lock->name : "?");
}

// The result can be dropped because only an interruptible wait sets an error.
void mutex_lock(struct mutex *lock) { mutex_lock_common(lock, false); }
int mutex_lock_interruptible(struct mutex *lock) { return mutex_lock_common(lock, true); }
int mutex_lock_killable(struct mutex *lock) { return mutex_lock_common(lock, true); }

// Makes no order check, but the mutex joins held and so counts in the checks of later locks.
int mutex_trylock(struct mutex *lock)
{
	vtask *t = cur();
	if (!mutex_take(lock, t))
		return 0;
	t->held.push_back(lock);
	return 1;
}

void mutex_unlock(struct mutex *lock)
{
	vtask *t = cur();
	if (lock->owner != &t->ts) {
		printk(KERN_EMERG "BUG: %s/%d unlocks mutex %s held by %s\n", t->ts.comm, t->ts.pid,
		       lock->name ? lock->name : "?", held_by(lock->owner).c_str());
		dump_stack();
		// The mutex stays with its real owner.
		return;
	}
	auto it = std::find(t->held.rbegin(), t->held.rend(), (const void *)lock);
	// Turns the reverse iterator into a forward one for the same element. With held as A, B, C and
	// B unlocked, it.base() points at C and std::next(it).base() at B.
	if (it != t->held.rend())
		t->held.erase(std::next(it).base());
	__atomic_store_n(&lock->owner, (struct task_struct *)NULL, __ATOMIC_SEQ_CST);
	release_wake(&lock->waiters, lock);
}

int mutex_is_locked(struct mutex *lock) { return lock->owner != NULL; }

// ---- semaphores ----
// The count is only changed under the scheduler lock.

void sema_init(struct semaphore *sem, int val)
{
	sem->count = val;
	sem->name = "semaphore";
}

// A negative timeout means no limit. The deadline is fixed once, so waking without getting the
// count does not extend the wait.
static int down_common(struct semaphore *sem, bool interruptible, long timeout)
{
	might_sleep();
	vtask *t = cur();
	std::unique_lock<std::mutex> lk(S().m);
	uint64_t deadline = timeout < 0 ? NEVER : S().now + (uint64_t)timeout * TICK_NSEC;
	while (sem->count <= 0) {
		if (interruptible && t->sigpending)
			return -EINTR;
		t->wait_obj = sem;
		t->reason = "down(semaphore)";
		long saved = t->ts.state;
		if (interruptible)
			t->ts.state = TASK_INTERRUPTIBLE;
		bool woken = sleep_locked(lk, t, deadline);
		t->ts.state = saved;
		// If an up() arrived by the time the deadline passed, the count is still taken instead of
		// returning -ETIME.
		if (!woken && sem->count <= 0)
			return -ETIME;
	}
	sem->count--;
	return 0;
}

void down(struct semaphore *sem) { down_common(sem, false, -1); }
int down_interruptible(struct semaphore *sem) { return down_common(sem, true, -1); }
int down_killable(struct semaphore *sem) { return down_common(sem, true, -1); }
// A negative value is raised to 0, since down_common would take it as an endless wait.
int down_timeout(struct semaphore *sem, long j) { return down_common(sem, false, j < 0 ? 0 : j); }

// Returns 0 on success and 1 on failure, the reverse of mutex_trylock.
int down_trylock(struct semaphore *sem)
{
	std::lock_guard<std::mutex> g(S().m);
	if (sem->count > 0) {
		sem->count--;
		return 0;
	}
	return 1;
}

void up(struct semaphore *sem)
{
	std::lock_guard<std::mutex> g(S().m);
	sem->count++;
	// One unit can satisfy one task, so one is woken. A running task may take the unit first,
	// which is why down_common loops.
	wake_obj_locked(sem, 1);
}

// ---- rw-semaphores ----

void __init_rwsem(struct rw_semaphore *sem, const char *name)
{
	// Above zero counts readers, 0 is free and -1 is a writer.
	sem->count = 0;
	sem->writer = NULL;
	sem->name = name;
}

static void rwsem_wait(struct rw_semaphore *sem, bool write)
{
	might_sleep();
	vtask *t = cur();
	std::unique_lock<std::mutex> lk(S().m);
	// A reader waits only for an active writer; writers that are still waiting do not hold it
	// back.
	while (write ? sem->count != 0 : sem->count < 0) {
		t->wait_obj = sem;
		t->reason = write ? "down_write()" : "down_read()";
		sleep_locked(lk, t, NEVER);
	}
	if (write) {
		sem->count = -1;
		sem->writer = &t->ts;
	} else {
		sem->count++;
	}
}

void down_read(struct rw_semaphore *sem) { rwsem_wait(sem, false); }
void down_write(struct rw_semaphore *sem) { rwsem_wait(sem, true); }

int down_read_trylock(struct rw_semaphore *sem)
{
	std::lock_guard<std::mutex> g(S().m);
	if (sem->count < 0)
		return 0;
	sem->count++;
	return 1;
}

int down_write_trylock(struct rw_semaphore *sem)
{
	vtask *t = cur();
	std::lock_guard<std::mutex> g(S().m);
	if (sem->count != 0)
		return 0;
	sem->count = -1;
	sem->writer = &t->ts;
	return 1;
}

void up_read(struct rw_semaphore *sem)
{
	std::lock_guard<std::mutex> g(S().m);
	// Readers sleep only while a writer holds the semaphore, so while readers hold it nobody but
	// writers can be waiting, and they need the count at 0.
	if (--sem->count == 0)
		wake_obj_locked(sem, 0);
}

void up_write(struct rw_semaphore *sem)
{
	std::lock_guard<std::mutex> g(S().m);
	sem->count = 0;
	sem->writer = NULL;
	// Wakes everyone: readers can enter together, while a writer that finds the semaphore taken
	// sleeps again.
	wake_obj_locked(sem, 0);
}

void downgrade_write(struct rw_semaphore *sem)
{
	std::lock_guard<std::mutex> g(S().m);
	// The caller becomes the single reader without the semaphore ever being free, so no other
	// writer gets in between; it must finish with up_read().
	sem->count = 1;
	sem->writer = NULL;
	wake_obj_locked(sem, 0);
}
