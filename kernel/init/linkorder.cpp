// How the image starts: its machine descriptions, then every initcall per level in link
// order, then the boot options and module parameters the command line may set. Nothing else
// registers anything; a record not listed here does not run.
//
// Each entry names a record a source file defines: DT_MACHINE_START(NAME, ...) makes
// __mach_desc_NAME, core_initcall(fn) and friends make __initcall_fn (module_init and
// module_platform_driver(drv) make device initcalls, the latter __initcall_drv_init),
// __setup(str, fn) and early_param(str, fn) make __setup_fn, module_param(name, ...) in
// module mod makes __param_mod_name. An initcall listed at a level other than its own
// stops the boot.
#include <linux/mod_devicetable.h>
#include <vboard/boot.h>

#define MACHINES(X) \
	X(VAV6U)

// (level, function): within a level the entries run in the order written.
#define INITCALLS(X)                            \
	X(POSTCORE, imx_mmdc_init)              \
	X(POSTCORE, gpio_dod_init)              \
	X(POSTCORE, anatop_regulator_init)      \
	X(ARCH, customize_machine)              \
	X(ARCH, vav6u_pinctrl_init)             \
	X(ARCH, imx6dl_pinctrl_init)            \
	X(DEVICE, pu_dummy_driver_init)         \
	X(DEVICE, imx_gpc_platdrv_init)         \
	X(DEVICE, weim_driver_init)             \
	X(DEVICE, pfuze_driver_init)            \
	X(LATE, init_machine_late)              \
	X(LATE, clk_debug_init)                 \
	X(LATE, deferred_probe_initcall)

// Clock providers that of_clk_init sets up from the tree (CLK_OF_DECLARE(name, ...) makes
// __clk_of_table_name).
#define CLK_PROVIDERS(X) \
	X(vav6u)

// Functions of __setup and early_param.
#define SETUP_PARAMS(X)

// (module, parameter)
#define MODULE_PARAMS(X) \
	X(printk, time)

#define X(name) extern const struct machine_desc __mach_desc_##name;
MACHINES(X)
#undef X
#define X(level, fn) extern const struct initcall_record __initcall_##fn;
INITCALLS(X)
#undef X
#define X(name) extern const struct of_device_id __clk_of_table_##name;
CLK_PROVIDERS(X)
#undef X
#define X(fn) extern const struct obs_kernel_param __setup_##fn;
SETUP_PARAMS(X)
#undef X
#define X(mod, name) extern const struct kernel_param __param_##mod##_##name;
MODULE_PARAMS(X)
#undef X

extern const struct of_device_id *const __clk_of_table[];
const struct of_device_id *const __clk_of_table[] = {
#define X(name) &__clk_of_table_##name,
	CLK_PROVIDERS(X)
#undef X
	nullptr,
};

namespace {

// Each table ends in a null entry (a table may have no other).
const struct machine_desc *const machines[] = {
#define X(name) &__mach_desc_##name,
	MACHINES(X)
#undef X
	nullptr,
};

const vboard::initcall_entry initcalls[] = {
#define X(level, fn) { INITCALL_##level, &__initcall_##fn },
	INITCALLS(X)
#undef X
	{ INITCALL_NR_LEVELS, nullptr },
};

const struct obs_kernel_param *const setup_params[] = {
#define X(fn) &__setup_##fn,
	SETUP_PARAMS(X)
#undef X
	nullptr,
};

const struct kernel_param *const module_params[] = {
#define X(mod, name) &__param_##mod##_##name,
	MODULE_PARAMS(X)
#undef X
	nullptr,
};

template <class T, size_t N> std::span<const T> without_end(const T (&a)[N]) { return { a, N - 1 }; }

const vboard::link_order image = {
	without_end(machines),
	without_end(initcalls),
	without_end(setup_params),
	without_end(module_params),
};

} // namespace

const vboard::link_order &vboard::image_link_order() { return image; }
