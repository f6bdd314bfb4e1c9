// The test adapter: each message goes to the chip model at its address.
#include <linux/i2c.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <hw/i2c.h>
#include <vboard/i2c.h>

namespace {

// Puts an I2C adapter in front of a modelled bus, so that transfers reach chip models. The adapter
// is embedded in this struct, and the callbacks get from it back to the whole with container_of.
// The bus is only borrowed and must outlive the adapter.
struct test_adapter {
	struct i2c_adapter adap;
	vboard::hw::i2c_bus *bus;
};

int test_xfer(struct i2c_adapter *adap, struct i2c_msg *msgs, int num)
{
	auto *t = container_of(adap, struct test_adapter, adap);
	for (int i = 0; i < num; i++) {
		bool ack = (msgs[i].flags & I2C_M_RD) ? t->bus->read(msgs[i].addr, msgs[i].buf, msgs[i].len)
						      : t->bus->write(msgs[i].addr, msgs[i].buf, msgs[i].len);
		// A missing acknowledge ends the transfer; messages before it have already reached their
		// chips.
		if (!ack)
			return -ENXIO;
	}
	return num;
}

u32 test_func(struct i2c_adapter *adap) { return I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL; }

const struct i2c_algorithm test_algo = { test_xfer, test_func };

void test_release(struct device *dev)
{
	kfree(container_of(to_i2c_adapter(dev), struct test_adapter, adap));
}

} // namespace

namespace vboard {

struct i2c_adapter *add_test_i2c_adapter(hw::i2c_bus &bus, struct device_node *np, int nr)
{
	struct test_adapter *t = kzalloc(sizeof(*t), GFP_KERNEL);
	if (!t)
		return nullptr;
	t->bus = &bus;
	t->adap.algo = &test_algo;
	t->adap.nr = nr;
	t->adap.dev.of_node = np;
	// Set before registration, so the core does not install its empty default and the allocation
	// is freed with the last reference.
	t->adap.dev.release = test_release;
	strlcpy(t->adap.name, "test adapter", sizeof(t->adap.name));
	// With -1 the core takes the node's alias or the lowest free number.
	int ret = nr == -1 ? i2c_add_adapter(&t->adap) : i2c_add_numbered_adapter(&t->adap);
	if (ret) {
		kfree(t);
		return nullptr;
	}
	return &t->adap;
}

void remove_test_i2c_adapter(struct i2c_adapter *adap)
{
	i2c_del_adapter(adap);
}

} // namespace vboard
