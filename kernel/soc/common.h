#pragma once
// What the SoC start-up code of the i.MX6 offers its neighbours: the SoC type and revision,
// the system timer start and the low-power mode register set-up. Defined with the SoC
// identification and timer code and with the low-power code; the clock tree calls them.
#include <linux/compiler.h>
#include <linux/types.h>

#define MXC_CPU_IMX6SL 0x60
#define MXC_CPU_IMX6DL 0x61
#define MXC_CPU_IMX6Q 0x63

#define IMX_CHIP_REVISION_1_0 0x10

extern int __dod_cpu_type;
void dod_set_cpu_type(int type);
void imx_set_soc_revision(int rev);
int imx_get_soc_revision(void);

static inline bool cpu_is_imx6dl(void) { return __dod_cpu_type == MXC_CPU_IMX6DL; }
static inline bool cpu_is_imx6q(void) { return __dod_cpu_type == MXC_CPU_IMX6Q; }

/* Starts the GPT system timer on its mapped registers and interrupt. */
void dod_timer_init(void __iomem *base, int irq);

enum dod_cpu_pwr_mode {
	WAIT_CLOCKED,
	WAIT_UNCLOCKED,
	WAIT_UNCLOCKED_POWER_OFF,
	STOP_POWER_ON,
	STOP_POWER_OFF,
};

void imx6_pm_set_ccm_base(void __iomem *base);
int imx6_set_lpm(enum dod_cpu_pwr_mode mode);

/* SoC identification, restart (cpu.cpp, system.cpp). */
struct device;
void imx_init_revision_from_anatop(void);
void imx_print_silicon_rev(const char *cpu, int srev);
struct device *imx_soc_device_init(void);
void imx_set_aips(void __iomem *aips_base);
void dod_arch_reset_init_dt(void);
void dod_arch_reset_init(void __iomem *base);
void dod_restart(char mode, const char *cmd);

/* SRC reset controller, secondary CPUs and hot-unplug (src.cpp, platsmp.cpp, hotplug.cpp,
 * headsmp.cpp). */
struct smp_operations;
extern struct smp_operations imx_smp_ops;
void imx_src_init(void);
void imx_enable_cpu(int cpu, bool enable);
void imx_set_cpu_jump(int cpu, void *jump_addr);
u32 imx_get_cpu_arg(int cpu);
void imx_set_cpu_arg(int cpu, u32 arg);
void imx_scu_map_io(void);
void imx_smp_prepare(void);
void imx_scu_standby_enable(void);
int imx_cpu_kill(unsigned int cpu);
void imx_cpu_die(unsigned int cpu);
void v7_secondary_startup(void);
void v7_cpu_resume(void);

/* Machine start-up helpers (mach-vav6u.cpp). */
void imx_init_l2cache(void);
void imx6_enet_mac_init(const char *compatible);
int dod_set_irq_fiq(unsigned int irq, unsigned int type);

/* GPC and ANATOP start-up (gpc.cpp, anatop.cpp). */
void imx_gpc_init(void);
void imx_anatop_init(void);
/* Static power-management mappings, suspend and CPU idle. Until their own code is in the
 * image, standins.cpp gives each the least body that lets the start-up run (weak
 * definitions that the real ones replace). */
void imx6_pm_map_io(void);
void imx6_pm_init(void);
int vav6u_cpuidle_init(void);
/* Whether the GPT runs (the clock tree starts it). */
bool dod_timer_running(void);

/* GPC wake masks and PU domain, ANATOP controls for suspend and PU switching (gpc.cpp,
 * anatop.cpp). */
void imx_gpc_pre_suspend(bool arm_power_off);
void imx_gpc_post_resume(void);
void imx_gpc_mask_all(void);
void imx_gpc_restore_all(void);
void imx_anatop_enable_weak2p5(bool enable);
void imx_anatop_pre_suspend(void);
void imx_anatop_post_resume(void);
void imx_anatop_pu_enable(bool enable);
