// The I2C core: the "i2c" bus of clients and drivers, adapters and transfers.
//
// Clients are named "<adapter nr>-<address, 4 hex digits>" as on the board; a client made
// from a device-tree child takes the compatible without its vendor prefix as its name, so
// drivers match it by id table as well as by compatible.
#include <linux/i2c.h>
#include <linux/of.h>
#include <linux/of_device.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>

#include <mutex>
#include <set>

namespace {

// Implements the I2C bus on top of the driver model: adapters are devices without a bus, clients
// are their children on i2c_bus_type, and the bus callbacks turn generic device calls into
// i2c_driver calls. Adding an adapter reserves its number, registers and lists it, then creates
// clients from its device-tree children; deleting it starts with the clients. The adapter list and
// the set of taken numbers share core_lock, which is not held while devices are registered or
// unregistered. Transfers run from the SMBus and master helpers through i2c_transfer, which
// serialises them per adapter, to the algorithm's master_xfer.
int i2c_device_match(struct device *dev, struct device_driver *drv);
int i2c_device_probe(struct device *dev);
int i2c_device_remove(struct device *dev);
void i2c_device_shutdown(struct device *dev);

// Built on first use, so it does not depend on the order of static initialisation.
std::mutex &core_lock()
{
	static std::mutex m;
	return m;
}

LIST_HEAD(adapters);

} // namespace

struct bus_type i2c_bus_type = {
	.name = "i2c",
	.match = i2c_device_match,
	.probe = i2c_device_probe,
	.remove = i2c_device_remove,
	.shutdown = i2c_device_shutdown,
};

