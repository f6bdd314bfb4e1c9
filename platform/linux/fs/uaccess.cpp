// Processes and their user memory; the user-copy functions check every range against it.
#include "process.h"

#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/uaccess.h>

#include <cstdlib>
#include <cstring>

namespace vboard {

namespace {

// Gives each simulated process a list of user memory ranges and makes the kernel's user-copy calls
// honour them. An as_process scope puts a process's identity and mm into current; the copy calls
// go from current->mm through its owner back to that process, and user_bytes measures how much of
// the span is registered. User addresses are plain host pointers, so the range list is what
// separates user memory from the rest. Without an mm in current, copies move nothing.
std::mutex procs_lock;
std::vector<process *> *procs = new std::vector<process *>;
pid_t next_pid = 1000;

// Bytes of [addr, addr+n) in user memory of p counted from addr (stops at the first gap).
unsigned long user_bytes(process *p, uintptr_t addr, unsigned long n)
{
	std::lock_guard<std::mutex> g(p->m);
	unsigned long ok = 0;
	// Hops from range to range, so a span over adjoining ranges counts in full: with [100,116) and
	// [116,132), addr 110 and n 10 give 6, then 4 more.
	while (ok < n) {
		uintptr_t a = addr + ok;
		if (a < addr)
			break; // wrapped
		const user_range *hit = nullptr;
		for (auto &r : p->ranges)
			if (a >= r.start && a < r.end)
				hit = &r;
		if (!hit)
			break;
		unsigned long room = hit->end - a;
		ok += std::min<unsigned long>(room, n - ok);
	}
	return ok;
}

process *current_process()
{
	struct mm_struct *mm = current->mm;
	return mm ? process_of_mm(mm) : nullptr;
}

} // namespace

process *process_create(const char *comm)
{
	process *p = new process;
	std::lock_guard<std::mutex> g(procs_lock);
	p->pid = next_pid++;
	snprintf(p->comm, sizeof(p->comm), "%s", comm);
	init_rwsem(&p->mm.mmap_sem);
	// The back pointer process_of_mm reads; every user copy finds its process through it.
	p->mm.owner = p;
	procs->push_back(p);
	return p;
}

int process_pid(process *p) { return p->pid; }

process *process_of_mm(struct mm_struct *mm) { return (process *)mm->owner; }

void *user_alloc(process *p, size_t n)
{
	size_t len = (n + 15) & ~(size_t)15;
	void *mem = calloc(1, len ? len : 16);
	if (!mem)
		return nullptr;
	std::lock_guard<std::mutex> g(p->m);
	// The range ends at n, not at the rounded size: for n = 20, 32 bytes are allocated but copies
	// stop at byte 20. For n = 0 the range is empty and matches no address.
	p->ranges.push_back({(uintptr_t)mem, (uintptr_t)mem + n, mem, nullptr});
	return mem;
}

bool is_user_memory(process *p, const void *addr, size_t n) { return user_bytes(p, (uintptr_t)addr, n) == n; }

void run_as(process *p, const std::function<void()> &fn)
{
	as_process as(p);
	fn();
}

process *shell()
{
	static process *sh = process_create("sh");
	return sh;
}

// Each scope saves what it found in current, so scopes can nest as long as they end in reverse
// order.
as_process::as_process(process *p)
{
	t_ = current;
	pid_ = t_->pid;
	tgid_ = t_->tgid;
	memcpy(comm_, t_->comm, sizeof(comm_));
	mm_ = t_->mm;
	t_->pid = p->pid;
	t_->tgid = p->pid;
	memcpy(t_->comm, p->comm, sizeof(comm_));
	t_->mm = &p->mm;
}

as_process::~as_process()
{
	t_->pid = pid_;
	t_->tgid = tgid_;
	memcpy(t_->comm, comm_, sizeof(comm_));
	t_->mm = mm_;
}

} // namespace vboard

using vboard::current_process;

unsigned long __user_range_ok(const void __user *addr, unsigned long size)
{
	vboard::process *p = current_process();
	if (!p)
		return 0;
	return vboard::user_bytes(p, (uintptr_t)addr, size);
}

unsigned long copy_from_user(void *to, const void __user *from, unsigned long n)
{
	might_sleep();
	unsigned long ok = __user_range_ok(from, n);
	memcpy(to, from, ok);
	if (ok < n)
		memset((char *)to + ok, 0, n - ok); // as the kernel does, so nothing stale leaks
	return n - ok;
}

// Returns the bytes not copied, so 0 is success. With 20 of 32 bytes registered, 20 are written
// and 12 is returned.
unsigned long copy_to_user(void __user *to, const void *from, unsigned long n)
{
	might_sleep();
	unsigned long ok = __user_range_ok(to, n);
	memcpy(to, from, ok);
	return n - ok;
}

unsigned long __copy_from_user(void *to, const void __user *from, unsigned long n) { return copy_from_user(to, from, n); }
unsigned long __copy_to_user(void __user *to, const void *from, unsigned long n) { return copy_to_user(to, from, n); }

unsigned long clear_user(void __user *to, unsigned long n)
{
	unsigned long ok = __user_range_ok(to, n);
	memset(to, 0, ok);
	return n - ok;
}

long strnlen_user(const char __user *str, long n)
{
	// The kernel's answer: length including the NUL, 0 on a fault, n+1 when too long.
	for (long i = 0; i < n; i++) {
		if (__user_range_ok(str + i, 1) != 1)
			return 0;
		if (!str[i])
			return i + 1;
	}
	return n + 1;
}

// Returns the length without the NUL. "abc" gives 3 with count 8, but also with count 3, where dst
// gets no terminator; a result equal to count means unterminated.
long strncpy_from_user(char *dst, const char __user *src, long count)
{
	for (long i = 0; i < count; i++) {
		if (__user_range_ok(src + i, 1) != 1)
			return -EFAULT;
		dst[i] = src[i];
		if (!src[i])
			return i;
	}
	return count;
}
