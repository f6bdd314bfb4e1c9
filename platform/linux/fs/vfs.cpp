// The namespace and the file system calls of the simulated processes.
#include "vfs.h"
#include "process.h"

#include <linux/cdev.h>
#include <linux/kernel.h>
#include <linux/mm.h>
#include <linux/slab.h>
#include <linux/uaccess.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>

namespace vfs {

// Keeps one in-memory tree of nodes and runs the file calls of simulated processes on it. sys_open
// resolves a path, picks an operations table (the node's own, a character device's or the
// attribute one) and stores a struct file under a new number in the process; later calls find it
// by that number and go through f_op. Each call enters as_process first, so that callbacks see the
// caller as current. The tree has one global lock and each process its own for the descriptor
// table. Neither is held here while a callback runs, since the user-copy functions take the
// process lock themselves.
std::mutex &lock()
{
	static std::mutex *m = new std::mutex;
	return *m;
}

static vfsnode *make(const std::string &name, vfsnode::kind_t kind, umode_t mode)
{
	vfsnode *n = new vfsnode;
	n->name = name;
	n->kind = kind;
	n->mode = mode;
	n->ino.i_mode = mode | (kind == vfsnode::dir ? S_IFDIR : kind == vfsnode::chr ? S_IFCHR : S_IFREG);
	n->ino.node = n;
	mutex_init(&n->ino.i_mutex);
	// Borrows the buffer of n->name, so the name must not change once the node is made.
	n->den.d_name = n->name.c_str();
	n->den.d_inode = &n->ino;
	n->den.node = n;
	return n;
}

// Built once, on first use, with the three top directories already in place. The root is the node
// without a parent, which ".." and path_of rely on.
vfsnode *root()
{
	static vfsnode *r = [] {
		vfsnode *n = make("", vfsnode::dir, 0755);
		for (const char *d : {"dev", "sys", "proc"}) {
			vfsnode *c = make(d, vfsnode::dir, 0755);
			c->parent = n;
			n->children[d] = c;
		}
		return n;
	}();
	return r;
}

// Drops empty pieces, so "/dev//x/" gives "dev" and "x", and "/" gives nothing.
static std::vector<std::string> split(const std::string &path)
{
	std::vector<std::string> parts;
	size_t i = 0;
	while (i < path.size()) {
		size_t j = path.find('/', i);
		if (j == std::string::npos)
			j = path.size();
		if (j > i)
			parts.push_back(path.substr(i, j - i));
		i = j + 1;
	}
	return parts;
}

// The caller holds lock(). An empty or absolute path starts at the root, and ".." at the root
// stays there. A non-directory fails only when another name has to be looked up below it.
static vfsnode *walk(vfsnode *from, const std::string &path, bool nofollow, int depth)
{
	if (depth > 8)
		return nullptr;
	vfsnode *n = path.empty() || path[0] == '/' ? root() : from;
	auto parts = split(path);
	for (size_t i = 0; i < parts.size(); i++) {
		const std::string &p = parts[i];
		if (p == ".")
			continue;
		if (p == "..") {
			if (n->parent)
				n = n->parent;
			continue;
		}
		if (n->kind != vfsnode::dir)
			return nullptr;
		auto it = n->children.find(p);
		if (it == n->children.end())
			return nullptr;
		n = it->second;
		bool last = i + 1 == parts.size();
		// A link in the middle of a path is followed even with nofollow; only a final link can be
		// returned as itself.
		if (n->kind == vfsnode::link && !(last && nofollow)) {
			n = n->target;
			// Removing a node leaves links to it in place, so the flag is what tells that the
			// target is gone.
			if (!n || n->removed)
				return nullptr;
		}
	}
	return n;
}

vfsnode *lookup(const std::string &path, bool nofollow)
{
	std::lock_guard<std::mutex> g(lock());
	return walk(root(), path, nofollow, 0);
}

// Takes plain names only: unlike walk, it gives "." and ".." no special meaning. The caller holds
// lock().
static vfsnode *mkdirs_locked(const std::string &path)
{
	vfsnode *n = root();
	for (auto &p : split(path)) {
		auto it = n->children.find(p);
		if (it == n->children.end()) {
			vfsnode *c = make(p, vfsnode::dir, 0755);
			c->parent = n;
			n->children[p] = c;
			n = c;
		} else {
			n = it->second->kind == vfsnode::link ? it->second->target : it->second;
		}
	}
	return n;
}

vfsnode *mkdirs(const std::string &path)
{
	std::lock_guard<std::mutex> g(lock());
	return mkdirs_locked(path);
}

vfsnode *add(vfsnode *parent, const std::string &name, vfsnode::kind_t kind, umode_t mode)
{
	// split cuts paths at slashes and drops empty pieces, so a child with such a name could not be
	// reached by path.
	if (!parent || name.empty() || name.find('/') != std::string::npos)
		return nullptr;
	std::lock_guard<std::mutex> g(lock());
	if (parent->children.count(name))
		return nullptr;
	vfsnode *c = make(name, kind, mode);
	c->parent = parent;
	parent->children[name] = c;
	return c;
}

// Removed nodes stay allocated (an open file may still point at one) and reachable.
static std::vector<vfsnode *> *removed_nodes = new std::vector<vfsnode *>;

// Works from the leaves up and keeps each parent pointer, so path_of still gives the old path of a
// removed node. The caller holds lock().
static void remove_locked(vfsnode *n)
{
	for (auto &c : n->children)
		remove_locked(c.second);
	n->children.clear();
	n->removed = true;
	removed_nodes->push_back(n);
}

void remove(vfsnode *n)
{
	if (!n)
		return;
	std::lock_guard<std::mutex> g(lock());
	if (n->parent) {
		auto it = n->parent->children.find(n->name);
		// The name may by now belong to a newer node, when n was removed before; only n's own
		// entry may be erased.
		if (it != n->parent->children.end() && it->second == n)
			n->parent->children.erase(it);
	}
	remove_locked(n);
}

std::string path_of(const vfsnode *n)
{
	std::string p;
	for (; n && n->parent; n = n->parent)
		p = "/" + n->name + p;
	return p.empty() ? "/" : p;
}

} // namespace vfs

