#pragma once
// User space on the virtual board: simulated processes and the system calls that reach the
// drivers' file operations through /dev, /sys, /proc and /sys/kernel/debug.
//
// A process has its own pid, open files and user memory. A system call runs on the calling
// host thread, which takes the process's identity (current->pid/tgid/comm/mm) for the call,
// so drivers see the caller as on the board. Results are the kernel's: a count, 0, or -errno.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct pollfd;

namespace vboard {

struct process;

process *process_create(const char *comm);
int process_pid(process *p);
// Zeroed memory in the process's user address space (freed with the process).
void *user_alloc(process *p, size_t n);
// True when [addr, addr+n) is user memory of p.
bool is_user_memory(process *p, const void *addr, size_t n);
// Runs fn on the calling thread with p's identity, as a system call of p would.
void run_as(process *p, const std::function<void()> &fn);
// The process every path helper below and the console use ("sh").
process *shell();

int sys_open(process *p, const char *path, int flags);
int sys_close(process *p, int fd);
long sys_read(process *p, int fd, void *ubuf, size_t n);
long sys_write(process *p, int fd, const void *ubuf, size_t n);
long sys_ioctl(process *p, int fd, unsigned int cmd, unsigned long arg);
long long sys_lseek(process *p, int fd, long long off, int whence);
// The mapped address, or a negative errno cast to a pointer (check with sys_mmap_failed).
void *sys_mmap(process *p, size_t len, int prot, int flags, int fd, long long off);
inline bool sys_mmap_failed(void *r) { return (uintptr_t)r >= (uintptr_t)-4095; }
int sys_munmap(process *p, void *addr, size_t len);
int sys_poll(process *p, struct pollfd *fds, unsigned int nfds, int timeout_ms);

// Whole-file helpers (bounced through the shell process's memory): 0 or -errno.
int read_file(const std::string &path, std::string &out);
int write_file(const std::string &path, const std::string &text);
// Entry names of a directory, sorted; -ENOTDIR for a file.
int list_dir(const std::string &path, std::vector<std::string> &names);
bool path_exists(const std::string &path);

struct uevent {
	std::string action;  // "add", "remove", "change", ...
	std::string devpath; // below /sys
	std::vector<std::string> env;
};
std::vector<uevent> uevents();

} // namespace vboard
