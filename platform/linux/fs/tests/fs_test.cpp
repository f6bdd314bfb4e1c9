/*
 * Exercises device nodes, sysfs, procfs and debugfs from the user's side and compares the results
 * with the globals of small drivers defined here. The character device tests start with make_toy,
 * which registers the driver and creates /dev/toy3; the misc device test reuses the same
 * file_operations. Buffers handed to system calls come from user_alloc, except where a copy is
 * meant to fail, because the driver goes through the user access functions. Exact counts, such as
 * one open or one release, need each test to start with fresh globals.
 */
#include <gtest/gtest.h>

#include <linux/debugfs.h>
#include <linux/device.h>
#include <linux/dma-mapping.h>
#include <linux/fs.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/miscdevice.h>
#include <linux/mm.h>
#include <linux/poll.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/slab.h>
#include <linux/uaccess.h>
#include <vboard/clock.h>
#include <vboard/user.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>

using namespace vboard;

namespace {

// A toy character device: a 64-byte buffer, an ioctl that stores a record, one that reads it
// back, and a readiness flag for poll.
struct toy_rec {
	u32 a, b;
	char name[16];
};
// _IOW and _IOR pack sizeof(struct toy_rec), 24 bytes, into the command number, so resizing the
// record changes both commands.
#define TOY_SET _IOW('t', 1, struct toy_rec)
#define TOY_GET _IOR('t', 2, struct toy_rec)

char toy_buf[64];
struct toy_rec toy_state;
DECLARE_WAIT_QUEUE_HEAD(toy_wq);
bool toy_ready;
int toy_opens, toy_releases;

int toy_open(struct inode *inode, struct file *f)
{
	toy_opens++;
	f->private_data = (void *)(uintptr_t)iminor(inode);
	return 0;
}

int toy_release(struct inode *, struct file *)
{
	toy_releases++;
	return 0;
}

ssize_t toy_read(struct file *f, char __user *buf, size_t n, loff_t *pos)
{
	// The length of the text serves as end of file: with "hello board" stored, a read at offset 6
	// yields 5 bytes and one at 11 yields 0.
	return simple_read_from_buffer(buf, n, pos, toy_buf, strlen(toy_buf));
}

ssize_t toy_write(struct file *f, const char __user *buf, size_t n, loff_t *pos)
{
	// One byte less than the buffer, so the last byte stays zero and strlen in toy_read finds an
	// end.
	return simple_write_to_buffer(toy_buf, sizeof(toy_buf) - 1, pos, buf, n);
}

long toy_ioctl(struct file *f, unsigned int cmd, unsigned long arg)
{
	struct toy_rec r;
	switch (cmd) {
	case TOY_SET:
		// Copied into a local first, so a fault partway leaves toy_state as it was.
		if (copy_from_user(&r, (void __user *)arg, sizeof(r)))
			return -EFAULT;
		toy_state = r;
		return 0;
	case TOY_GET:
		return copy_to_user((void __user *)arg, &toy_state, sizeof(toy_state)) ? -EFAULT : 0;
	default:
		return -ENOTTY;
	}
}

unsigned int toy_poll(struct file *f, poll_table *wait)
{
	// Queued before the flag is tested, so a wake-up between the two is not missed.
	poll_wait(f, &toy_wq, wait);
	return toy_ready ? POLLIN | POLLRDNORM : 0;
}

// Set by the mmap test before it maps anything; toy_mmap offers exactly two pages of it.
void *coherent;
dma_addr_t coherent_bus;

int toy_mmap(struct file *f, struct vm_area_struct *vma)
{
	return dma_mmap_coherent(NULL, vma, coherent, coherent_bus, 2 * PAGE_SIZE);
}

const struct file_operations toy_fops = {
	.read = toy_read,
	.write = toy_write,
	.poll = toy_poll,
	.unlocked_ioctl = toy_ioctl,
	.mmap = toy_mmap,
	.open = toy_open,
	.release = toy_release,
};

struct class_ *toy_class;
int toy_major;

void make_toy()
{
	toy_major = register_chrdev(0, "toy", &toy_fops);
	// A failed ASSERT returns from make_toy, which is why it is void; the calling test goes on.
	ASSERT_GT(toy_major, 0);
	toy_class = class_create(THIS_MODULE, "toy");
	ASSERT_FALSE(IS_ERR(toy_class));
	struct device *d = device_create(toy_class, NULL, MKDEV(toy_major, 3), NULL, "toy%d", 3);
	ASSERT_FALSE(IS_ERR(d));
}

} // namespace