namespace {

// Guards the to_i2c_client conversion, which is valid only for a device embedded in a client.
bool is_client(struct device *dev) { return dev->bus == &i2c_bus_type; }

const struct i2c_device_id *match_id(const struct i2c_device_id *id, const struct i2c_client *client)
{
	// The table ends at the entry with an empty name; a NULL table simply matches nothing.
	for (; id && id->name[0]; id++)
		if (strcmp(client->name, id->name) == 0)
			return id;
	return NULL;
}

int i2c_device_match(struct device *dev, struct device_driver *drv)
{
	if (!is_client(dev))
		return 0;
	if (of_driver_match_device(dev, drv))
		return 1;
	return match_id(to_i2c_driver(drv)->id_table, to_i2c_client(dev)) != NULL;
}

// The id entry is looked up again here and is NULL when the driver matched by compatible alone, so
// a probe must not assume it has one.
int i2c_device_probe(struct device *dev)
{
	struct i2c_client *client = to_i2c_client(dev);
	struct i2c_driver *driver = to_i2c_driver(dev->driver);
	if (!driver->probe)
		return -ENODEV;
	return driver->probe(client, match_id(driver->id_table, client));
}

int i2c_device_remove(struct device *dev)
{
	struct i2c_driver *driver = to_i2c_driver(dev->driver);
	return driver->remove ? driver->remove(to_i2c_client(dev)) : 0;
}

void i2c_device_shutdown(struct device *dev)
{
	// A device may be shut down without ever having been bound to a driver.
	if (!dev->driver)
		return;
	struct i2c_driver *driver = to_i2c_driver(dev->driver);
	if (driver->shutdown)
		driver->shutdown(to_i2c_client(dev));
}

// Runs when the last reference is dropped. It gives back the node reference taken in
// i2c_new_device and frees the client, so nobody else may free a registered client.
void client_release(struct device *dev)
{
	struct i2c_client *client = to_i2c_client(dev);
	of_node_put(dev->of_node);
	kfree(client);
}

// Default for adapters that bring no release of their own: their memory stays with whoever added
// them.
void adapter_release(struct device *dev) {}

// Adapter numbers in use, guarded by core_lock. A number is entered before its adapter is
// registered.
std::set<int> &used_nrs()
{
	static std::set<int> s;
	return s;
}

// Clients of the adapter's device-tree children ("reg" = 7-bit address).
void of_register_clients(struct i2c_adapter *adap)
{
	struct device_node *np = adap->dev.of_node, *child;
	if (!np)
		return;
	for_each_available_child_of_node(np, child) {
		struct i2c_board_info info = {};
		const char *compat;
		u32 addr;
		// A child with a bad property is logged and skipped, so its siblings still get their
		// clients.
		if (of_property_read_string(child, "compatible", &compat)) {
			dev_err(&adap->dev, "of_i2c: modalias failure on %s\n", child->full_name);
			continue;
		}
		// "vendor,chip" yields the name "chip"; a string without a comma is used whole.
		const char *comma = strchr(compat, ',');
		strlcpy(info.type, comma ? comma + 1 : compat, sizeof(info.type));
		// The flags in info stay zero, so an address from 0x80 to 0x3ff passes here but is refused
		// by the 7-bit check in i2c_new_device.
		if (of_property_read_u32(child, "reg", &addr) || addr > 0x3ff) {
			dev_err(&adap->dev, "of_i2c: invalid reg on %s\n", child->full_name);
			continue;
		}
		info.addr = (unsigned short)addr;
		info.of_node = child;
		if (!i2c_new_device(adap, &info))
			dev_err(&adap->dev, "of_i2c: Failure registering %s\n", child->full_name);
	}
}

// Expects adap->nr to be reserved in used_nrs already, as both callers do.
int add_adapter(struct i2c_adapter *adap)
{
	if (!adap->algo || !adap->algo->master_xfer) {
		pr_err("i2c-core: adapter '%s': no algo supplied!\n", adap->name);
		return -EINVAL;
	}
	mutex_init(&adap->bus_lock);
	if (!adap->timeout)
		adap->timeout = 100; // one second
	dev_set_name(&adap->dev, "i2c-%d", adap->nr);
	// Without a bus the adapter is not matched against I2C drivers, and is_client can tell it from
	// a client.
	adap->dev.bus = NULL;
	if (!adap->dev.release)
		adap->dev.release = adapter_release;
	int ret = device_register(&adap->dev);
	if (ret) {
		pr_err("i2c-core: Failed to register i2c client %s at 0x%x (%d)\n", adap->name, adap->nr, ret);
		std::lock_guard<std::mutex> g(core_lock());
		used_nrs().erase(adap->nr);
		return ret;
	}
	{
		std::lock_guard<std::mutex> g(core_lock());
		list_add_tail(&adap->list, &adapters);
	}
	dev_dbg(&adap->dev, "adapter [%s] registered\n", adap->name);
	// Comes last and outside core_lock: registering a client may probe its driver at once, and
	// that probe may transfer on this adapter or look it up.
	of_register_clients(adap);
	return 0;
}

// Returning 0 keeps device_for_each_child going; children that are not clients are left alone.
int unregister_child(struct device *dev, void *data)
{
	if (is_client(dev))
		i2c_unregister_device(to_i2c_client(dev));
	return 0;
}

} // namespace

int i2c_register_driver(struct module *owner, struct i2c_driver *driver)
{
	driver->driver.owner = owner;
	// The bus must be set before driver_register, which may probe waiting clients straight away.
	driver->driver.bus = &i2c_bus_type;
	int ret = driver_register(&driver->driver);
	if (ret)
		return ret;
	pr_debug("i2c-core: driver [%s] registered\n", driver->driver.name);
	return 0;
}

void i2c_del_driver(struct i2c_driver *driver)
{
	driver_unregister(&driver->driver);
}

int i2c_add_adapter(struct i2c_adapter *adap)
{
	int nr = adap->dev.of_node ? of_alias_get_id(adap->dev.of_node, "i2c") : -1;
	{
		std::lock_guard<std::mutex> g(core_lock());
		// Without an alias, or when the alias number is taken, the lowest free number is used:
		// with 0 and 1 in use the adapter becomes 2. Search and insertion share one lock hold, so
		// two adapters cannot pick the same number.
		if (nr < 0 || used_nrs().count(nr)) {
			nr = 0;
			while (used_nrs().count(nr))
				nr++;
		}
		used_nrs().insert(nr);
	}
	adap->nr = nr;
	return add_adapter(adap);
}

