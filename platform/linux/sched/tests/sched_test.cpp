/*
 * Exercises kernel-style timing, threading, locking and deferred-work calls against the board's
 * virtual clock, where waiting costs board time instead of wall time. Callbacks and threads leave
 * their results in file-level variables, and the test bodies read them after a completion, a
 * sleep, a flush or kthread_stop has let the other side run. Many expected numbers follow from a
 * 10 ms tick: millisecond timeouts round up to whole ticks, and msleep adds one more. flag,
 * counter and runs are shared state that the tests using them set before starting anything.
 */
#include <gtest/gtest.h>

#include <linux/completion.h>
#include <linux/delay.h>
#include <linux/hrtimer.h>
#include <linux/kernel.h>
#include <linux/kthread.h>
#include <linux/mutex.h>
#include <linux/semaphore.h>
#include <linux/spinlock.h>
#include <linux/tasklet.h>
#include <linux/timer.h>
#include <linux/wait.h>
#include <linux/workqueue.h>
#include <vboard/clock.h>
#include <vboard/log.h>
#include <vboard/sched.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

std::mutex order_m;
// Callback name and board time in firing order; order_m guards the push because callbacks run in
// different contexts.
std::vector<std::pair<std::string, u64>> fired;

void note(const char *what)
{
	std::lock_guard<std::mutex> g(order_m);
	fired.emplace_back(what, local_clock());
}

DECLARE_COMPLETION(all_done);
int remaining;

void one_done()
{
	// The last of the three callbacks releases the test, so remaining must be set before anything
	// is armed.
	if (--remaining == 0)
		complete(&all_done);
}

void work_fn(struct work_struct *) { note("delayed work"); one_done(); }
void timer_fn(unsigned long) { note("timer"); one_done(); }
enum hrtimer_restart hr_fn(struct hrtimer *)
{
	// The name records the context as well, so a handler run outside hard-interrupt context would
	// fail the string comparison in the test.
	note(in_irq() ? "hrtimer (hardirq)" : "hrtimer");
	one_done();
	return HRTIMER_NORESTART;
}

} // namespace

TEST(VirtualTime, DelayedWorkTimerAndHrtimerFireInBoardTimeOrder)
{
	static DECLARE_DELAYED_WORK(dwork, work_fn);
	static struct timer_list timer;
	static struct hrtimer hr;
	remaining = 3;
	auto wall0 = std::chrono::steady_clock::now();
	u64 t0 = local_clock();

	// Armed in the order 3000, 10, 500 ms, so firing in arming order would fail the checks below.
	queue_delayed_work(system_wq, &dwork, msecs_to_jiffies(3000));
	setup_timer(&timer, timer_fn, 0);
	mod_timer(&timer, jiffies + msecs_to_jiffies(10));
	hrtimer_init(&hr, CLOCK_MONOTONIC, HRTIMER_MODE_REL);
	hr.function = hr_fn;
	hrtimer_start(&hr, ms_to_ktime(500), HRTIMER_MODE_REL);
	wait_for_completion(&all_done);

	ASSERT_EQ(fired.size(), 3u);
	EXPECT_EQ(fired[0].first, "timer");
	EXPECT_EQ(fired[1].first, "hrtimer (hardirq)");
	EXPECT_EQ(fired[2].first, "delayed work");
	// The exact match needs t0 on a tick boundary: a timer deadline counts from the start of the
	// current tick, so starting 4 ms into a tick would give 6 ms here.
	EXPECT_EQ(fired[0].second - t0, 10 * NSEC_PER_MSEC);
	EXPECT_EQ(fired[1].second - t0, 500 * NSEC_PER_MSEC);
	EXPECT_EQ(fired[2].second - t0, 3000ull * NSEC_PER_MSEC);
	// Three seconds of board time must pass in under one second of wall time, which shows that
	// waiting skips ahead rather than really sleeping.
	EXPECT_LT(std::chrono::steady_clock::now() - wall0, std::chrono::seconds(1));
}