TEST(CharDevice, ClassDeviceAppearsInDevAndSysWithItsNumber)
{
	make_toy();
	EXPECT_TRUE(path_exists("/dev/toy3"));
	std::string dev;
	ASSERT_EQ(read_file("/sys/class/toy/toy3/dev", dev), 0);
	EXPECT_EQ(dev, std::to_string(toy_major) + ":3\n");
	auto ev = uevents();
	ASSERT_FALSE(ev.empty());
	// Takes the newest event to be the one from device_create, so nothing else may raise an event
	// after make_toy.
	EXPECT_EQ(ev.back().action, "add");
	EXPECT_NE(std::find(ev.back().env.begin(), ev.back().env.end(), "DEVNAME=toy3"), ev.back().env.end());
	EXPECT_NE(std::find(ev.back().env.begin(), ev.back().env.end(), "MINOR=3"), ev.back().env.end());
}

TEST(CharDevice, ReadWriteGoThroughTheDriverWithTheCallersIdentity)
{
	make_toy();
	process *p = process_create("app");
	int fd = sys_open(p, "/dev/toy3", O_RDWR);
	ASSERT_GE(fd, 3);
	EXPECT_EQ(toy_opens, 1);
	char *ubuf = (char *)user_alloc(p, 32);
	strcpy(ubuf, "hello board");
	EXPECT_EQ(sys_write(p, fd, ubuf, 11), 11);
	EXPECT_STREQ(toy_buf, "hello board");
	// The write left the offset at 11; going back to 6 makes the read return the last five
	// characters.
	EXPECT_EQ(sys_lseek(p, fd, 6, SEEK_SET), 6);
	memset(ubuf, 0, 32);
	EXPECT_EQ(sys_read(p, fd, ubuf, 32), 5);
	EXPECT_STREQ(ubuf, "board");
	EXPECT_EQ(sys_close(p, fd), 0);
	EXPECT_EQ(toy_releases, 1);
	EXPECT_EQ(sys_close(p, fd), -EBADF);
	EXPECT_EQ(sys_open(p, "/dev/nothing", O_RDONLY), -ENOENT);
}

TEST(CharDevice, IoctlWithAPointerOutsideUserMemoryFailsAndChangesNothing)
{
	make_toy();
	process *p = process_create("app");
	int fd = sys_open(p, "/dev/toy3", O_RDWR);
	auto *rec = (struct toy_rec *)user_alloc(p, sizeof(struct toy_rec));
	*rec = {1, 2, "first"};
	// A good record goes in first, so the failing calls below have a known state to leave
	// unchanged.
	ASSERT_EQ(sys_ioctl(p, fd, TOY_SET, (unsigned long)rec), 0);

	struct toy_rec host_rec = {7, 8, "host"}; // host memory, not the process's
	EXPECT_EQ(sys_ioctl(p, fd, TOY_SET, (unsigned long)&host_rec), -EFAULT);
	EXPECT_EQ(sys_ioctl(p, fd, TOY_SET, 0x10), -EFAULT);
	// A record that runs off the end of the user allocation.
	char *tail = (char *)user_alloc(p, 8);
	// 8 of the 24 bytes are readable, which must still fail the whole ioctl.
	EXPECT_EQ(sys_ioctl(p, fd, TOY_SET, (unsigned long)tail), -EFAULT);
	EXPECT_EQ(toy_state.a, 1u);
	EXPECT_STREQ(toy_state.name, "first");

	EXPECT_EQ(sys_ioctl(p, fd, TOY_GET, (unsigned long)&host_rec), -EFAULT);
	EXPECT_STREQ(host_rec.name, "host");
	auto *out = (struct toy_rec *)user_alloc(p, sizeof(struct toy_rec));
	EXPECT_EQ(sys_ioctl(p, fd, TOY_GET, (unsigned long)out), 0);
	EXPECT_STREQ(out->name, "first");
	EXPECT_EQ(sys_ioctl(p, fd, 0x1234, 0), -ENOTTY);
}

