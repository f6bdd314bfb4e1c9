// Kernel log buffer: printk records stamped with the board's clock.
#define KBUILD_MODNAME "printk"
#define KBUILD_MODID printk
#include <linux/kernel.h>
#include <linux/moduleparam.h>
#include <linux/sched.h>
#include <vboard/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

// printk.time: whether the console shows each line's time stamp (the log keeps it always).
bool printk_time = true;
module_param_named(time, printk_time, bool, 0644);

namespace {

std::mutex log_lock;
// Never destroyed: board threads may still log while the process exits.
std::vector<vboard::log_record> &records = *new std::vector<vboard::log_record>;
FILE *console;
int console_loglevel = 8;
bool console_checked;

void check_env_console()
{
	if (console_checked)
		return;
	console_checked = true;
	const char *e = getenv("TESSA_CONSOLE");
	if (e && *e && *e != '0')
		console = stderr;
}

int parse_level(const char *&fmt, bool &cont)
{
	int level = LOGLEVEL_DEFAULT;
	cont = false;
	while (fmt[0] == KERN_SOH[0] && fmt[1]) {
		char c = fmt[1];
		if (c >= '0' && c <= '7')
			level = c - '0';
		else if (c == 'c')
			cont = true;
		fmt += 2;
	}
	return level;
}

} // namespace

namespace vboard {

std::string log_format(const log_record &r)
{
	char stamp[32];
	snprintf(stamp, sizeof(stamp), "[%5lu.%06lu] ", (unsigned long)(r.ts_ns / 1000000000ull),
		 (unsigned long)((r.ts_ns % 1000000000ull) / 1000));
	return stamp + r.text;
}

std::vector<log_record> log_records()
{
	std::lock_guard<std::mutex> g(log_lock);
	return records;
}

std::string log_text()
{
	std::lock_guard<std::mutex> g(log_lock);
	std::string out;
	for (auto &r : records)
		out += log_format(r) + "\n";
	return out;
}

int log_count(std::string_view needle)
{
	std::lock_guard<std::mutex> g(log_lock);
	int n = 0;
	for (auto &r : records)
		if (r.text.find(needle) != std::string::npos)
			n++;
	return n;
}

bool log_contains(std::string_view needle) { return log_count(needle) > 0; }

void log_clear()
{
	std::lock_guard<std::mutex> g(log_lock);
	records.clear();
}

void log_set_console(FILE *f, int loglevel)
{
	std::lock_guard<std::mutex> g(log_lock);
	console_checked = true;
	console = f;
	console_loglevel = loglevel;
}

} // namespace vboard

int vprintk(const char *fmt, va_list args)
{
	// The level is read from the formatted text, as the kernel does, so a level passed
	// through "%s" (dev_printk) counts too.
	char buf[1024];
	int n = vsnprintf(buf, sizeof(buf), fmt, args);
	const char *body = buf;
	bool cont;
	int level = parse_level(body, cont);
	size_t len = n < 0 ? 0 : std::min<size_t>(n, sizeof(buf) - 1);
	std::string text(body, len - (body - buf));
	u64 now = local_clock();

	std::lock_guard<std::mutex> g(log_lock);
	check_env_console();
	// One record per line; a continuation extends the last record.
	size_t pos = 0;
	bool first = true;
	do {
		size_t nl = text.find('\n', pos);
		std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
		if (first && cont && !records.empty()) {
			records.back().text += line;
			if (console && records.back().level < console_loglevel)
				fprintf(console, "%s\n", line.c_str());
		} else {
			records.push_back({level, now, line});
			if (console && level < console_loglevel)
				fprintf(console, "%s\n",
					printk_time ? vboard::log_format(records.back()).c_str() : line.c_str());
		}
		first = false;
		pos = nl == std::string::npos ? text.size() : nl + 1;
	} while (pos < text.size());
	if (console)
		fflush(console);
	return n;
}

int printk(const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	int n = vprintk(fmt, ap);
	va_end(ap);
	return n;
}

void print_hex_dump(const char *level, const char *prefix_str, int prefix_type, int rowsize,
		    int groupsize, const void *buf, size_t len, bool ascii)
{
	const u8 *p = (const u8 *)buf;
	if (rowsize != 16 && rowsize != 32)
		rowsize = 16;
	for (size_t i = 0; i < len; i += rowsize) {
		char line[200];
		int o = 0;
		for (size_t j = i; j < len && j < i + rowsize; j++)
			o += snprintf(line + o, sizeof(line) - o, "%02x ", p[j]);
		if (prefix_type == DUMP_PREFIX_OFFSET)
			printk("%s%s%.8zx: %s\n", level, prefix_str, i, line);
		else
			printk("%s%s%s\n", level, prefix_str, line);
	}
}
