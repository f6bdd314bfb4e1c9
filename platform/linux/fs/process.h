#pragma once
// Simulated processes: identity, user memory and open files.
#include <linux/fs.h>
#include <linux/mm_types.h>
#include <linux/sched.h>
#include <vboard/user.h>

#include <map>
#include <mutex>
#include <vector>

namespace vboard {

struct user_range {
	uintptr_t start, end;
	void *storage; // what to free (nullptr: not ours, e.g. a mapping)
	struct vm_area_struct *vma;
};

struct process {
	pid_t pid;
	char comm[TASK_COMM_LEN];
	struct mm_struct mm;
	std::mutex m; // guards ranges and files
	std::vector<user_range> ranges;
	std::map<int, struct file *> files;
	int next_fd = 3;
};

// Makes the calling host thread act as p for one system call.
class as_process {
public:
	explicit as_process(process *p);
	~as_process();

private:
	struct task_struct *t_;
	pid_t pid_, tgid_;
	char comm_[TASK_COMM_LEN];
	struct mm_struct *mm_;
};

process *process_of_mm(struct mm_struct *mm);
struct file *fd_file(process *p, int fd);

} // namespace vboard
