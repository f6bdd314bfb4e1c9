// The GPIO core: chips by number range, requested lines, direction and value, and the
// numbers device-tree properties name.
//
// Values are passed to and from chips as 0/1. A line's direction is tracked here (from
// the chip's get_direction when it has one, else unknown until set).
#include <linux/gpio.h>
#include <linux/of_gpio.h>
#include <linux/debugfs.h>
#include <linux/device.h>
#include <linux/seq_file.h>
#include <linux/spinlock.h>
#include <linux/string.h>
#include <vboard/gpio.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Maps global GPIO numbers to the chips that serve them. The table has one slot per number:
// gpiochip_add claims a run of slots, gpio_request marks one as taken, and the direction and value
// calls turn a number into an offset from the chip's base and call the chip. The array, managed
// and device-tree functions are built on these. gpio_lock guards claiming and requesting, while
// the chips' own callbacks run outside it, since a chip may sleep.
struct gpio_desc {
	// Null marks a number that no chip has claimed.
	struct gpio_chip *chip;
	bool requested;
	bool is_out;
	// Borrowed, not copied: the string must live as long as the request.
	const char *label;
};

DEFINE_SPINLOCK(gpio_lock);
std::array<gpio_desc, ARCH_NR_GPIOS> descs;

// Dynamic bases are handed out from the top down, as the kernel does.
int find_base(int ngpio)
{
	int spare = 0, base = -ENOSPC;
	for (int i = ARCH_NR_GPIOS - 1; i >= 0; i--) {
		if (!descs[i].chip) {
			// spare counts free numbers in a row and starts again at each used one. If the top
			// number were 255 and all were free, 32 lines would get base 224. A count of 0 never
			// matches and ends in -ENOSPC.
			if (++spare == ngpio) {
				base = i;
				break;
			}
		} else {
			spare = 0;
		}
	}
	return base;
}

// Error codes passed on as numbers turn into huge unsigned values and are refused here too.
gpio_desc *desc_of(unsigned gpio) { return gpio < ARCH_NR_GPIOS ? &descs[gpio] : nullptr; }

int gpiolib_show(struct seq_file *s, void *unused)
{
	seq_puts(s, vboard::gpio_debug_listing().c_str());
	return 0;
}

int gpiolib_open(struct inode *inode, struct file *file) { return single_open(file, gpiolib_show, NULL); }

const struct file_operations gpiolib_operations = {
	.llseek = seq_lseek,
	.read = seq_read,
	.open = gpiolib_open,
	.release = single_release,
};

// /sys/kernel/debug/gpio, made when the first chip registers.
void gpiolib_debugfs_init()
{
	static bool done;
	if (done)
		return;
	done = true;
	debugfs_create_file("gpio", 0444, NULL, NULL, &gpiolib_operations);
}

} // namespace

int gpiochip_add(struct gpio_chip *chip)
{
	unsigned long flags;
	spin_lock_irqsave(&gpio_lock, flags);
	int base = chip->base;
	if (base < 0) {
		// Searched under the same lock that covers the claim below, so no other chip can take the
		// range in between.
		base = find_base(chip->ngpio);
		if (base < 0) {
			spin_unlock_irqrestore(&gpio_lock, flags);
			pr_err("gpiochip_add: gpios %d..%d (%s) failed to register\n", chip->base,
			       chip->base + chip->ngpio - 1, chip->label ? chip->label : "generic");
			return base;
		}
		chip->base = base;
	}
	if (!chip->ngpio || base + chip->ngpio > ARCH_NR_GPIOS) {
		spin_unlock_irqrestore(&gpio_lock, flags);
		pr_err("gpiochip_add: gpios %d..%d (%s) failed to register\n", base, base + chip->ngpio - 1,
		       chip->label ? chip->label : "generic");
		return -EINVAL;
	}
	// Checks the whole range before writing any slot, so a conflict leaves the table as it was.
	for (int i = base; i < base + chip->ngpio; i++) {
		if (descs[i].chip) {
			spin_unlock_irqrestore(&gpio_lock, flags);
			pr_err("gpiochip_add: gpios %d..%d (%s) failed to register\n", base,
			       base + chip->ngpio - 1, chip->label ? chip->label : "generic");
			return -EBUSY;
		}
	}
	for (int i = 0; i < chip->ngpio; i++)
		descs[base + i] = { chip, false, false, nullptr };
	spin_unlock_irqrestore(&gpio_lock, flags);
	gpiolib_debugfs_init();
	if (!chip->of_node && chip->dev)
		chip->of_node = chip->dev->of_node;
	// A chip with a device-tree node but no translation of its own gets the common form of two
	// cells, offset and flags.
	if (chip->of_node && !chip->of_xlate) {
		chip->of_gpio_n_cells = 2;
		chip->of_xlate = of_gpio_simple_xlate;
	}
	// get_direction returns 0 for output. Chips without it start out listed as inputs.
	for (int i = 0; i < chip->ngpio; i++)
		if (chip->get_direction)
			descs[base + i].is_out = chip->get_direction(chip, i) == 0;
	pr_debug("gpiochip_add: registered GPIOs %d to %d on device: %s\n", base, base + chip->ngpio - 1,
		 chip->label ? chip->label : "generic");
	return 0;
}

