#include <gtest/gtest.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/list.h>
#include <vboard/log.h>

TEST(Printk, RecordsLevelAndStripsNewline)
{
	pr_err("probe of %s failed\n", "foo");
	printk("no level\n");
	auto recs = vboard::log_records();
	ASSERT_EQ(recs.size(), 2u);
	EXPECT_EQ(recs[0].level, 3);
	EXPECT_EQ(recs[0].text, "probe of foo failed");
	EXPECT_EQ(recs[1].level, LOGLEVEL_DEFAULT);
	EXPECT_EQ(vboard::log_format(recs[0]), "[    0.000000] probe of foo failed");
}

TEST(Printk, LevelPassedThroughAFormatArgumentCounts)
{
	printk("%s%s: %d\n", KERN_DEBUG, "dev", 3);
	auto recs = vboard::log_records();
	ASSERT_EQ(recs.size(), 1u);
	EXPECT_EQ(recs[0].level, 7);
	EXPECT_EQ(recs[0].text, "dev: 3");
}

TEST(Printk, ContinuationExtendsTheLastLine)
{
	pr_info("a");
	pr_cont("b\n");
	pr_info("x\ny\n");
	auto recs = vboard::log_records();
	ASSERT_EQ(recs.size(), 3u);
	EXPECT_EQ(recs[0].text, "ab");
	EXPECT_EQ(recs[1].text, "x");
	EXPECT_EQ(recs[2].text, "y");
}

TEST(ErrPtr, RoundTripsErrnoThroughTypedPointers)
{
	struct foo *f = ERR_PTR(-EPROBE_DEFER);
	EXPECT_TRUE(IS_ERR(f));
	EXPECT_EQ(PTR_ERR(f), -EPROBE_DEFER);
	int x;
	EXPECT_FALSE(IS_ERR(&x));
	EXPECT_TRUE(IS_ERR_OR_NULL(nullptr));
}

TEST(KStrto, ParsesLikeTheKernel)
{
	struct { const char *s; unsigned base; int ret; unsigned long v; } rows[] = {
		{"42", 10, 0, 42}, {"42\n", 10, 0, 42}, {"0x1f", 16, 0, 0x1f}, {"0x1f", 0, 0, 0x1f},
		{"", 10, -EINVAL, 0}, {"12a", 10, -EINVAL, 0}, {"-1", 10, -EINVAL, 0},
		{"4294967296", 10, -ERANGE, 0}, {" 1", 10, -EINVAL, 0},
	};
	for (auto &r : rows) {
		unsigned long v = 0;
		EXPECT_EQ(kstrtoul(r.s, r.base, &v), r.ret) << r.s;
		if (!r.ret) {
			EXPECT_EQ(v, r.v) << r.s;
		}
	}
	int i;
	EXPECT_EQ(kstrtoint("-2147483648", 10, &i), 0);
	EXPECT_EQ(i, INT_MIN);
	EXPECT_EQ(kstrtoint("2147483648", 10, &i), -ERANGE);
	bool b;
	EXPECT_EQ(kstrtobool("on", &b), 0);
	EXPECT_TRUE(b);
	EXPECT_EQ(kstrtobool("x", &b), -EINVAL);
}

TEST(Strings, BoundedCopiesAndSysfsCompare)
{
	char buf[4];
	EXPECT_EQ(strlcpy(buf, "abcdef", sizeof(buf)), 6u);
	EXPECT_STREQ(buf, "abc");
	EXPECT_EQ(scnprintf(buf, sizeof(buf), "%d", 12345), 3);
	EXPECT_TRUE(sysfs_streq("1\n", "1"));
	EXPECT_FALSE(sysfs_streq("10", "1"));
	char *d = kstrdup("hello", GFP_KERNEL);
	EXPECT_STREQ(d, "hello");
	kfree(d);
}

struct item {
	int v;
	struct list_head node;
};

TEST(List, AddTailDeleteAndSafeIteration)
{
	LIST_HEAD(head);
	item a{1, {}}, b{2, {}}, c{3, {}};
	list_add_tail(&a.node, &head);
	list_add_tail(&b.node, &head);
	list_add(&c.node, &head);
	int order[3], n = 0;
	item *pos, *tmp;
	list_for_each_entry_safe(pos, tmp, &head, node) {
		order[n++] = pos->v;
		if (pos->v == 1)
			list_del(&pos->node);
	}
	EXPECT_EQ(n, 3);
	EXPECT_EQ(order[0], 3);
	EXPECT_EQ(order[1], 1);
	EXPECT_EQ(order[2], 2);
	n = 0;
	list_for_each_entry(pos, &head, node) n++;
	EXPECT_EQ(n, 2);
}

TEST(Bug, BugStopsTheBoardWithTheLog)
{
	EXPECT_DEATH({ pr_info("before"); BUG(); }, "kernel BUG at .*core_test.cpp");
}