// ---- system calls ----

namespace vboard {

struct file *fd_file(process *p, int fd)
{
	std::lock_guard<std::mutex> g(p->m);
	auto it = p->files.find(fd);
	return it == p->files.end() ? nullptr : it->second;
}

namespace {

// Reads and writes of sysfs attribute files: the whole attribute is shown at offset 0.
ssize_t attr_read(struct file *f, char __user *buf, size_t n, loff_t *pos)
{
	std::unique_ptr<char[]> page(new char[PAGE_SIZE + 1]());
	// The text is produced anew for every read and pos only selects the slice to hand out, so a
	// value that changes between two reads can give mixed text.
	ssize_t len = vfs::sysfs_show(f->f_inode->node, page.get());
	if (len < 0)
		return len;
	return simple_read_from_buffer(buf, n, pos, page.get(), (size_t)len);
}

ssize_t attr_write(struct file *f, const char __user *buf, size_t n, loff_t *pos)
{
	// Leaves at least one zero byte at the end of the buffer, so the store callback gets
	// terminated text. A longer write is cut, and pos plays no part: each write is a store of its
	// own.
	if (n >= PAGE_SIZE)
		n = PAGE_SIZE - 1;
	std::unique_ptr<char[]> page(new char[PAGE_SIZE]());
	if (copy_from_user(page.get(), buf, n))
		return -EFAULT;
	return vfs::sysfs_store(f->f_inode->node, page.get(), n);
}

const struct file_operations attr_fops = {
	.read = attr_read,
	.write = attr_write,
};

// Looks at the mode bits of user, group and others together and at no identity: mode 0200 refuses
// reading to every process.
bool may(const vfsnode *n, int flags)
{
	int acc = flags & O_ACCMODE;
	bool want_r = acc == O_RDONLY || acc == O_RDWR;
	bool want_w = acc == O_WRONLY || acc == O_RDWR;
	if (want_r && !(n->mode & 0444))
		return false;
	if (want_w && !(n->mode & 0222))
		return false;
	return true;
}

} // namespace

int sys_open(process *p, const char *path, int flags)
{
	as_process as(p);
	vfsnode *n = vfs::lookup(path);
	if (!n)
		return -ENOENT;
	if (n->kind == vfsnode::dir && (flags & O_ACCMODE) != O_RDONLY)
		return -EISDIR;
	if (n->kind != vfsnode::dir && !may(n, flags))
		return -EACCES;
	const struct file_operations *fops = n->fops;
	struct cdev *cdev = nullptr;
	if (n->kind == vfsnode::chr) {
		fops = vfs::chrdev_fops(n->rdev, &cdev);
		if (!fops)
			return -ENXIO;
		// Set before open runs, because drivers commonly find their own structure through i_cdev.
		n->ino.i_rdev = n->rdev;
		n->ino.i_cdev = cdev;
	} else if (n->attr) {
		fops = &attr_fops;
	}
	struct file *f = kzalloc(sizeof(*f), GFP_KERNEL);
	f->f_path.dentry = &n->den;
	f->f_inode = &n->ino;
	f->f_op = fops;
	f->f_flags = flags;
	int acc = flags & O_ACCMODE;
	// The seek and positional bits are granted up front; a driver's open can take them away with
	// nonseekable_open.
	f->f_mode = FMODE_LSEEK | FMODE_PREAD | FMODE_PWRITE | (acc != O_WRONLY ? FMODE_READ : 0) |
		    (acc != O_RDONLY ? FMODE_WRITE : 0);
	f->f_owner_pid = p->pid;
	atomic_set(&f->f_count, 1);
	// Open runs before the file has a number, so on failure freeing the struct is enough and the
	// process never sees it.
	if (fops && fops->open) {
		int ret = fops->open(&n->ino, f);
		if (ret) {
			kfree(f);
			return ret;
		}
	}
	std::lock_guard<std::mutex> g(p->m);
	// A counter, not the lowest free number that Linux would pick.
	int fd = p->next_fd++;
	p->files[fd] = f;
	return fd;
}

int sys_close(process *p, int fd)
{
	as_process as(p);
	struct file *f;
	{
		std::lock_guard<std::mutex> g(p->m);
		auto it = p->files.find(fd);
		if (it == p->files.end())
			return -EBADF;
		f = it->second;
		// Erased under the lock before any callback, so a second close of the same number gets
		// -EBADF. Flush then runs on every close, release only when the last reference goes.
		p->files.erase(it);
	}
	int ret = 0;
	if (f->f_op && f->f_op->flush)
		f->f_op->flush(f, p);
	if (atomic_dec_and_test(&f->f_count)) {
		if (f->f_op && f->f_op->release)
			ret = f->f_op->release(f->f_inode, f);
		kfree(f);
	}
	return ret;
}

long sys_read(process *p, int fd, void *ubuf, size_t n)
{
	as_process as(p);
	struct file *f = fd_file(p, fd);
	if (!f)
		return -EBADF;
	if (!(f->f_mode & FMODE_READ))
		return -EBADF;
	// Comes before the operations check, so that a directory, which may have no table, reports
	// -EISDIR and not -EINVAL.
	if (f->f_inode->node->kind == vfsnode::dir)
		return -EISDIR;
	if (!f->f_op || !f->f_op->read)
		return -EINVAL;
	if (!access_ok(VERIFY_WRITE, ubuf, n))
		return -EFAULT;
	return f->f_op->read(f, (char __user *)ubuf, n, &f->f_pos);
}

long sys_write(process *p, int fd, const void *ubuf, size_t n)
{
	as_process as(p);
	struct file *f = fd_file(p, fd);
	if (!f)
		return -EBADF;
	if (!(f->f_mode & FMODE_WRITE))
		return -EBADF;
	if (!f->f_op || !f->f_op->write)
		return -EINVAL;
	if (!access_ok(VERIFY_READ, ubuf, n))
		return -EFAULT;
	return f->f_op->write(f, (const char __user *)ubuf, n, &f->f_pos);
}

long sys_ioctl(process *p, int fd, unsigned int cmd, unsigned long arg)
{
	as_process as(p);
	struct file *f = fd_file(p, fd);
	if (!f)
		return -EBADF;
	// Neither read nor write mode is required here, and arg reaches the driver unchecked, as a
	// number or a user address.
	if (!f->f_op || !f->f_op->unlocked_ioctl)
		return -ENOTTY;
	long ret = f->f_op->unlocked_ioctl(f, cmd, arg);
	// What a user program sees of the kernel-internal codes.
	if (ret == -ENOIOCTLCMD)
		ret = -ENOTTY;
	return ret;
}

long long sys_lseek(process *p, int fd, long long off, int whence)
{
	as_process as(p);
	struct file *f = fd_file(p, fd);
	if (!f)
		return -EBADF;
	if (f->f_op && f->f_op->llseek)
		return f->f_op->llseek(f, off, whence);
	return default_llseek(f, off, whence);
}

// ---- whole-file helpers ----

int read_file(const std::string &path, std::string &out)
{
	process *sh = shell();
	vfsnode *n = vfs::lookup(path);
	if (!n)
		return -ENOENT;
	// Needed here because sys_open accepts a directory for reading.
	if (n->kind == vfsnode::dir)
		return -EISDIR;
	int fd = sys_open(sh, path.c_str(), O_RDONLY);
	if (fd < 0)
		return fd;
	// Has to come from user_alloc, since the copy functions refuse memory outside the process's
	// ranges. It is allocated once and reused by later calls.
	static char *ubuf = (char *)user_alloc(sh, 4096);
	out.clear();
	long r;
	// Reads until 0 (end) or an error; after an error, out keeps what had arrived before it.
	while ((r = sys_read(sh, fd, ubuf, 4096)) > 0)
		out.append(ubuf, (size_t)r);
	sys_close(sh, fd);
	return r < 0 ? (int)r : 0;
}

int write_file(const std::string &path, const std::string &text)
{
	process *sh = shell();
	vfsnode *n = vfs::lookup(path);
	if (!n)
		return -ENOENT;
	if (n->kind == vfsnode::dir)
		return -EISDIR;
	int fd = sys_open(sh, path.c_str(), O_WRONLY);
	if (fd < 0)
		return fd;
	// The extra byte keeps the range from being empty when text is empty.
	char *ubuf = (char *)user_alloc(sh, text.size() + 1);
	memcpy(ubuf, text.data(), text.size());
	// One write for the whole text, so that an attribute's store sees it in one piece. A short
	// count is not reported as an error.
	long r = sys_write(sh, fd, ubuf, text.size());
	int c = sys_close(sh, fd);
	if (r < 0)
		return (int)r;
	return c;
}

int list_dir(const std::string &path, std::vector<std::string> &names)
{
	names.clear();
	vfsnode *n = vfs::lookup(path);
	if (!n)
		return -ENOENT;
	if (n->kind != vfsnode::dir)
		return -ENOTDIR;
	// Taken only after lookup has returned, because lookup takes the same non-recursive mutex.
	std::lock_guard<std::mutex> g(vfs::lock());
	for (auto &c : n->children)
		names.push_back(c.first);
	return 0;
}

bool path_exists(const std::string &path) { return vfs::lookup(path) != nullptr; }

} // namespace vboard

