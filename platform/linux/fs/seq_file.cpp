// seq_file: records produced one at a time into a buffer, read out in pieces.
//
// The whole output is produced at the first read (and again after a seek to 0), so a record
// is never cut between two reads; a record that overflows the buffer is shown again into a
// buffer twice the size, as the kernel does.
#include <linux/kernel.h>
#include <linux/seq_file.h>
#include <linux/slab.h>
#include <linux/uaccess.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

struct seq_text {
	std::string text;
	bool produced = false;
};

std::mutex texts_lock;
std::map<struct seq_file *, seq_text> *texts = new std::map<struct seq_file *, seq_text>;

void produce(struct seq_file *m, std::string &out)
{
	out.clear();
	std::vector<char> page(4096);
	loff_t pos = 0;
	m->index = 0;
	void *v = m->op->start(m, &pos);
	while (v && !IS_ERR(v)) {
		int err;
		// A record that overflows is shown again from an empty buffer, so show may run several
		// times for one record and must give the same result each time. A record of 10,000 bytes
		// goes through 4096 and 8192 before it fits in 16384. The larger page is kept for later
		// records, and growth stops at 16 MiB.
		for (;;) {
			m->buf = page.data();
			m->size = page.size();
			m->count = 0;
			m->overflow = false;
			err = m->op->show(m, v);
			if (!m->overflow || page.size() >= (1u << 24))
				break;
			page.resize(page.size() * 2);
		}
		// A negative result ends the walk but keeps the records already appended; a positive one,
		// such as SEQ_SKIP, drops this record and goes on.
		if (err < 0)
			break;
		if (!err)
			out.append(m->buf, m->count);
		v = m->op->next(m, v, &pos);
		m->index = pos;
	}
	// Runs even when start gave NULL or an error pointer, so that stop can release whatever start
	// locked.
	m->op->stop(m, v);
	m->buf = nullptr;
	m->count = 0;
}

void *single_start(struct seq_file *p, loff_t *pos) { return *pos == 0 ? (void *)1 : NULL; }
void *single_next(struct seq_file *p, void *v, loff_t *pos)
{
	++*pos;
	return NULL;
}
void single_stop(struct seq_file *p, void *v) {}

// ops has to stay the first member: the seq_file keeps its address, and single_release passes that
// same address to kfree to free the whole struct.
struct single_ops {
	struct seq_operations ops;
	int (*show)(struct seq_file *, void *);
};

} // namespace

int seq_open(struct file *file, const struct seq_operations *op)
{
	struct seq_file *p = kzalloc(sizeof(*p), GFP_KERNEL);
	if (!p)
		return -ENOMEM;
	mutex_init(&p->lock);
	p->op = op;
	file->private_data = p;
	std::lock_guard<std::mutex> g(texts_lock);
	(*texts)[p] = seq_text{};
	return 0;
}

ssize_t seq_read(struct file *file, char __user *buf, size_t size, loff_t *ppos)
{
	struct seq_file *m = (struct seq_file *)file->private_data;
	mutex_lock(&m->lock);
	seq_text *t;
	{
		std::lock_guard<std::mutex> g(texts_lock);
		// std::map keeps element addresses stable while other files open and close, so t stays
		// valid after texts_lock is dropped. m->lock covers the text itself.
		t = &(*texts)[m];
	}
	if (!t->produced || *ppos == 0) {
		produce(m, t->text);
		t->produced = true;
	}
	ssize_t r = simple_read_from_buffer(buf, size, ppos, t->text.data(), t->text.size());
	mutex_unlock(&m->lock);
	return r;
}

loff_t seq_lseek(struct file *file, loff_t offset, int whence)
{
	loff_t pos = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->f_pos + offset : -1;
	if (pos < 0)
		return -EINVAL;
	file->f_pos = pos;
	return pos;
}

int seq_release(struct inode *inode, struct file *file)
{
	struct seq_file *m = (struct seq_file *)file->private_data;
	{
		// The map is keyed by address, so the entry goes before kfree; afterwards a new seq_file
		// could get the same address and lose its entry.
		std::lock_guard<std::mutex> g(texts_lock);
		texts->erase(m);
	}
	kfree(m);
	return 0;
}

int single_open(struct file *file, int (*show)(struct seq_file *, void *), void *data)
{
	struct single_ops *op = kzalloc(sizeof(*op), GFP_KERNEL);
	if (!op)
		return -ENOMEM;
	op->ops.start = single_start;
	op->ops.next = single_next;
	op->ops.stop = single_stop;
	op->ops.show = show;
	int res = seq_open(file, &op->ops);
	if (res) {
		kfree(op);
		return res;
	}
	((struct seq_file *)file->private_data)->private_data = data;
	return 0;
}

int single_release(struct inode *inode, struct file *file)
{
	// Fetched first, because seq_release frees the seq_file that holds it.
	const struct seq_operations *op = ((struct seq_file *)file->private_data)->op;
	int res = seq_release(inode, file);
	kfree(op);
	return res;
}

int seq_write(struct seq_file *m, const void *data, size_t len)
{
	// An exact fit is accepted here, whereas seq_printf needs a spare byte for the zero that
	// vsnprintf writes: with 6 bytes left, 6 characters fit here but overflow there.
	if (m->count + len > m->size) {
		m->overflow = true;
		m->count = m->size;
		return -1;
	}
	memcpy(m->buf + m->count, data, len);
	m->count += len;
	return 0;
}

int seq_printf(struct seq_file *m, const char *fmt, ...)
{
	if (m->overflow)
		return -1;
	va_list ap;
	va_start(ap, fmt);
	int len = vsnprintf(m->buf + m->count, m->size - m->count, fmt, ap);
	va_end(ap);
	if (len < 0 || m->count + (size_t)len >= m->size) {
		m->overflow = true;
		m->count = m->size;
		return -1;
	}
	m->count += len;
	return 0;
}

int seq_puts(struct seq_file *m, const char *s) { return seq_write(m, s, strlen(s)); }
int seq_putc(struct seq_file *m, char c) { return seq_write(m, &c, 1); }
