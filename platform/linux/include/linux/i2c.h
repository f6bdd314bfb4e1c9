#pragma once
// The I2C core: adapters (bus masters) with their transfer algorithm, client devices on
// them and their drivers. Clients come from the children of an adapter's device-tree node
// when the adapter is added, or from i2c_new_device().
#include <linux/device.h>
#include <linux/mod_devicetable.h>
#include <linux/mutex.h>

struct i2c_adapter;
struct i2c_client;
struct device_node;

struct i2c_msg {
	__u16 addr;
	__u16 flags;
#define I2C_M_RD 0x0001
#define I2C_M_TEN 0x0010
#define I2C_M_RECV_LEN 0x0400
#define I2C_M_NO_RD_ACK 0x0800
#define I2C_M_IGNORE_NAK 0x1000
#define I2C_M_REV_DIR_ADDR 0x2000
#define I2C_M_NOSTART 0x4000
	__u16 len;
	__u8 *buf;
};

#define I2C_FUNC_I2C 0x00000001
#define I2C_FUNC_10BIT_ADDR 0x00000002
#define I2C_FUNC_SMBUS_BYTE_DATA 0x00180000
#define I2C_FUNC_SMBUS_WORD_DATA 0x00600000
#define I2C_FUNC_SMBUS_EMUL 0x0eff0008

struct i2c_algorithm {
	// The number of messages done, or a negative errno (-ENXIO / -EREMOTEIO: no ack).
	int (*master_xfer)(struct i2c_adapter *adap, struct i2c_msg *msgs, int num);
	u32 (*functionality)(struct i2c_adapter *adap);
};

struct i2c_adapter {
	struct module *owner;
	unsigned int class_; // the kernel's "class" (a C++ keyword)
	const struct i2c_algorithm *algo;
	void *algo_data;
	struct mutex bus_lock; // one transfer at a time
	int timeout;           // jiffies
	int retries;
	struct device dev;
	int nr;
	char name[48];
	struct list_head list; // the core's list of adapters
};
#define to_i2c_adapter(d) container_of(d, struct i2c_adapter, dev)

static inline __any_ptr i2c_get_adapdata(const struct i2c_adapter *adap) { return dev_get_drvdata(&adap->dev); }
static inline void i2c_set_adapdata(struct i2c_adapter *adap, void *data) { dev_set_drvdata(&adap->dev, data); }

struct i2c_client {
	unsigned short flags;
#define I2C_CLIENT_TEN 0x10
	unsigned short addr; // 7-bit address
	char name[I2C_NAME_SIZE];
	struct i2c_adapter *adapter;
	struct device dev;
	int irq;
};
#define to_i2c_client(d) container_of(d, struct i2c_client, dev)

static inline __any_ptr i2c_get_clientdata(const struct i2c_client *c) { return dev_get_drvdata(&c->dev); }
static inline void i2c_set_clientdata(struct i2c_client *c, void *data) { dev_set_drvdata(&c->dev, data); }

struct i2c_board_info {
	char type[I2C_NAME_SIZE];
	unsigned short flags;
	unsigned short addr;
	void *platform_data;
	struct device_node *of_node;
	int irq;
};
#define I2C_BOARD_INFO(dev_type, dev_addr) .type = dev_type, .addr = (dev_addr)

struct i2c_driver {
	unsigned int class_; // the kernel's "class" (a C++ keyword)
	int (*probe)(struct i2c_client *client, const struct i2c_device_id *id);
	int (*remove)(struct i2c_client *client);
	void (*shutdown)(struct i2c_client *client);
	struct device_driver driver;
	const struct i2c_device_id *id_table;
};
#define to_i2c_driver(d) container_of(d, struct i2c_driver, driver)

extern struct bus_type i2c_bus_type;

int i2c_register_driver(struct module *owner, struct i2c_driver *driver);
void i2c_del_driver(struct i2c_driver *driver);
#define i2c_add_driver(driver) i2c_register_driver(THIS_MODULE, driver)
// Defines <driver>_init (a device initcall) and <driver>_exit.
#define module_i2c_driver(__i2c_driver) module_driver(__i2c_driver, i2c_add_driver, i2c_del_driver)

// Adds the adapter (nr: the adapter's number; i2c_add_adapter takes the "i2c" alias of its
// node, else the next free one) and creates the clients of its node's children.
int i2c_add_adapter(struct i2c_adapter *adap);
int i2c_add_numbered_adapter(struct i2c_adapter *adap);
void i2c_del_adapter(struct i2c_adapter *adap);
struct i2c_adapter *i2c_get_adapter(int nr);
void i2c_put_adapter(struct i2c_adapter *adap);

struct i2c_client *i2c_new_device(struct i2c_adapter *adap, const struct i2c_board_info *info);
void i2c_unregister_device(struct i2c_client *client);
struct i2c_client *of_find_i2c_device_by_node(struct device_node *node);
struct i2c_adapter *of_find_i2c_adapter_by_node(struct device_node *node);

// Transfers: the number of messages (or bytes) done, or a negative errno.
int i2c_transfer(struct i2c_adapter *adap, struct i2c_msg *msgs, int num);
int __i2c_transfer(struct i2c_adapter *adap, struct i2c_msg *msgs, int num);
int i2c_master_send(const struct i2c_client *client, const char *buf, int count);
int i2c_master_recv(const struct i2c_client *client, char *buf, int count);
// SMBus byte/word data over plain I2C messages: the value, or a negative errno.
s32 i2c_smbus_read_byte_data(const struct i2c_client *client, u8 command);
s32 i2c_smbus_write_byte_data(const struct i2c_client *client, u8 command, u8 value);
s32 i2c_smbus_read_word_data(const struct i2c_client *client, u8 command);
s32 i2c_smbus_write_word_data(const struct i2c_client *client, u8 command, u16 value);

static inline u32 i2c_get_functionality(struct i2c_adapter *adap)
{
	return adap->algo->functionality ? adap->algo->functionality(adap) : 0;
}
static inline int i2c_check_functionality(struct i2c_adapter *adap, u32 func)
{
	return (func & i2c_get_functionality(adap)) == func;
}
