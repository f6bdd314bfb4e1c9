// /sys/module/<module>/parameters/<name> for module parameters with permissions, and
// /proc/cmdline: the run-time face of the boot options.
#include "vfs.h"

#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/moduleparam.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/slab.h>

namespace {

struct param_attr {
	struct kobj_attribute attr;
	const struct kernel_param *kp;
};

std::mutex params_lock;

ssize_t param_show(struct kobject *kobj, struct kobj_attribute *a, char *buf)
{
	auto *pa = container_of(a, struct param_attr, attr);
	if (!pa->kp->ops->get)
		return -EPERM;
	std::lock_guard<std::mutex> g(params_lock);
	int n = pa->kp->ops->get(buf, pa->kp);
	if (n >= 0 && (n == 0 || buf[n - 1] != '\n'))
		buf[n++] = '\n';
	return n;
}

ssize_t param_store(struct kobject *kobj, struct kobj_attribute *a, const char *buf, size_t count)
{
	auto *pa = container_of(a, struct param_attr, attr);
	if (!pa->kp->ops->set)
		return -EPERM;
	std::string val(buf, count);
	if (!val.empty() && val.back() == '\n')
		val.pop_back();
	std::lock_guard<std::mutex> g(params_lock);
	int err = pa->kp->ops->set(val.c_str(), pa->kp);
	return err ? err : (ssize_t)count;
}

int cmdline_show(struct seq_file *m, void *v)
{
	seq_printf(m, "%s\n", saved_command_line ? saved_command_line : boot_command_line);
	return 0;
}

int cmdline_open(struct inode *inode, struct file *file) { return single_open(file, cmdline_show, NULL); }

const struct file_operations cmdline_fops = {
	.llseek = seq_lseek,
	.read = seq_read,
	.open = cmdline_open,
	.release = single_release,
};

} // namespace

int param_sysfs_init(const struct kernel_param *const *params, unsigned int n)
{
	proc_create("cmdline", 0444, NULL, &cmdline_fops);
	for (unsigned int i = 0; i < n; i++) {
		const struct kernel_param *kp = params[i];
		if (!kp->perm || !kp->name)
			continue;
		const char *dot = strchr(kp->name, '.');
		if (!dot)
			continue;
		std::string module(kp->name, dot - kp->name);
		vfsnode *dir = vfs::mkdirs("/sys/module/" + module + "/parameters");
		auto *pa = new param_attr;
		pa->kp = kp;
		pa->attr.attr.name = dot + 1;
		pa->attr.attr.mode = kp->perm & 0666;
		pa->attr.show = param_show;
		pa->attr.store = param_store;
		vfsnode *f = vfs::add(dir, dot + 1, vfsnode::reg, pa->attr.attr.mode);
		if (!f) {
			delete pa;
			continue;
		}
		f->attr = &pa->attr.attr;
		f->kobj = nullptr;
		f->owner = pa;
	}
	return 0;
}