int i2c_add_numbered_adapter(struct i2c_adapter *adap)
{
	// -1 asks for a number to be chosen; a fixed number that is negative or taken gives -EBUSY
	// instead of a substitute.
	if (adap->nr == -1)
		return i2c_add_adapter(adap);
	{
		std::lock_guard<std::mutex> g(core_lock());
		if (adap->nr < 0 || used_nrs().count(adap->nr))
			return -EBUSY;
		used_nrs().insert(adap->nr);
	}
	return add_adapter(adap);
}

void i2c_del_adapter(struct i2c_adapter *adap)
{
	// Clients go first, while the adapter still works, so that a driver's remove can still talk to
	// its chip. The final unregister may free the adapter through its release, so nothing may
	// touch adap after it.
	device_for_each_child(&adap->dev, NULL, unregister_child);
	{
		std::lock_guard<std::mutex> g(core_lock());
		list_del(&adap->list);
		used_nrs().erase(adap->nr);
	}
	device_unregister(&adap->dev);
}

struct i2c_adapter *i2c_get_adapter(int nr)
{
	std::lock_guard<std::mutex> g(core_lock());
	struct i2c_adapter *a;
	list_for_each_entry(a, &adapters, list) {
		if (a->nr == nr) {
			// The reference is taken under the lock, before the adapter can leave the list. The
			// caller returns it with i2c_put_adapter.
			get_device(&a->dev);
			return a;
		}
	}
	return NULL;
}

void i2c_put_adapter(struct i2c_adapter *adap)
{
	if (adap)
		put_device(&adap->dev);
}

struct i2c_client *i2c_new_device(struct i2c_adapter *adap, const struct i2c_board_info *info)
{
	struct i2c_client *client = kzalloc(sizeof(*client), GFP_KERNEL);
	if (!client)
		return NULL;
	client->adapter = adap;
	client->flags = info->flags;
	client->addr = info->addr;
	client->irq = info->irq;
	strlcpy(client->name, info->type, sizeof(client->name));
	// The device is not registered yet, so a plain kfree is enough here.
	if (!(client->flags & I2C_CLIENT_TEN) && client->addr > 0x7f) {
		dev_err(&adap->dev, "Invalid 7-bit I2C address 0x%02hx\n", client->addr);
		kfree(client);
		return NULL;
	}
	client->dev.parent = &adap->dev;
	client->dev.platform_data = info->platform_data;
	client->dev.bus = &i2c_bus_type;
	client->dev.of_node = of_node_get(info->of_node);
	client->dev.release = client_release;
	// Adapter 1 with address 0x50 gives "1-0050".
	dev_set_name(&client->dev, "%d-%04x", adap->nr, client->addr);
	// A driver may be probed inside this call, so the client must be completely filled in by now.
	int ret = device_register(&client->dev);
	if (ret) {
		dev_err(&adap->dev, "Failed to register i2c client %s at 0x%02x (%d)\n", client->name,
			client->addr, ret);
		// After device_register, even a failed one, the client is released by dropping its
		// reference, which ends in client_release.
		put_device(&client->dev);
		return NULL;
	}
	dev_dbg(&adap->dev, "client [%s] registered with bus id %s\n", client->name, dev_name(&client->dev));
	return client;
}

void i2c_unregister_device(struct i2c_client *client)
{
	if (client)
		device_unregister(&client->dev);
}

namespace {

// Compares node pointers, not names or paths.
int node_match(struct device *dev, void *data) { return dev->of_node == data; }

} // namespace

struct i2c_client *of_find_i2c_device_by_node(struct device_node *node)
{
	struct device *dev = bus_find_device(&i2c_bus_type, NULL, node, node_match);
	return dev ? to_i2c_client(dev) : NULL;
}

