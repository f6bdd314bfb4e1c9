// Costs of the scheduler: a context switch through a completion, a timer firing, and how
// much board time an idle board covers per second of wall time.
#include <benchmark/benchmark.h>

#include <linux/completion.h>
#include <linux/delay.h>
#include <linux/kthread.h>
#include <linux/sched.h>
#include <linux/timer.h>
#include <vboard/process.h>

#include <chrono>

namespace {

struct completion ping, pong;
bool stop_ponger;

int ponger(void *)
{
	for (;;) {
		wait_for_completion(&ping);
		if (stop_ponger)
			return 0;
		complete(&pong);
	}
}

// One round trip is two switches.
void BM_CompletionRoundTrip(benchmark::State &state)
{
	init_completion(&ping);
	init_completion(&pong);
	stop_ponger = false;
	struct task_struct *k = kthread_run(ponger, nullptr, "ponger");
	for (auto _ : state) {
		complete(&ping);
		wait_for_completion(&pong);
	}
	stop_ponger = true;
	complete(&ping);
	kthread_stop(k);
	state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CompletionRoundTrip)->UseRealTime();

struct completion fired;
void timer_fn(unsigned long) { complete(&fired); }

// Arm a 1-tick timer and wait for it: the clock jumps, the softirq context runs it.
void BM_TimerFiring(benchmark::State &state)
{
	init_completion(&fired);
	struct timer_list t;
	setup_timer(&t, timer_fn, 0);
	for (auto _ : state) {
		mod_timer(&t, jiffies + 1);
		wait_for_completion(&fired);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerFiring)->UseRealTime();

// An idle board with a periodic tick (as the system timer would give): board seconds per
// wall second, reported as the counter "board_per_wall" (goal: at least 1000).
struct timer_list tick;
void tick_fn(unsigned long) { mod_timer(&tick, jiffies + 1); }

void BM_IdleBoardTimeRatio(benchmark::State &state)
{
	setup_timer(&tick, tick_fn, 0);
	mod_timer(&tick, jiffies + 1);
	u64 board0 = local_clock();
	auto wall0 = std::chrono::steady_clock::now();
	for (auto _ : state)
		msleep(1000);
	double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
	double board = (double)(local_clock() - board0) / 1e9;
	del_timer_sync(&tick);
	state.counters["board_per_wall"] = board / wall;
}
BENCHMARK(BM_IdleBoardTimeRatio)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
	vboard::ensure_board_address_space(argc, argv);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
