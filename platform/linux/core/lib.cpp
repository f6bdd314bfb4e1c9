// String, number-parsing and bitmap helpers of the kernel library.
#include <linux/kernel.h>
#include <linux/slab.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <limits>

// Provides kernel-style string copying, formatting, number parsing and bit searching on top of the
// C library. The kstrto* functions share parse_ull, which checks the syntax and yields a magnitude
// and a sign; the typed wrappers then check the range and store the result only on success.
// Functions that return new memory give NULL when allocation fails, and the caller owns what they
// return.
int system_state = SYSTEM_BOOTING;

char *kstrdup(const char *s, gfp_t gfp)
{
	if (!s)
		return NULL;
	size_t len = strlen(s) + 1;
	char *p = kmalloc(len, gfp);
	if (p)
		memcpy(p, s, len);
	return p;
}

char *kstrndup(const char *s, size_t max, gfp_t gfp)
{
	if (!s)
		return NULL;
	// strnlen stops at max, so s needs no terminator if it holds at least max bytes.
	size_t len = strnlen(s, max);
	char *p = kmalloc(len + 1, gfp);
	if (p) {
		memcpy(p, s, len);
		p[len] = 0;
	}
	return p;
}

void *kmemdup(const void *src, size_t len, gfp_t gfp)
{
	void *p = kmalloc(len, gfp);
	if (p)
		memcpy(p, src, len);
	return p;
}

size_t strlcpy(char *dest, const char *src, size_t size)
{
	size_t ret = strlen(src);
	if (size) {
		// One byte is kept for the terminator. The full source length is returned, so a result of
		// size or more means the copy was cut: "hello" into 4 bytes stores "hel" and returns 5.
		size_t len = ret >= size ? size - 1 : ret;
		memcpy(dest, src, len);
		dest[len] = 0;
	}
	return ret;
}

size_t strlcat(char *dest, const char *src, size_t count)
{
	size_t dsize = strnlen(dest, count);
	size_t len = strlen(src);
	size_t res = dsize + len;
	// No terminator within count bytes means there is no room to append, and dest is left alone.
	if (dsize >= count)
		return res;
	dest += dsize;
	count -= dsize;
	// count is now the space left, terminator included. Appending "cdef" to "ab" with a count of 5
	// leaves 3, so "cd" is copied and 6 is returned.
	if (len >= count)
		len = count - 1;
	memcpy(dest, src, len);
	dest[len] = 0;
	return res;
}

char *skip_spaces(const char *str)
{
	while (isspace((unsigned char)*str))
		++str;
	return (char *)str;
}

char *strim(char *s)
{
	size_t size = strlen(s);
	if (!size)
		return s;
	char *end = s + size - 1;
	// For a string of spaces only, end stops just before s and the terminator lands on s[0],
	// giving an empty string. The result may point past s, so memory must be freed through the
	// original pointer.
	while (end >= s && isspace((unsigned char)*end))
		end--;
	*(end + 1) = '\0';
	return skip_spaces(s);
}

bool sysfs_streq(const char *s1, const char *s2)
{
	while (*s1 && *s1 == *s2) {
		s1++;
		s2++;
	}
	// The strings are equal, or differ only by one newline at the very end of either, as input
	// written with echo has.
	if (*s1 == *s2)
		return true;
	if (!*s1 && *s2 == '\n' && !s2[1])
		return true;
	if (*s1 == '\n' && !s1[1] && !*s2)
		return true;
	return false;
}

int vscnprintf(char *buf, size_t size, const char *fmt, va_list args)
{
	if (!size)
		return 0;
	int i = vsnprintf(buf, size, fmt, args);
	if (i < 0)
		return 0;
	// vsnprintf returns the length the text would need; this returns what was stored. With a size
	// of 10 and 15 characters of text the result is 9, so callers can add it to an offset.
	return (size_t)i < size ? i : (int)size - 1;
}

int scnprintf(char *buf, size_t size, const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	int i = vscnprintf(buf, size, fmt, ap);
	va_end(ap);
	return i;
}

char *kasprintf(gfp_t gfp, const char *fmt, ...)
{
	va_list ap, aq;
	va_start(ap, fmt);
	// Measuring uses up an argument list, so the first pass works on a copy and ap stays fresh for
	// the second, which writes the text.
	va_copy(aq, ap);
	int len = vsnprintf(NULL, 0, fmt, aq);
	va_end(aq);
	char *p = len < 0 ? NULL : (char *)kmalloc(len + 1, gfp);
	if (p)
		vsnprintf(p, len + 1, fmt, ap);
	va_end(ap);
	return p;
}

