#pragma once
// Operating performance points: per device, a table of (frequency, voltage) pairs that can
// be made unavailable one by one.
#include <linux/err.h>
#include <linux/types.h>

struct device;
struct opp;

int opp_add(struct device *dev, unsigned long freq, unsigned long u_volt);
// 0; -ENODEV when the device has no table or no point at freq.
int opp_enable(struct device *dev, unsigned long freq);
int opp_disable(struct device *dev, unsigned long freq);
// The table from the device's node "operating-points" (kHz, uV pairs): 0, -ENODEV without
// the property, -EINVAL when it is not made of pairs.
int of_init_opp_table(struct device *dev);

// The point at exactly freq with the given availability, or ERR_PTR(-ERANGE) (-ENODEV
// without a table).
struct opp *opp_find_freq_exact(struct device *dev, unsigned long freq, bool available);
// The available point at or above (ceil) / at or below (floor) *freq; *freq becomes its
// frequency.
struct opp *opp_find_freq_ceil(struct device *dev, unsigned long *freq);
struct opp *opp_find_freq_floor(struct device *dev, unsigned long *freq);
unsigned long opp_get_voltage(struct opp *opp);
unsigned long opp_get_freq(struct opp *opp);
// Available points, or -ENODEV without a table.
int opp_get_opp_count(struct device *dev);
