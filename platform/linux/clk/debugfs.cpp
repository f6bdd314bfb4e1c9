// /sys/kernel/debug/clk/clk_summary: the clock tree as a person reads it.
#include <linux/debugfs.h>
#include <linux/init.h>
#include <linux/seq_file.h>
#include <linux/errno.h>

#include <vboard/clk.h>

namespace {

int clk_summary_show(struct seq_file *s, void *data)
{
	seq_puts(s, vboard::clk_summary().c_str());
	return 0;
}

int clk_summary_open(struct inode *inode, struct file *file) { return single_open(file, clk_summary_show, NULL); }

const struct file_operations clk_summary_fops = {
	.llseek = seq_lseek,
	.read = seq_read,
	.open = clk_summary_open,
	.release = single_release,
};

// The summary is made when it is read, so clocks registered later show too.
int clk_debug_init(void)
{
	struct dentry *rootdir = debugfs_create_dir("clk", NULL);
	if (!rootdir)
		return -ENOMEM;
	if (!debugfs_create_file("clk_summary", 0444, rootdir, NULL, &clk_summary_fops))
		return -ENOMEM;
	return 0;
}

} // namespace

late_initcall(clk_debug_init);
