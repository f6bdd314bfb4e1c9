// Parameters: splitting a command line into words and setting module parameters from them.
#include <linux/moduleparam.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>

#include <cctype>

namespace {

// Applied to both sides of a comparison, so my-opt on the command line finds a parameter declared
// as my_opt.
char dash2underscore(char c) { return c == '-' ? '_' : c; }

} // namespace

bool parameqn(const char *a, const char *b, size_t n)
{
	// A NUL does not end the loop; only n or a mismatch does. The caller has to pick n so that
	// neither string is read past its end.
	for (size_t i = 0; i < n; i++)
		if (dash2underscore(a[i]) != dash2underscore(b[i]))
			return false;
	return true;
}

// The extra one brings the terminator of a into the comparison: "foo" differs from "foobar" at
// index 3. If b is the shorter one, its NUL is the mismatch that stops the loop.
bool parameq(const char *a, const char *b) { return parameqn(a, b, strlen(a) + 1); }

// Cuts one word off args in place. NULs overwrite the first '=', the closing quote and the space
// after the word, so the buffer must be writable, and param and val point into it. For a="b c" d
// the results are a and b c, and the return value points at d.
char *next_arg(char *args, char **param, char **val)
{
	unsigned int i, equals = 0;
	int in_quote = 0, quoted = 0;

	// A quote in front of the name covers the whole word, so "a=b c" gives a and b c. The pointer
	// moves past it here; quoted remembers to cut the closing one below.
	if (*args == '"') {
		args++;
		in_quote = 1;
		quoted = 1;
	}
	for (i = 0; args[i]; i++) {
		if (isspace((unsigned char)args[i]) && !in_quote)
			break;
		// The first '=' splits the word, so a=b=c has the value b=c. Zero also means "none seen
		// yet", which is why a '=' at index 0 stays part of the name.
		if (equals == 0 && args[i] == '=')
			equals = i;
		if (args[i] == '"')
			in_quote = !in_quote;
	}

	*param = args;
	if (!equals) {
		*val = NULL;
	} else {
		args[equals] = '\0';
		*val = args + equals + 1;
		// Don't include quotes in value.
		if (**val == '"') {
			(*val)++;
			if (args[i - 1] == '"')
				args[i - 1] = '\0';
		}
	}
	if (quoted && i > 0 && args[i - 1] == '"')
		args[i - 1] = '\0';

	char *next;
	// At the end of the string next stays on the NUL. One step further would leave the buffer, and
	// the loop in parse_args would not see its end.
	if (args[i]) {
		args[i] = '\0';
		next = args + i + 1;
	} else {
		next = args + i;
	}
	return skip_spaces(next);
}

namespace {

// The first table entry with a matching name decides the result; handle_unknown is reached only
// when no name matches.
int parse_one(char *param, char *val, const char *doing, const struct kernel_param *const *params,
	      unsigned num_params, s16 min_level, s16 max_level,
	      int (*handle_unknown)(char *param, char *val, const char *doing))
{
	for (unsigned i = 0; i < num_params; i++) {
		const struct kernel_param *kp = params[i];
		if (!parameq(param, kp->name))
			continue;
		// A known parameter of another level returns 0, so it is neither set nor reported as
		// unknown. The same command line can thus be parsed once for each range of levels.
		if (kp->level < min_level || kp->level > max_level)
			return 0;
		// No value: only booleans may go without one.
		if (!val && kp->ops->set != param_set_bool && kp->ops->set != param_set_bint &&
		    kp->ops->set != param_set_invbool)
			return -EINVAL;
		return kp->ops->set(val, kp);
	}
	if (handle_unknown) {
		return handle_unknown(param, val, doing);
	}
	return -ENOENT;
}

} // namespace

// Unlike a parser that gives up at the first bad word, this one goes on: one mistyped
// option must not silently drop every option after it.
int parse_args(const char *doing, char *args, const struct kernel_param *const *params, unsigned num,
	       s16 min_level, s16 max_level, int (*unknown)(char *param, char *val, const char *doing))
{
	// Later errors are logged but do not replace the first one, which is what the caller gets
	// after all words are handled.
	int first_err = 0;
	args = skip_spaces(args);
	while (*args) {
		char *param, *val;
		args = next_arg(args, &param, &val);
		// What follows "--" is for init.
		if (!val && strcmp(param, "--") == 0)
			break;
		int ret = parse_one(param, val, doing, params, num, min_level, max_level, unknown);
		switch (ret) {
		case 0:
			break;
		case -ENOENT:
			pr_err("%s: Unknown parameter `%s'\n", doing, param);
			break;
		// The string setters return this for a value that exceeds their limit. A word without '='
		// has a NULL val, hence the empty string in the message.
		case -ENOSPC:
			pr_err("%s: `%s' too large for parameter `%s'\n", doing, val ? val : "", param);
			break;
		default:
			pr_err("%s: `%s' invalid for parameter `%s'\n", doing, val ? val : "", param);
			break;
		}
		if (ret && !first_err)
			first_err = ret;
	}
	return first_err;
}