struct i2c_adapter *of_find_i2c_adapter_by_node(struct device_node *node)
{
	std::lock_guard<std::mutex> g(core_lock());
	struct i2c_adapter *a;
	list_for_each_entry(a, &adapters, list) {
		if (a->dev.of_node == node) {
			// Carries a reference, as in i2c_get_adapter.
			get_device(&a->dev);
			return a;
		}
	}
	return NULL;
}

// Takes no lock itself: the caller must hold bus_lock. Only -EAGAIN is retried, so with retries at
// 2 master_xfer is called at most three times.
int __i2c_transfer(struct i2c_adapter *adap, struct i2c_msg *msgs, int num)
{
	int ret = -EAGAIN;
	for (int tries = 0; tries <= adap->retries; tries++) {
		ret = adap->algo->master_xfer(adap, msgs, num);
		if (ret != -EAGAIN)
			break;
	}
	return ret;
}

int i2c_transfer(struct i2c_adapter *adap, struct i2c_msg *msgs, int num)
{
	if (!adap || !adap->algo || !adap->algo->master_xfer)
		return -EOPNOTSUPP;
	if (num <= 0 || !msgs)
		return -EINVAL;
	// Held across the retries too, so another caller's messages cannot slip in between.
	// master_xfer must not call i2c_transfer on the same adapter, since the mutex is not
	// recursive.
	mutex_lock(&adap->bus_lock);
	int ret = __i2c_transfer(adap, msgs, num);
	mutex_unlock(&adap->bus_lock);
	return ret;
}

int i2c_master_send(const struct i2c_client *client, const char *buf, int count)
{
	struct i2c_msg msg = { client->addr, (u16)(client->flags & I2C_M_TEN), (u16)count, (u8 *)buf };
	int ret = i2c_transfer(client->adapter, &msg, 1);
	// A transfer reports messages, not bytes: 1 means the single message went through and becomes
	// count.
	return ret == 1 ? count : ret;
}

int i2c_master_recv(const struct i2c_client *client, char *buf, int count)
{
	struct i2c_msg msg = { client->addr, (u16)((client->flags & I2C_M_TEN) | I2C_M_RD), (u16)count, (u8 *)buf };
	int ret = i2c_transfer(client->adapter, &msg, 1);
	return ret == 1 ? count : ret;
}

namespace {

s32 smbus_read(const struct i2c_client *client, u8 command, int len)
{
	u8 buf[2] = {};
	// Both messages go in one transfer, so no other user of the adapter can come between setting
	// the command and reading its data.
	struct i2c_msg msgs[2] = {
		{ client->addr, 0, 1, &command },
		{ client->addr, I2C_M_RD, (u16)len, buf },
	};
	int ret = i2c_transfer(client->adapter, msgs, 2);
	if (ret < 0)
		return ret;
	if (ret != 2)
		return -EIO;
	// Bytes 0x34, 0x12 give 0x1234. Data is never negative, so callers can tell it from an error.
	return len == 1 ? buf[0] : (buf[0] | (buf[1] << 8)); // SMBus words are little-endian
}

} // namespace

s32 i2c_smbus_read_byte_data(const struct i2c_client *client, u8 command)
{
	return smbus_read(client, command, 1);
}

s32 i2c_smbus_read_word_data(const struct i2c_client *client, u8 command)
{
	return smbus_read(client, command, 2);
}

s32 i2c_smbus_write_byte_data(const struct i2c_client *client, u8 command, u8 value)
{
	char buf[2] = { (char)command, (char)value };
	int ret = i2c_master_send(client, buf, 2);
	// Success is 0 rather than a byte count; a result that is neither complete nor an error
	// becomes -EIO.
	return ret == 2 ? 0 : (ret < 0 ? ret : -EIO);
}

s32 i2c_smbus_write_word_data(const struct i2c_client *client, u8 command, u16 value)
{
	// Low byte first, matching smbus_read: 0x1234 is sent as the command, 0x34, 0x12.
	char buf[3] = { (char)command, (char)(value & 0xff), (char)(value >> 8) };
	int ret = i2c_master_send(client, buf, 3);
	return ret == 3 ? 0 : (ret < 0 ? ret : -EIO);
}