TEST(UserCopy, PartialRangesReportTheUncopiedCount)
{
	process *p = process_create("copier");
	char *u = (char *)user_alloc(p, 16);
	memcpy(u, "0123456789abcdef", 16);
	char k[32];
	// A kernel thread has no user memory at all.
	EXPECT_EQ(copy_from_user(k, u, 4), 4u);

	// In order: a full copy, one that runs 8 bytes past the end, one that starts at the end, a
	// kernel buffer, and an address whose range wraps round the top of memory.
	struct {
		const void *from;
		unsigned long n, left;
	} rows[] = {{u, 16, 0}, {u + 8, 16, 8}, {u + 16, 4, 4}, {k, 4, 4}, {(void *)~0ul, 4, 4}};
	for (auto &r : rows) {
		unsigned long left = 99;
		memset(k, 'x', sizeof(k));
		run_as(p, [&] { left = copy_from_user(k, r.from, r.n); });
		EXPECT_EQ(left, r.left);
		// The uncopied tail is zeroed, never left stale.
		for (unsigned long i = r.n - r.left; i < r.n; i++)
			EXPECT_EQ(k[i], 0);
	}
	run_as(p, [&] {
		u32 v = 0;
		EXPECT_EQ(get_user(v, (u32 __user *)(u + 4)), 0);
		EXPECT_EQ(memcmp(&v, "4567", 4), 0);
		// Bytes 14 to 17 cross the end of the 16-byte allocation, while 12 to 15 just fit.
		EXPECT_EQ(put_user(0x41414141u, (u32 __user *)(u + 14)), -EFAULT);
		EXPECT_EQ(put_user(0x41414141u, (u32 __user *)(u + 12)), 0);
		EXPECT_EQ(memcmp(u + 12, "AAAA", 4), 0);
		char s[8];
		memcpy(u, "abc\0", 4);
		EXPECT_EQ(strncpy_from_user(s, u, sizeof(s)), 3);
		EXPECT_EQ(strncpy_from_user(s, k, sizeof(s)), -EFAULT);
		EXPECT_TRUE(access_ok(VERIFY_READ, u, 16));
		EXPECT_FALSE(access_ok(VERIFY_READ, u, 17));
	});
}