// ---- helpers for drivers ----

loff_t no_llseek(struct file *file, loff_t offset, int whence) { return -ESPIPE; }
loff_t noop_llseek(struct file *file, loff_t offset, int whence) { return file->f_pos; }

// From position 100, SEEK_CUR with -30 gives 70, while -130 gives -EINVAL and leaves the position
// alone. Positions past the end are accepted.
loff_t default_llseek(struct file *file, loff_t offset, int whence)
{
	loff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->f_pos : file->f_inode->i_size;
	if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
		return -EINVAL;
	loff_t pos = base + offset;
	if (pos < 0)
		return -EINVAL;
	file->f_pos = pos;
	return pos;
}

loff_t generic_file_llseek(struct file *file, loff_t offset, int whence) { return default_llseek(file, offset, whence); }

int nonseekable_open(struct inode *inode, struct file *filp)
{
	filp->f_mode &= ~(FMODE_LSEEK | FMODE_PREAD | FMODE_PWRITE);
	return 0;
}

int simple_open(struct inode *inode, struct file *file)
{
	if (inode->i_private)
		file->private_data = inode->i_private;
	return 0;
}

// With 10 bytes available, position 8 and count 4, it copies 2 and moves to 10; the next call
// returns 0, which readers take as the end.
ssize_t simple_read_from_buffer(void __user *to, size_t count, loff_t *ppos, const void *from, size_t available)
{
	loff_t pos = *ppos;
	if (pos < 0)
		return -EINVAL;
	if ((size_t)pos >= available || !count)
		return 0;
	if (count > available - pos)
		count = available - pos;
	size_t left = copy_to_user(to, (const char *)from + pos, count);
	// Only a copy that moved nothing is a fault; a partial one returns the shorter count and
	// advances by that much.
	if (left == count)
		return -EFAULT;
	count -= left;
	*ppos = pos + count;
	return (ssize_t)count;
}

ssize_t simple_write_to_buffer(void *to, size_t available, loff_t *ppos, const void __user *from, size_t count)
{
	loff_t pos = *ppos;
	if (pos < 0)
		return -EINVAL;
	if ((size_t)pos >= available || !count)
		return 0;
	if (count > available - pos)
		count = available - pos;
	size_t left = copy_from_user((char *)to + pos, from, count);
	if (left == count)
		return -EFAULT;
	count -= left;
	*ppos = pos + count;
	return (ssize_t)count;
}

struct fasync_struct {
	int fd;
};

// Reports success but registers nobody, so kill_fasync has no one to signal.
int fasync_helper(int fd, struct file *filp, int on, struct fasync_struct **fapp) { return 0; }
void kill_fasync(struct fasync_struct **fp, int sig, int band) {}
