// Power-off, halt and restart: the kernel's sequence and the board's end state.
#include <asm/system_misc.h>
#include <linux/delay.h>
#include <linux/device.h>
#include <linux/kernel.h>
#include <linux/reboot.h>

#include "boot.h"

#include <atomic>

// Takes the system down in two stages: the kernel_ functions set system_state and shut the devices
// down, then pass to the machine_ functions, which call the optional hooks and record the outcome
// in board. Control returns to the caller, who reads that state to learn how it ended.
void (*pm_power_off)(void);
void (*pm_power_off_prepare)(void);
void (*arm_pm_restart)(char str, const char *cmd);
void (*arm_pm_idle)(void);
char reboot_mode = 'h';

namespace {

std::atomic<vboard::board_state> board;

void kernel_shutdown_prepare(int state)
{
	system_state = state;
	device_shutdown();
}

} // namespace

namespace vboard {

board_state state() { return board.load(); }

void board_reset() { board.store(board_state::reset); }

void power_off() { kernel_power_off(); }

bool reboot(const char *cmd)
{
	kernel_restart((char *)cmd);
	// A failed restart returns as well, so only the board's state tells the outcome.
	return state() == board_state::reset;
}

namespace bootseq {

void set_state(board_state s) { board.store(s); }

} // namespace bootseq

} // namespace vboard

void soft_restart(unsigned long addr) { vboard::board_reset(); }

void machine_power_off(void)
{
	if (pm_power_off)
		pm_power_off();
	// Set with or without a hook, and after it, so the hook still sees the earlier state.
	vboard::bootseq::set_state(vboard::board_state::powered_off);
}

void machine_halt(void) { vboard::bootseq::set_state(vboard::board_state::halted); }

void machine_restart(char *cmd)
{
	// A hook that ends in soft_restart has stored reset by the time it returns, which skips the
	// wait below.
	if (arm_pm_restart)
		arm_pm_restart(reboot_mode, cmd);
	if (vboard::state() == vboard::board_state::reset)
		return;
	// A grace period for the reset to take effect.
	mdelay(1000);
	if (vboard::state() == vboard::board_state::reset)
		return;
	printk("Reboot failed -- System halted\n");
	vboard::bootseq::set_state(vboard::board_state::halted);
}

void kernel_restart(char *cmd)
{
	kernel_shutdown_prepare(SYSTEM_RESTART);
	if (!cmd)
		printk(KERN_EMERG "Restarting system.\n");
	else
		printk(KERN_EMERG "Restarting system with command '%s'.\n", cmd);
	machine_restart(cmd);
}

void kernel_halt(void)
{
	kernel_shutdown_prepare(SYSTEM_HALT);
	printk(KERN_EMERG "System halted.\n");
	machine_halt();
}

void kernel_power_off(void)
{
	kernel_shutdown_prepare(SYSTEM_POWER_OFF);
	if (pm_power_off_prepare)
		pm_power_off_prepare();
	printk(KERN_EMERG "Power down.\n");
	machine_power_off();
}