// ---- the standard types ----

#define STANDARD_PARAM_DEF(name, type, format, strtolfn)                                \
	int param_set_##name(const char *val, const struct kernel_param *kp)            \
	{                                                                               \
		return strtolfn(val, 0, (type *)kp->arg);                               \
	}                                                                               \
	int param_get_##name(char *buffer, const struct kernel_param *kp)               \
	{                                                                               \
		return scnprintf(buffer, 4096, format, *((type *)kp->arg));             \
	}                                                                               \
	const struct kernel_param_ops param_ops_##name = { param_set_##name, param_get_##name, NULL }

namespace {

// Parses in the wide type and refuses a value that does not survive the cast to T and back. For
// unsigned char, 255 passes, while 256 would turn into 0 and gives -ERANGE. On an error *res keeps
// its old value.
template <class T, class Wide, int (*parse)(const char *, unsigned int, Wide *)>
int parse_narrow(const char *s, unsigned int base, T *res)
{
	Wide v;
	int ret = parse(s, base, &v);
	if (ret)
		return ret;
	if ((Wide)(T)v != v)
		return -ERANGE;
	*res = (T)v;
	return 0;
}

int kstrtou8_p(const char *s, unsigned int base, unsigned char *res)
{
	return parse_narrow<unsigned char, unsigned long, kstrtoul>(s, base, res);
}
int kstrtos16_p(const char *s, unsigned int base, short *res) { return parse_narrow<short, long, kstrtol>(s, base, res); }
int kstrtou16_p(const char *s, unsigned int base, unsigned short *res)
{
	return parse_narrow<unsigned short, unsigned long, kstrtoul>(s, base, res);
}

} // namespace

STANDARD_PARAM_DEF(byte, unsigned char, "%hhu", kstrtou8_p);
STANDARD_PARAM_DEF(short, short, "%hi", kstrtos16_p);
STANDARD_PARAM_DEF(ushort, unsigned short, "%hu", kstrtou16_p);
STANDARD_PARAM_DEF(int, int, "%i", kstrtoint);
STANDARD_PARAM_DEF(uint, unsigned int, "%u", kstrtouint);
STANDARD_PARAM_DEF(long, long, "%li", kstrtol);
STANDARD_PARAM_DEF(ulong, unsigned long, "%lu", kstrtoul);

int param_set_charp(const char *val, const struct kernel_param *kp)
{
	// The limit does not count the terminator: 1024 characters pass, 1025 do not.
	if (strlen(val) > 1024) {
		pr_err("%s: string parameter too long\n", kp->name);
		return -ENOSPC;
	}
	// The value outlives the command line it came from; the old value may be a literal.
	char *copy = kstrdup(val, GFP_KERNEL);
	// The pointer is replaced only after the copy succeeded, so a failed allocation leaves the old
	// string in place.
	if (!copy)
		return -ENOMEM;
	*(char **)kp->arg = copy;
	return 0;
}

int param_get_charp(char *buffer, const struct kernel_param *kp)
{
	const char *s = *((char **)kp->arg);
	return scnprintf(buffer, 4096, "%s", s ? s : "(null)");
}

const struct kernel_param_ops param_ops_charp = { param_set_charp, param_get_charp, NULL };

int param_set_bool(const char *val, const struct kernel_param *kp)
{
	// No equals means "set"...
	if (!val)
		val = "1";
	return strtobool(val, (bool *)kp->arg);
}

int param_get_bool(char *buffer, const struct kernel_param *kp)
{
	return sprintf(buffer, "%c", *(bool *)kp->arg ? 'Y' : 'N');
}

const struct kernel_param_ops param_ops_bool = { param_set_bool, param_get_bool, NULL };