// The kernel's kstrto* accept one trailing newline and nothing else after the number.
static int parse_ull(const char *s, unsigned int base, unsigned long long *res, bool neg_ok, bool *neg)
{
	*neg = false;
	if (*s == '+')
		s++;
	else if (*s == '-' && neg_ok) {
		*neg = true;
		s++;
	}
	// strtoull would itself skip spaces and take a sign, so " 5" and "+-5" have to be refused
	// before it is called.
	if (!*s || isspace((unsigned char)*s) || *s == '-' || *s == '+')
		return -EINVAL;
	char *end;
	// strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would be
	// mistaken for a new one.
	errno = 0;
	unsigned long long v = strtoull(s, &end, base);
	if (end == s)
		return -EINVAL;
	if (errno == ERANGE)
		return -ERANGE;
	if (*end == '\n')
		end++;
	if (*end)
		return -EINVAL;
	*res = v;
	return 0;
}

int kstrtoull(const char *s, unsigned int base, unsigned long long *res)
{
	bool neg;
	return parse_ull(s, base, res, false, &neg);
}

template <class T> static int kstrto_unsigned(const char *s, unsigned int base, T *res)
{
	unsigned long long v;
	int ret = kstrtoull(s, base, &v);
	if (ret)
		return ret;
	// The cast of all ones is the largest value of T; for a 32-bit type 4294967295 passes and
	// 4294967296 gives -ERANGE.
	if (v > (unsigned long long)(T)~(T)0)
		return -ERANGE;
	*res = (T)v;
	return 0;
}

template <class T> static int kstrto_signed(const char *s, unsigned int base, T *res)
{
	unsigned long long v;
	bool neg;
	int ret = parse_ull(s, base, &v, true, &neg);
	if (ret)
		return ret;
	const unsigned long long maxv = (unsigned long long)std::numeric_limits<T>::max();
	if (neg) {
		// The negative side reaches one further than the positive: for int, "-2147483648" is
		// accepted while "2147483648" is out of range.
		if (v > maxv + 1)
			return -ERANGE;
		*res = (T)(-(long long)v);
	} else {
		if (v > maxv)
			return -ERANGE;
		*res = (T)v;
	}
	return 0;
}

int kstrtoul(const char *s, unsigned int base, unsigned long *res) { return kstrto_unsigned(s, base, res); }
int kstrtouint(const char *s, unsigned int base, unsigned int *res) { return kstrto_unsigned(s, base, res); }
int kstrtou32(const char *s, unsigned int base, u32 *res) { return kstrto_unsigned(s, base, res); }
int kstrtol(const char *s, unsigned int base, long *res) { return kstrto_signed(s, base, res); }
int kstrtoint(const char *s, unsigned int base, int *res) { return kstrto_signed(s, base, res); }

int kstrtobool(const char *s, bool *res)
{
	if (!s)
		return -EINVAL;
	// Only the first character counts, or the first two after an o, so "yes" and "y" are equal.
	// Anything else leaves *res untouched.
	switch (s[0]) {
	case 'y': case 'Y': case '1':
		*res = true;
		return 0;
	case 'n': case 'N': case '0':
		*res = false;
		return 0;
	case 'o': case 'O':
		if (s[1] == 'n' || s[1] == 'N') {
			*res = true;
			return 0;
		}
		if (s[1] == 'f' || s[1] == 'F') {
			*res = false;
			return 0;
		}
		break;
	}
	return -EINVAL;
}

int strtobool(const char *s, bool *res) { return kstrtobool(s, res); }

unsigned long simple_strtoul(const char *cp, char **endp, unsigned int base) { return strtoul(cp, endp, base); }
long simple_strtol(const char *cp, char **endp, unsigned int base) { return strtol(cp, endp, base); }

unsigned long long memparse(const char *ptr, char **retptr)
{
	char *endptr;
	unsigned long long ret = strtoull(ptr, &endptr, 0);
	// Each case falls into the next, so G shifts by 30 bits, M by 20 and K by 10: "64M" gives
	// 67108864. Bits shifted out at the top are lost without an error.
	switch (*endptr) {
	case 'G': case 'g':
		ret <<= 10;
		[[fallthrough]];
	case 'M': case 'm':
		ret <<= 10;
		[[fallthrough]];
	case 'K': case 'k':
		ret <<= 10;
		endptr++;
		break;
	default:
		break;
	}
	// The caller's pointer ends up after the suffix, ready for whatever follows the size.
	if (retptr)
		*retptr = endptr;
	return ret;
}

unsigned long find_next_bit(const unsigned long *addr, unsigned long size, unsigned long offset)
{
	// Bits are tested one at a time. A result equal to size means none was found, which is also
	// the answer when offset starts at or beyond size.
	for (unsigned long i = offset; i < size; i++)
		if (test_bit(i, addr))
			return i;
	return size;
}

unsigned long find_next_zero_bit(const unsigned long *addr, unsigned long size, unsigned long offset)
{
	for (unsigned long i = offset; i < size; i++)
		if (!test_bit(i, addr))
			return i;
	return size;
}

unsigned long find_first_bit(const unsigned long *addr, unsigned long size) { return find_next_bit(addr, size, 0); }
unsigned long find_first_zero_bit(const unsigned long *addr, unsigned long size) { return find_next_zero_bit(addr, size, 0); }