TEST(VirtualTime, PollLoopOnABitThatNeverSetsTimesOut)
{
	volatile u32 status = 0;
	unsigned long timeout = jiffies + msecs_to_jiffies(500);
	u64 t0 = local_clock();
	int ret = 0;
	while (!(status & BIT(3))) {
		// time_after is strict, so the loop ends on the 51st tick after the start. That is 510 ms
		// from a tick boundary and a little over 500 ms from late in a tick, hence the 500 to 520
		// ms window.
		if (time_after(jiffies, timeout)) {
			ret = -ETIMEDOUT;
			break;
		}
		// Each call moves the board clock by 1 us. Without it jiffies would stand still and the
		// loop would not end.
		cpu_relax();
	}
	EXPECT_EQ(ret, -ETIMEDOUT);
	EXPECT_GE(local_clock() - t0, 500 * NSEC_PER_MSEC);
	EXPECT_LE(local_clock() - t0, 520 * NSEC_PER_MSEC);
}

TEST(VirtualTime, SleepsAndDelaysTakeBoardTime)
{
	// Each row must advance the clock by exactly ns; usleep_range is expected to take its minimum,
	// 100 us.
	struct { const char *what; std::function<void()> f; u64 ns; } rows[] = {
		{"udelay(250)", [] { udelay(250); }, 250 * NSEC_PER_USEC},
		{"mdelay(3)", [] { mdelay(3); }, 3 * NSEC_PER_MSEC},
		{"ndelay(40)", [] { ndelay(40); }, 40},
		{"usleep_range(100, 200)", [] { usleep_range(100, 200); }, 100 * NSEC_PER_USEC},
		{"advance(7 ms)", [] { vboard::advance(7 * NSEC_PER_MSEC); }, 7 * NSEC_PER_MSEC},
	};
	for (auto &r : rows) {
		u64 t0 = local_clock();
		r.f();
		EXPECT_EQ(local_clock() - t0, r.ns) << r.what;
	}
	// msleep sleeps whole ticks and at least one more, as the kernel does.
	u64 t0 = local_clock();
	unsigned long j0 = jiffies;
	msleep(20);
	EXPECT_GE(local_clock() - t0, 20 * NSEC_PER_MSEC);
	// 20 ms is 2 ticks, plus the extra one makes 3.
	EXPECT_EQ(jiffies - j0, 3u);
}

TEST(VirtualTime, JiffiesStartNearWrapAndFollowTheClock)
{
	// Jiffies are computed from the clock, so this equality holds at whatever board time the test
	// starts.
	EXPECT_EQ(jiffies, INITIAL_JIFFIES + local_clock() / TICK_NSEC);
	unsigned long before = jiffies;
	// INITIAL_JIFFIES lies 300 s before the wrap, which is 30000 ticks at 10 ms. This sleeps 30101
	// ticks and so passes it.
	msleep(301000); // crosses the 32-bit wrap
	EXPECT_TRUE(time_after(jiffies, before));
	// The raw value is smaller after the wrap while time_after still orders the two correctly,
	// which is why plain comparison of jiffies is not enough.
	EXPECT_LT(jiffies, before);
	EXPECT_EQ(msecs_to_jiffies(10), 1u);
	// 11 ms does not fit in one 10 ms tick, so it rounds up to 2.
	EXPECT_EQ(msecs_to_jiffies(11), 2u);
	EXPECT_EQ(jiffies_to_msecs(3), 30u);
}

namespace {

int thread_body(void *data)
{
	int *n = (int *)data;
	while (!kthread_should_stop()) {
		(*n)++;
		// Takes 2 ticks, 20 ms, because msleep adds a tick to the one that 10 ms needs.
		msleep(10);
	}
	return 42;
}

} // namespace