// Parses into a local through a copy of kp whose arg is redirected, so the real target changes
// only on success. A bare name counts as "1" and therefore stores false.
int param_set_invbool(const char *val, const struct kernel_param *kp)
{
	bool v;
	struct kernel_param dummy = *kp;
	dummy.arg = &v;
	int ret = param_set_bool(val, &dummy);
	if (ret == 0)
		*(bool *)kp->arg = !v;
	return ret;
}

// Inverts a second time, so reading gives back what was written: "y" stores false, and false
// prints as Y.
int param_get_invbool(char *buffer, const struct kernel_param *kp)
{
	return sprintf(buffer, "%c", (*(bool *)kp->arg) ? 'N' : 'Y');
}

const struct kernel_param_ops param_ops_invbool = { param_set_invbool, param_get_invbool, NULL };

// For flags kept in an int. Letting param_set_bool write there directly would store a bool into
// part of the int, so the result goes through a local and is widened.
int param_set_bint(const char *val, const struct kernel_param *kp)
{
	bool v;
	struct kernel_param dummy = *kp;
	dummy.arg = &v;
	int ret = param_set_bool(val, &dummy);
	if (ret == 0)
		*(int *)kp->arg = v;
	return ret;
}

const struct kernel_param_ops param_ops_bint = { param_set_bint, param_get_int, NULL };

// ---- arrays: "a,b,c" ----

namespace {

// Splits val at commas and hands each piece to the element type's own setter. Elements set before
// an error keep their new values, and *num tells how many there are.
int param_array(const char *name, const char *val, unsigned int min, unsigned int max, void *elem,
		int elemsize, int (*set)(const char *, const struct kernel_param *kp), s16 level,
		unsigned int *num)
{
	struct kernel_param kp = {};
	kp.name = name;
	kp.arg = elem;
	kp.level = level;

	*num = 0;
	// A comma-separated list of values.
	for (const char *p = val;;) {
		// Checked before each element: with max 2, "1,2,3" stores 1 and 2 and then fails on the
		// third.
		if (*num == max) {
			pr_err("%s: can only take %i arguments\n", name, max);
			return -EINVAL;
		}
		size_t len = strcspn(p, ",");
		// The setter needs a terminated string, and the piece in val ends at a comma.
		std::string one(p, len);
		int ret = set(one.c_str(), &kp);
		if (ret != 0)
			return ret;
		kp.arg = (char *)kp.arg + elemsize;
		(*num)++;
		// The test comes after the element, so "1," still passes an empty second element to the
		// setter.
		if (p[len] == '\0')
			break;
		p += len + 1;
	}

	if (*num < min) {
		pr_err("%s: needs at least %i arguments\n", name, min);
		return -EINVAL;
	}
	return 0;
}

} // namespace

static int param_array_set(const char *val, const struct kernel_param *kp)
{
	const struct kparam_array *arr = kp->arr;
	unsigned int temp_num;
	// Without a counter of its own the array still needs somewhere to count, hence temp_num.
	return param_array(kp->name, val, 1, arr->max, arr->elem, arr->elemsize, arr->ops->set, kp->level,
			   arr->num ? arr->num : &temp_num);
}

static int param_array_get(char *buffer, const struct kernel_param *kp)
{
	const struct kparam_array *arr = kp->arr;
	struct kernel_param p = *kp;
	int off = 0;
	// An array without a counter does not know how many elements were set, so it prints all max of
	// them.
	unsigned int n = arr->num ? *arr->num : arr->max;
	for (unsigned int i = 0; i < n; i++) {
		if (i)
			buffer[off++] = ',';
		p.arg = (char *)arr->elem + arr->elemsize * i;
		off += arr->ops->get(buffer + off, &p);
	}
	buffer[off] = '\0';
	return off;
}

const struct kernel_param_ops param_array_ops = { param_array_set, param_array_get, NULL };

int param_set_copystring(const char *val, const struct kernel_param *kp)
{
	const struct kparam_string *kps = kp->str;
	// maxlen includes the terminator: a buffer of 8 takes 7 characters, which is also the number
	// in the message.
	if (strlen(val) + 1 > kps->maxlen) {
		pr_err("%s: string doesn't fit in %u chars.\n", kp->name, kps->maxlen - 1);
		return -ENOSPC;
	}
	strcpy(kps->string, val);
	return 0;
}

int param_get_string(char *buffer, const struct kernel_param *kp)
{
	return strlcpy(buffer, kp->str->string, kp->str->maxlen);
}

const struct kernel_param_ops param_ops_string = { param_set_copystring, param_get_string, NULL };