TEST(CharDevice, MmapAliasesTheDriversBoardMemory)
{
	make_toy();
	coherent = dma_alloc_coherent(NULL, 2 * PAGE_SIZE, &coherent_bus, GFP_KERNEL);
	ASSERT_NE(coherent, nullptr);
	process *p = process_create("mapper");
	int fd = sys_open(p, "/dev/toy3", O_RDWR);
	void *u = sys_mmap(p, 2 * PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	ASSERT_FALSE(sys_mmap_failed(u));
	// Two addresses for the same memory: the writes below go in through one and are read through
	// the other, once in each direction and once on each page.
	EXPECT_NE(u, coherent);
	strcpy((char *)u + PAGE_SIZE, "from user");
	EXPECT_STREQ((char *)coherent + PAGE_SIZE, "from user");
	strcpy((char *)coherent, "from kernel");
	EXPECT_STREQ((char *)u, "from kernel");
	// The mapping is the process's user memory: a driver may copy from it.
	EXPECT_TRUE(is_user_memory(p, u, 2 * PAGE_SIZE));
	// Past the buffer: refused by the driver's helper.
	EXPECT_TRUE(sys_mmap_failed(sys_mmap(p, 3 * PAGE_SIZE, PROT_READ, MAP_SHARED, fd, 0)));
	EXPECT_EQ(sys_munmap(p, u, 2 * PAGE_SIZE), 0);
	EXPECT_FALSE(is_user_memory(p, u, 1));
	EXPECT_EQ(sys_close(p, fd), 0);
	EXPECT_EQ(toy_releases, 1); // after the last of the file and its mapping
}

TEST(CharDevice, PollSleepsInBoardTimeUntilTheDriverWakes)
{
	make_toy();
	process *p = process_create("poller");
	int fd = sys_open(p, "/dev/toy3", O_RDONLY);
	auto *pfd = (struct pollfd *)user_alloc(p, sizeof(struct pollfd));
	pfd->fd = fd;
	pfd->events = POLLIN;
	toy_ready = false;
	u64 t0 = local_clock();
	EXPECT_EQ(sys_poll(p, pfd, 1, 50), 0);
	EXPECT_GE(local_clock() - t0, 50 * NSEC_PER_MSEC);

	vboard::call_after(20 * NSEC_PER_MSEC, [] {
		// The flag is set before the wake-up, so the poller finds the device ready when it checks
		// again.
		toy_ready = true;
		wake_up(&toy_wq);
	});
	t0 = local_clock();
	EXPECT_EQ(sys_poll(p, pfd, 1, 1000), 1);
	// An exact match: the poll must end at the wake-up, well before its 1000 ms timeout, and add
	// no board time of its own.
	EXPECT_EQ(local_clock() - t0, 20 * NSEC_PER_MSEC);
	EXPECT_TRUE(pfd->revents & POLLIN);
	sys_close(p, fd);
}

namespace {

struct miscdevice toy_misc = {MISC_DYNAMIC_MINOR, "toymisc", &toy_fops};

} // namespace

TEST(MiscDevice, RegistersADynamicMinorUnderMajor10)
{
	ASSERT_EQ(misc_register(&toy_misc), 0);
	EXPECT_NE(toy_misc.minor, MISC_DYNAMIC_MINOR);
	std::string dev;
	ASSERT_EQ(read_file("/sys/class/misc/toymisc/dev", dev), 0);
	EXPECT_EQ(dev, "10:" + std::to_string(toy_misc.minor) + "\n");
	process *p = process_create("app");
	int fd = sys_open(p, "/dev/toymisc", O_RDONLY);
	EXPECT_GE(fd, 0);
	sys_close(p, fd);
	EXPECT_EQ(misc_deregister(&toy_misc), 0);
	EXPECT_FALSE(path_exists("/dev/toymisc"));
	EXPECT_EQ(sys_open(p, "/dev/toymisc", O_RDONLY), -ENOENT);
}

namespace {

int level = 3;

ssize_t level_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	return sprintf(buf, "%d\n", level);
}

ssize_t level_store(struct device *dev, struct device_attribute *attr, const char *buf, size_t count)
{
	int v;
	int ret = kstrtoint(buf, 0, &v);
	if (ret)
		return ret;
	// Both checks come before the assignment, so a rejected write leaves level unchanged.
	if (v < 0 || v > 9)
		return -EINVAL;
	level = v;
	return count;
}

DEVICE_ATTR(level, 0644, level_show, level_store);
ssize_t secret_show(struct device *, struct device_attribute *, char *buf) { return sprintf(buf, "x\n"); }
DEVICE_ATTR(secret, 0400, secret_show, NULL);

struct attribute *group_attrs[] = {&dev_attr_secret.attr, NULL};
// The name puts the attributes into a subdirectory, and the absent is_visible leaves them all
// visible.
const struct attribute_group group = {"extra", NULL, group_attrs};

} // namespace

