#pragma once
// GPIO lines by number (chip base + offset): chips register with gpiochip_add, users
// request a line, set its direction and read or drive it.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/errno.h>

struct device;
struct device_node;
struct module;
struct seq_file;
struct of_phandle_args;

#define ARCH_NR_GPIOS 512

struct gpio_chip {
	const char *label;
	struct device *dev;
	struct module *owner;

	int (*request)(struct gpio_chip *chip, unsigned offset);
	void (*free)(struct gpio_chip *chip, unsigned offset);
	int (*get_direction)(struct gpio_chip *chip, unsigned offset); // 1 input, 0 output
	int (*direction_input)(struct gpio_chip *chip, unsigned offset);
	int (*get)(struct gpio_chip *chip, unsigned offset);
	int (*direction_output)(struct gpio_chip *chip, unsigned offset, int value);
	int (*set_debounce)(struct gpio_chip *chip, unsigned offset, unsigned debounce);
	void (*set)(struct gpio_chip *chip, unsigned offset, int value);
	int (*to_irq)(struct gpio_chip *chip, unsigned offset);
	void (*dbg_show)(struct seq_file *s, struct gpio_chip *chip);

	int base; // first GPIO number; negative: the core picks one
	u16 ngpio;
	const char *const *names;
	unsigned can_sleep : 1;
	unsigned exported : 1;

	struct device_node *of_node;
	int of_gpio_n_cells;
	int (*of_xlate)(struct gpio_chip *gc, const struct of_phandle_args *gpiospec, u32 *flags);
};

// 0, -EBUSY when the numbers overlap a registered chip, -EINVAL for a bad range.
int gpiochip_add(struct gpio_chip *chip);
// -EBUSY while a line of the chip is requested.
int gpiochip_remove(struct gpio_chip *chip);
struct gpio_chip *gpiochip_find(void *data, int (*match)(struct gpio_chip *chip, void *data));
// The label a requested line was requested with, or NULL.
const char *gpiochip_is_requested(struct gpio_chip *chip, unsigned offset);

#define GPIOF_DIR_OUT (0 << 0)
#define GPIOF_DIR_IN (1 << 0)
#define GPIOF_INIT_LOW (0 << 1)
#define GPIOF_INIT_HIGH (1 << 1)
#define GPIOF_IN (GPIOF_DIR_IN)
#define GPIOF_OUT_INIT_LOW (GPIOF_DIR_OUT | GPIOF_INIT_LOW)
#define GPIOF_OUT_INIT_HIGH (GPIOF_DIR_OUT | GPIOF_INIT_HIGH)
#define GPIOF_OPEN_DRAIN (1 << 2)
#define GPIOF_OPEN_SOURCE (1 << 3)
#define GPIOF_EXPORT (1 << 4)

struct gpio {
	unsigned gpio;
	unsigned long flags;
	const char *label;
};

static inline bool gpio_is_valid(int number) { return number >= 0 && number < ARCH_NR_GPIOS; }

// 0; -EINVAL for a number no chip serves (-EPROBE_DEFER when the number is valid but its
// chip is not registered yet); -EBUSY when requested already.
int gpio_request(unsigned gpio, const char *label);
void gpio_free(unsigned gpio);
int gpio_request_one(unsigned gpio, unsigned long flags, const char *label);
int gpio_request_array(const struct gpio *array, size_t num);
void gpio_free_array(const struct gpio *array, size_t num);
int devm_gpio_request(struct device *dev, unsigned gpio, const char *label);
int devm_gpio_request_one(struct device *dev, unsigned gpio, unsigned long flags, const char *label);
void devm_gpio_free(struct device *dev, unsigned int gpio);

int gpio_direction_input(unsigned gpio);
int gpio_direction_output(unsigned gpio, int value);
int gpio_set_debounce(unsigned gpio, unsigned debounce);
int gpio_get_value(unsigned gpio);
void gpio_set_value(unsigned gpio, int value);
int gpio_get_value_cansleep(unsigned gpio);
void gpio_set_value_cansleep(unsigned gpio, int value);
int gpio_cansleep(unsigned gpio);
// The interrupt number of the line, or a negative errno (-ENXIO: the chip has none).
int gpio_to_irq(unsigned gpio);
int gpio_export(unsigned gpio, bool direction_may_change);
void gpio_unexport(unsigned gpio);