TEST(Kthread, RunsUntilStoppedAndReturnsItsCode)
{
	int n = 0;
	struct task_struct *k = kthread_run(thread_body, &n, "worker%d", 7);
	ASSERT_FALSE(IS_ERR(k));
	EXPECT_STREQ(k->comm, "worker7");
	msleep(100);
	EXPECT_EQ(kthread_stop(k), 42);
	// The test sleeps 11 ticks, 110 ms, while the thread counts once per 20 ms: at 0, 20, 40, 60,
	// 80 and 100 ms, about 6 times. The lower bound leaves room for a different start within the
	// tick.
	EXPECT_GE(n, 4);
	EXPECT_LE(n, 6);
}

TEST(Kthread, StopBeforeFirstWakeNeverRunsTheFunction)
{
	int n = 0;
	// kthread_create leaves the thread asleep until someone wakes it, unlike kthread_run. Stopping
	// it first must return -EINTR in place of the function's 42.
	struct task_struct *k = kthread_create(thread_body, &n, "never");
	EXPECT_EQ(kthread_stop(k), -EINTR);
	EXPECT_EQ(n, 0);
}

TEST(Kthread, SchedulerPolicyIsChecked)
{
	struct sched_param ok = {49}, bad = {200};
	// The null data pointer is not dereferenced, because the thread is stopped without being woken
	// and thread_body does not run.
	struct task_struct *k = kthread_create(thread_body, nullptr, "rt");
	EXPECT_EQ(sched_setscheduler(k, SCHED_FIFO, &ok), 0);
	EXPECT_EQ(k->policy, SCHED_FIFO);
	EXPECT_EQ(k->rt_priority, 49);
	// Real-time priorities end at 99, so 200 must be refused.
	EXPECT_EQ(sched_setscheduler(k, SCHED_FIFO, &bad), -EINVAL);
	kthread_stop(k);
}

namespace {

DECLARE_WAIT_QUEUE_HEAD(wq);
volatile int flag;

int setter(void *)
{
	msleep(50);
	// The condition is set before the wake-up; the other way round, the waiter could check flag,
	// find it 0 and go back to sleep.
	flag = 1;
	wake_up(&wq);
	return 0;
}

} // namespace

TEST(WaitQueue, WaitEventFamilyReturnsAsTheKernelDoes)
{
	flag = 0;
	// Times out: 0.
	EXPECT_EQ(wait_event_timeout(wq, flag != 0, msecs_to_jiffies(30)), 0);
	// Condition already true: at least 1, even with no time given.
	flag = 1;
	EXPECT_EQ(wait_event_timeout(wq, flag != 0, 0), 1);
	flag = 0;
	// Woken in time: the jiffies left.
	struct task_struct *k = kthread_run(setter, nullptr, "setter");
	u64 t0 = local_clock();
	// The setter wakes after 6 ticks (50 ms is 5, plus one), so about 94 of the 100 ticks remain;
	// the bound of 96 allows some slack.
	long left = wait_event_timeout(wq, flag != 0, msecs_to_jiffies(1000));
	EXPECT_GT(left, 0);
	EXPECT_LE(left, 96);
	EXPECT_GE(local_clock() - t0, 50 * NSEC_PER_MSEC);
	kthread_stop(k);
}

TEST(WaitQueue, SignalInterruptsAnInterruptibleWait)
{
	flag = 0;
	struct task_struct *me = current;
	// The signal arrives from a scheduled callback while this task is blocked. flag stays 0, so
	// the signal is what ends the wait.
	vboard::call_after(20 * NSEC_PER_MSEC, [me] { vboard::post_signal(me, 2); });
	EXPECT_EQ(wait_event_interruptible(wq, flag != 0), -ERESTARTSYS);
	EXPECT_TRUE(signal_pending(me));
	// The pending signal must be cleared, or later interruptible waits in this task would return
	// at once.
	vboard::clear_signals(me);
	EXPECT_FALSE(signal_pending(me));
}