int gpiochip_remove(struct gpio_chip *chip)
{
	unsigned long flags;
	spin_lock_irqsave(&gpio_lock, flags);
	// All lines are checked before any is cleared, so a refused removal leaves the chip fully
	// registered.
	for (int i = 0; i < chip->ngpio; i++) {
		if (descs[chip->base + i].requested) {
			spin_unlock_irqrestore(&gpio_lock, flags);
			dev_err(chip->dev, "REMOVING GPIOCHIP WITH GPIOS STILL REQUESTED\n");
			return -EBUSY;
		}
	}
	for (int i = 0; i < chip->ngpio; i++)
		descs[chip->base + i] = {};
	spin_unlock_irqrestore(&gpio_lock, flags);
	return 0;
}

struct gpio_chip *gpiochip_find(void *data, int (*match)(struct gpio_chip *chip, void *data))
{
	unsigned long flags;
	spin_lock_irqsave(&gpio_lock, flags);
	struct gpio_chip *found = nullptr;
	for (int i = 0; i < ARCH_NR_GPIOS && !found; i++) {
		struct gpio_chip *c = descs[i].chip;
		// A chip fills many slots; testing for its base offers it to match just once. match runs
		// under the spinlock, so it must neither sleep nor call anything that takes gpio_lock.
		if (c && c->base == i && match(c, data))
			found = c;
	}
	spin_unlock_irqrestore(&gpio_lock, flags);
	return found;
}

const char *gpiochip_is_requested(struct gpio_chip *chip, unsigned offset)
{
	if (offset >= chip->ngpio)
		return NULL;
	gpio_desc &d = descs[chip->base + offset];
	return d.requested ? (d.label ? d.label : "?") : NULL;
}

int gpio_request(unsigned gpio, const char *label)
{
	gpio_desc *d = desc_of(gpio);
	if (!d)
		return -EINVAL;
	unsigned long flags;
	spin_lock_irqsave(&gpio_lock, flags);
	struct gpio_chip *chip = d->chip;
	if (!chip) {
		spin_unlock_irqrestore(&gpio_lock, flags);
		// No chip owns the number yet; this code asks the driver core to try the probe again
		// later.
		return -EPROBE_DEFER;
	}
	if (d->requested) {
		spin_unlock_irqrestore(&gpio_lock, flags);
		pr_debug("_gpio_request: gpio-%d (%s) status -16\n", gpio, label ? label : "?");
		return -EBUSY;
	}
	// Marked before the lock is dropped, so that a second requester gets -EBUSY while the chip's
	// request hook runs. If the hook fails, the mark is taken back.
	d->requested = true;
	d->label = label ? label : "?";
	spin_unlock_irqrestore(&gpio_lock, flags);
	unsigned off = gpio - chip->base;
	if (chip->request) {
		int ret = chip->request(chip, off);
		if (ret < 0) {
			spin_lock_irqsave(&gpio_lock, flags);
			d->requested = false;
			d->label = nullptr;
			spin_unlock_irqrestore(&gpio_lock, flags);
			return ret;
		}
	}
	// Read again because the request hook may have changed the line.
	if (chip->get_direction)
		d->is_out = chip->get_direction(chip, off) == 0;
	return 0;
}

void gpio_free(unsigned gpio)
{
	gpio_desc *d = desc_of(gpio);
	if (!d || !d->chip || !d->requested) {
		WARN(1, "gpio_free: invalid GPIO %d\n", gpio);
		return;
	}
	// The hook runs while the line still counts as requested, so nobody can take it before the
	// chip is done.
	if (d->chip->free)
		d->chip->free(d->chip, gpio - d->chip->base);
	unsigned long flags;
	spin_lock_irqsave(&gpio_lock, flags);
	d->requested = false;
	d->label = nullptr;
	spin_unlock_irqrestore(&gpio_lock, flags);
}