TEST(Sysfs, DeviceAttributesReadAndWriteThroughShowAndStore)
{
	struct device *root = root_device_register("gadget");
	ASSERT_FALSE(IS_ERR(root));
	ASSERT_EQ(device_create_file(root, &dev_attr_level), 0);
	ASSERT_EQ(sysfs_create_group(&root->kobj, &group), 0);

	std::string s;
	ASSERT_EQ(read_file("/sys/devices/gadget/level", s), 0);
	EXPECT_EQ(s, "3\n");
	EXPECT_EQ(write_file("/sys/devices/gadget/level", "7\n"), 0);
	EXPECT_EQ(level, 7);
	// "12" parses but is out of range, while "abc" fails in kstrtoint; both errors come back from
	// level_store through sysfs_store.
	EXPECT_EQ(write_file("/sys/devices/gadget/level", "12"), -EINVAL);
	EXPECT_EQ(write_file("/sys/devices/gadget/level", "abc"), -EINVAL);
	EXPECT_EQ(level, 7);
	// A read-only attribute refuses writers; a group gets its own directory.
	EXPECT_EQ(read_file("/sys/devices/gadget/extra/secret", s), 0);
	EXPECT_EQ(s, "x\n");
	// With no store handler sysfs_store would give -EIO, so -EACCES shows that the mode is checked
	// first.
	EXPECT_EQ(write_file("/sys/devices/gadget/extra/secret", "y"), -EACCES);
	EXPECT_EQ(device_create_file(root, &dev_attr_level), -EEXIST);

	std::vector<std::string> names;
	ASSERT_EQ(list_dir("/sys/devices/gadget", names), 0);
	// Sorted by name: level was created before extra.
	EXPECT_EQ(names, (std::vector<std::string>{"extra", "level"}));
	EXPECT_EQ(list_dir("/sys/devices/gadget/level", names), -ENOTDIR);
	device_remove_file(root, &dev_attr_level);
	EXPECT_FALSE(path_exists("/sys/devices/gadget/level"));
}

namespace {

// Produces 400 lines of 25 bytes, 10,000 in all, more than the first 4096-byte page used by
// seq_read. The results of seq_printf can be ignored, because an overflow makes the whole function
// run again with a larger page.
int show_summary(struct seq_file *m, void *)
{
	for (int i = 0; i < 400; i++)
		seq_printf(m, "line %03d of a long table\n", i);
	return 0;
}

int summary_open(struct inode *inode, struct file *f) { return single_open(f, show_summary, inode->i_private); }

// single_release has to go with single_open, as it frees the operations that single_open
// allocated.
const struct file_operations summary_fops = {
	.llseek = seq_lseek,
	.read = seq_read,
	.open = summary_open,
	.release = single_release,
};

u32 knob = 17;
u32 flag_value = 1;

} // namespace

TEST(ProcAndDebugfs, SeqFilesReadWholeAndNumbersReadBack)
{
	ASSERT_NE(proc_create("summary", 0444, NULL, &summary_fops), nullptr);
	std::string s;
	ASSERT_EQ(read_file("/proc/summary", s), 0);
	EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 400);
	EXPECT_EQ(s.substr(0, 26), "line 000 of a long table\nl");
	EXPECT_EQ(s.substr(s.size() - 25), "line 399 of a long table\n");
	EXPECT_EQ(proc_create("summary", 0444, NULL, &summary_fops), nullptr);

	struct dentry *dir = debugfs_create_dir("toy", NULL);
	ASSERT_NE(dir, nullptr);
	debugfs_create_u32("knob", 0644, dir, &knob);
	debugfs_create_bool("flag", 0644, dir, &flag_value);
	debugfs_create_file("summary", 0444, dir, NULL, &summary_fops);
	ASSERT_EQ(read_file("/sys/kernel/debug/toy/knob", s), 0);
	EXPECT_EQ(s, "17\n");
	EXPECT_EQ(write_file("/sys/kernel/debug/toy/knob", "0x20"), 0);
	EXPECT_EQ(knob, 32u);
	ASSERT_EQ(read_file("/sys/kernel/debug/toy/flag", s), 0);
	EXPECT_EQ(s, "Y\n");
	EXPECT_EQ(write_file("/sys/kernel/debug/toy/flag", "n"), 0);
	EXPECT_EQ(flag_value, 0u);
	// Removing the directory also removes the files in it; the variables they pointed to belong to
	// the test.
	debugfs_remove_recursive(dir);
	EXPECT_FALSE(path_exists("/sys/kernel/debug/toy/knob"));
}