TEST(Completion, TimeoutsAndCounting)
{
	struct completion c;
	init_completion(&c);
	EXPECT_EQ(wait_for_completion_timeout(&c, msecs_to_jiffies(20)), 0u);
	// Two completions are counted, not merged: the two waits below use up one each, and the third
	// attempt finds none.
	complete(&c);
	complete(&c);
	EXPECT_TRUE(try_wait_for_completion(&c));
	EXPECT_GT(wait_for_completion_timeout(&c, 5), 0u);
	EXPECT_FALSE(try_wait_for_completion(&c));
	complete_all(&c);
	// After complete_all, waits no longer use up the count, so repeated waits return immediately
	// and completion_done stays true.
	wait_for_completion(&c);
	wait_for_completion(&c);
	EXPECT_TRUE(completion_done(&c));
}

namespace {

DEFINE_MUTEX(shared_lock);
int counter;

int incrementer(void *)
{
	for (int i = 0; i < 200; i++) {
		mutex_lock(&shared_lock);
		int v = counter;
		// Lets board time pass between reading and writing counter. Without the mutex, two tasks
		// could both read 10 and both store 11, losing an increment.
		udelay(1);
		counter = v + 1;
		mutex_unlock(&shared_lock);
	}
	return 0;
}

} // namespace

TEST(Locks, MutexExcludesAcrossContexts)
{
	counter = 0;
	struct task_struct *a = kthread_run(incrementer, nullptr, "inc-a");
	struct task_struct *b = kthread_run(incrementer, nullptr, "inc-b");
	// The test's own task competes too, giving three contexts of 200 increments each, 600 in
	// total.
	incrementer(nullptr);
	// incrementer does not look at kthread_should_stop, so stopping it means waiting for its loop
	// to finish before counter is read.
	kthread_stop(a);
	kthread_stop(b);
	EXPECT_EQ(counter, 600);
	EXPECT_FALSE(mutex_is_locked(&shared_lock));
}

TEST(Locks, SleepingUnderASpinlockIsReported)
{
	DEFINE_SPINLOCK(lock);
	spin_lock(&lock);
	EXPECT_TRUE(in_atomic());
	// Sleeping while the spinlock is held is deliberate: the report it leaves in the log is what
	// the test looks for.
	msleep(1);
	spin_unlock(&lock);
	EXPECT_FALSE(in_atomic());
	EXPECT_TRUE(vboard::log_contains("BUG: sleeping function called from invalid context"));
	EXPECT_TRUE(vboard::log_contains("in_atomic(): 1"));
}

TEST(Locks, LockOrderInversionIsReportedOnce)
{
	DEFINE_MUTEX(a);
	DEFINE_MUTEX(b);
	mutex_lock(&a);
	mutex_lock(&b);
	// Taking a then b sets the order. Nothing is wrong yet, so the log must still be free of
	// reports.
	mutex_unlock(&b);
	mutex_unlock(&a);
	EXPECT_FALSE(vboard::log_contains("circular locking"));
	mutex_lock(&b);
	// Taking a while holding b closes the cycle. No deadlock happens with a single task; the order
	// alone must trigger the report.
	mutex_lock(&a);
	mutex_unlock(&a);
	mutex_unlock(&b);
	EXPECT_EQ(vboard::log_count("possible circular locking dependency"), 1);
}

TEST(Locks, SemaphoreTimeoutAndHandOver)
{
	struct semaphore sem;
	sema_init(&sem, 0);
	u64 t0 = local_clock();
	EXPECT_EQ(down_timeout(&sem, msecs_to_jiffies(30)), -ETIME);
	EXPECT_GE(local_clock() - t0, 30 * NSEC_PER_MSEC);
	// The callback captures sem by reference, so it has to run before the test returns; the
	// successful down_timeout below makes sure of that.
	vboard::call_after(5 * NSEC_PER_MSEC, [&] { up(&sem); });
	EXPECT_EQ(down_timeout(&sem, msecs_to_jiffies(30)), 0);
	// down_trylock returns 1 on failure, the reverse of mutex_trylock. The one up() was used by
	// the waiter, so the count is 0 again.
	EXPECT_EQ(down_trylock(&sem), 1);
}

