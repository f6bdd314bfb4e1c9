#pragma once
// Booting the virtual board, for the board program and board-level tests.
#include <linux/init.h>
#include <linux/moduleparam.h>
#include <asm/mach/arch.h>

#include <optional>
#include <span>
#include <string>

// Start-up steps of the boot itself; every link-order table lists them: the machine's
// init_machine (arch level), its init_late and the last retry of deferred probes (late level).
extern const struct initcall_record __initcall_customize_machine;
extern const struct initcall_record __initcall_init_machine_late;
extern const struct initcall_record __initcall_deferred_probe_initcall;

namespace vboard {

struct initcall_entry {
	enum initcall_level level; // the level the table lists it at (checked against the record's)
	const struct initcall_record *rec;
};

// What the image consists of, in link order: its machine descriptions, its initcalls, and
// the boot options (__setup, early_param) and module parameters the command line may set.
struct link_order {
	std::span<const struct machine_desc *const> machines;
	std::span<const initcall_entry> initcalls;
	std::span<const struct obs_kernel_param *const> setup;
	std::span<const struct kernel_param *const> params;
};

// The kernel image's table (kernel/init/linkorder.cpp).
const link_order &image_link_order();

struct boot_options {
	// Board whose DTB to boot when no tree is loaded yet and dtb_path is empty.
	std::string board = "tessa410";
	std::string dtb_path;
	// What the boot loader writes into /chosen "bootargs" (only when the boot loads the tree).
	std::optional<std::string> bootargs;
};

// Boots: loads the tree unless one is loaded already, chooses the machine, parses the command
// line, runs the machine's early hooks and every initcall level. 0 when the system runs;
// -EINVAL when the tree cannot be loaded, -ENODEV when no machine description fits the tree
// (both logged). One boot per process.
int boot(const link_order &order, const boot_options &opt = {});

enum class board_state { off, booting, running, halted, powered_off, reset };
board_state state();

// Powers the running system off / restarts it as the kernel does (devices shut down, the
// machine's hooks called). reboot returns true when the board was reset; false when the
// restart failed and the system only halted.
void power_off();
bool reboot(const char *cmd = nullptr);

// The chip was reset (a watchdog model asserting reset, a soft restart).
void board_reset();

} // namespace vboard