int gpio_request_one(unsigned gpio, unsigned long flags, const char *label)
{
	int err = gpio_request(gpio, label);
	if (err)
		return err;
	if (flags & GPIOF_DIR_IN)
		err = gpio_direction_input(gpio);
	else
		err = gpio_direction_output(gpio, (flags & GPIOF_INIT_HIGH) ? 1 : 0);
	// The caller gets either a configured line or none at all.
	if (err)
		gpio_free(gpio);
	return err;
}

int gpio_request_array(const struct gpio *array, size_t num)
{
	for (size_t i = 0; i < num; i++) {
		int err = gpio_request_one(array[i].gpio, array[i].flags, array[i].label);
		if (err) {
			// Undoes the earlier entries in reverse: a failure at index 2 frees 1, then 0. The
			// failed entry was already released by gpio_request_one.
			while (i--)
				gpio_free(array[i].gpio);
			return err;
		}
	}
	return 0;
}

void gpio_free_array(const struct gpio *array, size_t num)
{
	while (num--)
		gpio_free((array++)->gpio);
}

namespace {

// Tests only that a chip owns the number, not that the line was requested. The descriptor is set
// only when a chip is returned.
struct gpio_chip *requested_chip(unsigned gpio, gpio_desc **dp)
{
	gpio_desc *d = desc_of(gpio);
	if (!d || !d->chip)
		return nullptr;
	*dp = d;
	return d->chip;
}

void devm_gpio_release(struct device *dev, void *res)
{
	gpio_free(*(unsigned *)res);
}

int devm_gpio_match(struct device *dev, void *res, void *data)
{
	return *(unsigned *)res == *(unsigned *)data;
}

} // namespace

int gpio_direction_input(unsigned gpio)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	// An input also needs get, so a line that could not be read is refused.
	if (!chip || !chip->direction_input || !chip->get) {
		pr_warn("gpio_direction_input: missing get() or direction_input() operations\n");
		return -EINVAL;
	}
	int ret = chip->direction_input(chip, gpio - chip->base);
	if (ret == 0)
		d->is_out = false;
	return ret;
}

int gpio_direction_output(unsigned gpio, int value)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	if (!chip || !chip->direction_output || !chip->set) {
		pr_warn("gpio_direction_output: missing set() or direction_output() operations\n");
		return -EINVAL;
	}
	int ret = chip->direction_output(chip, gpio - chip->base, value ? 1 : 0);
	// The recorded direction changes only when the chip accepted the call.
	if (ret == 0)
		d->is_out = true;
	return ret;
}

int gpio_set_debounce(unsigned gpio, unsigned debounce)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	if (!chip || !chip->set_debounce)
		return -ENOTSUPP;
	return chip->set_debounce(chip, gpio - chip->base, debounce);
}

int gpio_get_value(unsigned gpio)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	// A number without a chip reads as 0, which a caller cannot tell from a low line.
	if (!chip || !chip->get)
		return 0;
	return chip->get(chip, gpio - chip->base) ? 1 : 0;
}

void gpio_set_value(unsigned gpio, int value)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	if (chip && chip->set)
		chip->set(chip, gpio - chip->base, value ? 1 : 0);
}

int gpio_get_value_cansleep(unsigned gpio) { return gpio_get_value(gpio); }
void gpio_set_value_cansleep(unsigned gpio, int value) { gpio_set_value(gpio, value); }

int gpio_cansleep(unsigned gpio)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	return chip ? chip->can_sleep : 0;
}

int gpio_to_irq(unsigned gpio)
{
	gpio_desc *d;
	struct gpio_chip *chip = requested_chip(gpio, &d);
	if (!chip)
		return -EINVAL;
	// -ENXIO means the chip has no interrupts to offer, -EINVAL above that no chip owns the
	// number.
	return chip->to_irq ? chip->to_irq(chip, gpio - chip->base) : -ENXIO;
}

// Creates nothing; it only tells whether the line is requested.
int gpio_export(unsigned gpio, bool direction_may_change)
{
	gpio_desc *d = desc_of(gpio);
	return d && d->requested ? 0 : -EINVAL;
}

void gpio_unexport(unsigned gpio) {}

int devm_gpio_request(struct device *dev, unsigned gpio, const char *label)
{
	// Allocated before the request, so nothing can fail once the line is held. After devres_add,
	// the line is freed when the device's resources are released.
	unsigned *dr = devres_alloc(devm_gpio_release, sizeof(unsigned), GFP_KERNEL);
	if (!dr)
		return -ENOMEM;
	int rc = gpio_request(gpio, label);
	if (rc) {
		devres_free(dr);
		return rc;
	}
	*dr = gpio;
	devres_add(dev, dr);
	return 0;
}