namespace {

DEFINE_MUTEX(m1);
DEFINE_MUTEX(m2);
DECLARE_COMPLETION(both_hold);

int take_m2_then_m1(void *)
{
	mutex_lock(&m2);
	// Announces that m2 is held. The test already holds m1, so once it goes on to ask for m2 the
	// two tasks wait for each other.
	complete(&both_hold);
	msleep(10);
	mutex_lock(&m1);
	return 0;
}

} // namespace

TEST(StuckBoard, DeadlockedPairIsReportedByName)
{
	// The statement runs in a child process, which is expected to die with a report naming both
	// tasks, the mutex each wants and its holder.
	EXPECT_DEATH(
		{
			vboard::set_task_name("test-main");
			mutex_lock(&m1);
			kthread_run(take_m2_then_m1, nullptr, "deadlocker");
			wait_for_completion(&both_hold);
			mutex_lock(&m2);
		},
		"board is stuck(.|\n)*test-main.*mutex_lock\\(m2\\) held by deadlocker(.|\n)*"
		"deadlocker.*mutex_lock\\(m1\\) held by test-main");
}

namespace {

std::vector<int> order;
void ordered_fn(struct work_struct *w);
struct work_struct items[5];
void ordered_fn(struct work_struct *w)
{
	// Sleeping inside the item gives a second item the chance to overlap or overtake, which an
	// ordered queue must prevent.
	msleep(1);
	// The pointer difference is the item's index in items, so order holds 0 to 4 when the queue
	// keeps its order.
	order.push_back((int)(w - items));
}

} // namespace

TEST(Workqueue, OrderedQueueRunsItemsOneAtATimeInOrder)
{
	struct workqueue_struct *q = create_singlethread_workqueue("ordered");
	for (auto &w : items)
		INIT_WORK(&w, ordered_fn);
	for (auto &w : items)
		EXPECT_TRUE(queue_work(q, &w));
	EXPECT_FALSE(queue_work(q, &items[4])); // still pending
	// Waits for the five items to finish, so order is complete when it is read.
	flush_workqueue(q);
	EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
	destroy_workqueue(q);
}

namespace {

int runs;
void count_fn(struct work_struct *) { runs++; }

} // namespace

TEST(Workqueue, CancelDelayedWorkSyncStopsAPendingItem)
{
	struct delayed_work dw;
	INIT_DELAYED_WORK(&dw, count_fn);
	runs = 0;
	EXPECT_TRUE(schedule_delayed_work(&dw, msecs_to_jiffies(100)));
	// The item is already pending, so a second schedule is refused and leaves the first deadline
	// in place.
	EXPECT_FALSE(schedule_delayed_work(&dw, msecs_to_jiffies(100)));
	msleep(50);
	// 60 ms have passed (50 ms is 5 ticks, plus one), short of the 100 ms deadline, so there is
	// still something to cancel.
	EXPECT_TRUE(cancel_delayed_work_sync(&dw));
	// Sleeps well past the original deadline, so a run that escaped the cancel would show up in
	// runs.
	msleep(200);
	EXPECT_EQ(runs, 0);
	EXPECT_FALSE(cancel_delayed_work_sync(&dw));
	// mod_delayed_work moves the deadline.
	schedule_delayed_work(&dw, msecs_to_jiffies(500));
	mod_delayed_work(system_wq, &dw, msecs_to_jiffies(20));
	// 70 ms of sleep covers the new 20 ms deadline but not the old 500 ms one, so one run proves
	// that the deadline moved.
	msleep(60);
	EXPECT_EQ(runs, 1);
}

namespace {

int tasklet_runs;
bool tasklet_in_softirq;
void tasklet_fn(unsigned long data)
{
	tasklet_runs++;
	tasklet_in_softirq = in_softirq() && !in_irq();
	// data carries the completion's address as an integer, the usual way to pass a pointer to a
	// tasklet.
	complete((struct completion *)data);
}

} // namespace

