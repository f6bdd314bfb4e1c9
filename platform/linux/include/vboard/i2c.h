#pragma once
// The I2C core's test adapter: an adapter whose transfers reach the chip models on a
// hw::i2c_bus, for tests and boards without an adapter driver of their own.
struct i2c_adapter;
struct device_node;

namespace vboard {
namespace hw {
class i2c_bus;
}

// Adds an adapter (number nr, or the node's "i2c" alias / next free one when nr is -1) over
// bus; the clients of np's children are created and bound as on the board. nullptr when the
// core refuses it (logged).
struct i2c_adapter *add_test_i2c_adapter(hw::i2c_bus &bus, struct device_node *np = nullptr, int nr = -1);
void remove_test_i2c_adapter(struct i2c_adapter *adap);

} // namespace vboard