int devm_gpio_request_one(struct device *dev, unsigned gpio, unsigned long flags, const char *label)
{
	unsigned *dr = devres_alloc(devm_gpio_release, sizeof(unsigned), GFP_KERNEL);
	if (!dr)
		return -ENOMEM;
	int rc = gpio_request_one(gpio, flags, label);
	if (rc) {
		devres_free(dr);
		return rc;
	}
	*dr = gpio;
	devres_add(dev, dr);
	return 0;
}

void devm_gpio_free(struct device *dev, unsigned int gpio)
{
	// Finds the record by number and runs devm_gpio_release on it, which frees the line; it warns
	// when the device has no such record.
	WARN_ON(devres_release(dev, devm_gpio_release, devm_gpio_match, &gpio));
}

// ---- device tree ----

namespace {

int chip_node_match(struct gpio_chip *chip, void *data) { return chip->of_node == data; }

} // namespace

// The first cell is the offset within the chip, the second the flags: with 32 lines, cells 5 and 1
// return 5 and set flags to 1.
int of_gpio_simple_xlate(struct gpio_chip *gc, const struct of_phandle_args *gpiospec, u32 *flags)
{
	if (gc->of_gpio_n_cells < 2 || gpiospec->args_count < gc->of_gpio_n_cells)
		return -EINVAL;
	if (gpiospec->args[0] >= gc->ngpio)
		return -EINVAL;
	if (flags)
		*flags = gpiospec->args[1];
	return gpiospec->args[0];
}

int of_get_named_gpio_flags(struct device_node *np, const char *list_name, int index, enum of_gpio_flags *flags)
{
	struct of_phandle_args pargs;
	// Cleared first, so that the caller has a defined value on every error path.
	if (flags)
		*flags = (enum of_gpio_flags)0;
	int ret = of_parse_phandle_with_args(np, list_name, "#gpio-cells", index, &pargs);
	if (ret) {
		pr_debug("of_get_named_gpio_flags: can't parse gpios property of node '%s[%d]'\n",
			 np ? np->full_name : "?", index);
		return ret;
	}
	struct gpio_chip *gc = gpiochip_find(pargs.np, chip_node_match);
	if (!gc) {
		of_node_put(pargs.np);
		return -EPROBE_DEFER;
	}
	u32 f = 0;
	ret = gc->of_xlate(gc, &pargs, &f);
	// Drops the node reference that parsing took; the branch for a chip not yet registered does
	// the same.
	of_node_put(pargs.np);
	if (ret < 0)
		return ret;
	if (flags)
		*flags = (enum of_gpio_flags)(f & OF_GPIO_ACTIVE_LOW);
	// The translated offset becomes a global number: base 224 and offset 5 give 229.
	return gc->base + ret;
}

int of_gpio_named_count(struct device_node *np, const char *propname)
{
	return of_count_phandle_with_args(np, propname, "#gpio-cells");
}

// ---- the listing ----

namespace vboard {

std::string gpio_debug_listing()
{
	std::string out;
	char line[160];
	for (int i = 0; i < ARCH_NR_GPIOS; i++) {
		struct gpio_chip *c = descs[i].chip;
		// Prints each chip once, at its first number.
		if (!c || c->base != i)
			continue;
		snprintf(line, sizeof(line), "%sGPIOs %d-%d", out.empty() ? "" : "\n", c->base, c->base + c->ngpio - 1);
		out += line;
		if (c->dev) {
			snprintf(line, sizeof(line), ", %s/%s", c->dev->bus ? c->dev->bus->name : "no-bus", dev_name(c->dev));
			out += line;
		}
		if (c->label) {
			// Appended directly, so a long chip label is not cut to the size of line.
			out += ", ";
			out += c->label;
		}
		if (c->can_sleep)
			out += ", can sleep";
		out += ":\n";
		for (int k = 0; k < c->ngpio; k++) {
			const gpio_desc &d = descs[c->base + k];
			if (!d.requested)
				continue;
			// Asks the chip for the current level; a chip without get is shown as lo.
			int v = c->get ? (c->get(c, k) ? 1 : 0) : 0;
			// The label is padded or cut to 20 characters to keep the columns aligned, so "reset"
			// is followed by 15 spaces.
			snprintf(line, sizeof(line), " gpio-%-3d (%-20.20s) %s %s\n", c->base + k, d.label,
				 d.is_out ? "out" : "in ", v ? "hi" : "lo");
			out += line;
		}
	}
	return out;
}

} // namespace vboard