TEST(Tasklet, RunsOnceInSoftirqContextAndWaitsWhileDisabled)
{
	struct completion done;
	init_completion(&done);
	struct tasklet_struct t;
	tasklet_init(&t, tasklet_fn, (unsigned long)&done);
	tasklet_disable(&t);
	tasklet_schedule(&t);
	// The scheduled bit is already set, so this second call adds nothing and one run is expected.
	tasklet_schedule(&t);
	EXPECT_EQ(wait_for_completion_timeout(&done, 5), 0u);
	// The tasklet stayed scheduled while disabled, so enabling it is enough to make it run.
	tasklet_enable(&t);
	wait_for_completion(&done);
	EXPECT_EQ(tasklet_runs, 1);
	EXPECT_TRUE(tasklet_in_softirq);
	// tasklet_fn signals done before run_tasklet has finished with t. Since t lives on this stack,
	// the kill must wait for that before the test returns.
	tasklet_kill(&t);
}

namespace {

int ticks;
enum hrtimer_restart periodic(struct hrtimer *t)
{
	if (++ticks == 5)
		return HRTIMER_NORESTART;
	// The expiry has to move before asking for a restart; re-arming uses the stored expiry, so the
	// old one would fire again at once.
	hrtimer_forward_now(t, ms_to_ktime(2));
	return HRTIMER_RESTART;
}

} // namespace

TEST(Hrtimer, PeriodicRestartAndAbsoluteRealtime)
{
	struct hrtimer t;
	hrtimer_init(&t, CLOCK_MONOTONIC, HRTIMER_MODE_REL);
	t.function = periodic;
	u64 t0 = local_clock();
	hrtimer_start(&t, ms_to_ktime(2), HRTIMER_MODE_REL);
	ASSERT_TRUE(vboard::run_until([] { return ticks == 5; }, NSEC_PER_SEC));
	// Five expiries 2 ms apart, the first 2 ms after the start, make exactly 10 ms with no drift.
	EXPECT_EQ(local_clock() - t0, 10 * NSEC_PER_MSEC);
	EXPECT_FALSE(hrtimer_active(&t));

	// An absolute CLOCK_REALTIME expiry 30 ms from now.
	struct hrtimer r;
	hrtimer_init(&r, CLOCK_REALTIME, HRTIMER_MODE_ABS);
	// Starting at 4 makes the first expiry reach 5, so the shared callback acts as a one-shot
	// here.
	ticks = 4;
	r.function = periodic;
	t0 = local_clock();
	hrtimer_start(&r, ktime_add_ns(ktime_get_real(), 30 * NSEC_PER_MSEC), HRTIMER_MODE_ABS);
	ASSERT_TRUE(vboard::run_until([] { return ticks == 5; }, NSEC_PER_SEC));
	EXPECT_EQ(local_clock() - t0, 30 * NSEC_PER_MSEC);
	EXPECT_EQ(hrtimer_cancel(&r), 0);
}

TEST(Hrtimer, CancelBeforeExpiryKeepsItFromRunning)
{
	struct hrtimer t;
	hrtimer_init(&t, CLOCK_MONOTONIC, HRTIMER_MODE_REL);
	ticks = 0;
	t.function = periodic;
	hrtimer_start(&t, ms_to_ktime(5), HRTIMER_MODE_REL);
	EXPECT_TRUE(hrtimer_active(&t));
	// 1 means the timer was still pending and has been removed.
	EXPECT_EQ(hrtimer_cancel(&t), 1);
	// Runs the clock past the 5 ms expiry to show that the cancelled event does not fire.
	msleep(20);
	EXPECT_EQ(ticks, 0);
}

TEST(Current, TasksHavePidAndName)
{
	vboard::set_task_name("tester");
	EXPECT_STREQ(current->comm, "tester");
	EXPECT_GT(current->pid, 0);
	EXPECT_EQ(current->pid, task_pid_nr(current));
	EXPECT_EQ(find_task_by_vpid(current->pid), current);
}
