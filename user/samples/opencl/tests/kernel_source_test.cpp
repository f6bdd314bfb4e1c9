/*
 * Checks the text side of the kernel builder by comparing strings: the replacement routine, the
 * template, the sources made from it, and the naming helpers. The source() helper builds one
 * source and lines() cuts it up, so tests can pin a line by its index; index 40 is the clz
 * statement. The last groups tie the table of array tests to the builder: its sources must fit the
 * buffer and declare the kernel names that the formatting helper produces.
 */
#include <gtest/gtest.h>

#include "array_checks.h"
#include "kernel_source.h"

#include <string>
#include <vector>

namespace {

// Uses EXPECT because a gtest ASSERT cannot return from a function that yields a value. The
// reported length must leave out the terminator.
std::string source(const char *typeName, int dimensions)
{
	const int sizes[3] = {4, 4, 4};
	char out[SOURCE_BUFFER_SIZE];
	size_t length = 0;
	EXPECT_TRUE(makeKernelSource(typeName, out, &length, dimensions, sizes));
	EXPECT_EQ(length, strlen(out));
	return std::string(out, length);
}

// Counts only lines closed by a newline: text after the last one is dropped, so "a\nb" gives just
// "a".
std::vector<std::string> lines(const std::string &text)
{
	std::vector<std::string> result;
	size_t start = 0;
	for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
		result.push_back(text.substr(start, end - start));
	return result;
}

std::string withoutTrailingTabs(std::string line)
{
	while (!line.empty() && line.back() == '\t')
		line.pop_back();
	return line;
}

TEST(ClReplaceAll, ReplacesLeftToRightWithoutOverlapOrRescan)
{
	struct Case {
		const char *replacement, *pattern, *text, *expected;
	} cases[] = {
		{"X", "ab", "abcab", "XcX"},          // also at the very end
		{"X", "abc", "xxab", "xxab"},         // a text ending in the pattern's start
		{"X", "abc", "abxabc", "abxX"},       // a partial match broken by another character
		{"X", "aa", "aaa", "Xa"},             // matches do not overlap
		{"aab", "ab", "abab", "aabaab"},      // a replacement is not scanned again
		{"", "%dim", "a%dimD", "aD"},         // empty replacement
		{"Y", "%type", "", ""},               // empty text
		{"Y", "%type", "%typ", "%typ"},
	};
	for (const Case &c : cases) {
		char out[64];
		// Starts at a value no case expects, so a call that forgets to set the length fails, even
		// for the empty text.
		size_t length = 99;
		ASSERT_TRUE(replaceAll(c.replacement, c.pattern, c.text, out, &length, sizeof(out)))
			<< c.text;
		EXPECT_STREQ(out, c.expected) << c.text;
		EXPECT_EQ(length, strlen(c.expected)) << c.text;
	}
}

TEST(ClReplaceAll, ReportsATextThatDoesNotFitAndStaysTerminated)
{
	char out[6];
	size_t length = 0;
	// Two replacements give "XYXY", four characters plus the terminator, which fits in six bytes.
	// The next call needs seven and must be refused.
	EXPECT_TRUE(replaceAll("XY", "a", "aa", out, &length, sizeof(out)));
	EXPECT_FALSE(replaceAll("XYZ", "a", "aa", out, &length, sizeof(out)));
	EXPECT_EQ(out[sizeof(out) - 1], '\0');
	EXPECT_LT(strlen(out), sizeof(out));
	// Without any match the copy is still bounded: eight characters are cut to five, leaving room
	// for the terminator.
	EXPECT_FALSE(replaceAll("X", "a", "bbbbbbbb", out, &length, sizeof(out)));
	EXPECT_STREQ(out, "bbbbb");
}

TEST(ClKernelTemplate, HasFortyTwoLinesAndFiveKernels)
{
	const std::string text = getKernelTemplate();
	EXPECT_EQ(lines(text).size(), 42u);
	EXPECT_EQ(text.back(), '\n');
	size_t kernels = 0;
	for (size_t at = 0; (at = text.find("__kernel void", at)) != std::string::npos; at++)
		kernels++;
	EXPECT_EQ(kernels, 5u);
}

TEST(ClKernelSource, TwoDimensionalIntMatchesTheTemplate)
{
	const std::string text = source("int", 2);
	const std::vector<std::string> l = lines(text);
	ASSERT_EQ(l.size(), 42u);
	EXPECT_EQ(withoutTrailingTabs(l[0]), "__kernel void intAdd2D(__global const int inputA[4][4],");
	EXPECT_EQ(withoutTrailingTabs(l[2]), "\t\t\t\t\t\t\t__global int result[4][4]) {");
	EXPECT_EQ(withoutTrailingTabs(l[5]), "") << "the third global id line keeps only tabs";
	EXPECT_FALSE(l[5].empty());
	EXPECT_EQ(l[6], "\tresult[i][j] = inputA[i][j] + inputB[i][j];\t");
	// An integer type puts no conversion before the inner parentheses, hence the doubled ones.
	// Float types convert to int there, because OpenCL's clz takes integers only.
	EXPECT_EQ(l[40], "\tresult[i][j] = convert_int_rtz(clz((input[i][j])));");
	for (const char *name : {"intAdd2D(", "intMult2D(", "intCopy2D(", "intDivide2D(", "intClz2D("})
		EXPECT_NE(text.find(std::string("__kernel void ") + name), std::string::npos) << name;
	// A percent sign left over would mean a placeholder was not replaced.
	EXPECT_EQ(text.find('%'), std::string::npos);
	EXPECT_EQ(text.find("[k]"), std::string::npos);
}

TEST(ClKernelSource, ThreeDimensionalFloat4ReadsKAndCastsClz)
{
	const std::string text = source("float4", 3);
	const std::vector<std::string> l = lines(text);
	ASSERT_EQ(l.size(), 42u);
	EXPECT_EQ(withoutTrailingTabs(l[0]),
		  "__kernel void float4Add3D(__global const float4 inputA[4][4][4],");
	EXPECT_EQ(withoutTrailingTabs(l[5]), "\tconst int k = get_global_id(2);");
	EXPECT_EQ(l[40], "\tresult[i][j][k] = convert_float4_rtz(clz(convert_int4_rtz(input[i][j][k])));");
}

TEST(ClKernelSource, ClzLineOfFloatTypes)
{
	struct Case {
		const char *type;
		int dimensions;
		const char *line;
	} cases[] = {
		{"float3", 2, "\tresult[i][j] = convert_float3_rtz(clz(convert_int3_rtz(input[i][j])));"},
		{"float", 2, "\tresult[i][j] = convert_float_rtz(clz(convert_int_rtz(input[i][j])));"},
		{"float16", 3, "\tresult[i][j][k] = convert_float16_rtz(clz(convert_int16_rtz(input[i][j][k])));"},
		{"uchar8", 3, "\tresult[i][j][k] = convert_uchar8_rtz(clz((input[i][j][k])));"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(lines(source(c.type, c.dimensions))[40], c.line) << c.type;
}

TEST(ClKernelSource, LongestSourceFitsItsBuffer)
{
	// The buffer must hold 2043 characters plus a terminator. The helper passes one-digit sizes;
	// longer ones would lengthen the declarations. The loop below shows that no table entry
	// exceeds this figure, so a longer type name or template has to change both numbers.
	EXPECT_EQ(source("ushort16", 3).size(), 2043u);
	size_t longest = 0;
	for (const ArrayTestEntry &t : arrayTests)
		longest = std::max(longest, source(t.typeName, t.dimensions).size());
	EXPECT_EQ(longest, 2043u);
}

TEST(ClKernelSource, RefusesWhatItCannotBuild)
{
	const int sizes[3] = {4, 4, 4};
	char out[SOURCE_BUFFER_SIZE];
	size_t length;
	EXPECT_FALSE(makeKernelSource("int", out, &length, 1, sizes));
	EXPECT_FALSE(makeKernelSource("int", out, &length, 4, sizes));
	// The last argument caps the output below what this source needs. After the refusal, length
	// must still agree with the terminated text in out.
	EXPECT_FALSE(makeKernelSource("int", out, &length, 2, sizes, 1000));
	EXPECT_EQ(strlen(out), length);
}

// The name a test asks clCreateKernel for must be the one its own source declares.
TEST(ClKernelNames, EveryTestFindsItsFiveKernelsInItsSource)
{
	for (const ArrayTestEntry &t : arrayTests) {
		const std::string text = source(t.typeName, t.dimensions);
		const char *dimensionName = t.dimensions == 2 ? "2D" : "3D";
		for (int op = 0; op < OPERATION_COUNT; op++) {
			char name[KERNEL_NAME_SIZE];
			formatKernelName(t.typeName, op, dimensionName, name);
			const std::string expected = std::string(t.typeName) + getOperationName(op) +
						     dimensionName;
			EXPECT_EQ(name, expected) << "cut short";
			// The opening parenthesis ends the name, so a longer name with the same start does not
			// count.
			EXPECT_NE(text.find("__kernel void " + expected + "("), std::string::npos)
				<< expected;
		}
		EXPECT_EQ(text.find('%'), std::string::npos) << t.typeName;
	}
	char name[KERNEL_NAME_SIZE];
	// Sixteen characters, so the name buffer needs at least 17 bytes.
	formatKernelName("ushort16", OP_DIVIDE, "3D", name);
	EXPECT_STREQ(name, "ushort16Divide3D");
}

TEST(ClOperations, NamesAndInputCounts)
{
	// Both arrays are indexed by operation number, so a new or moved operation must change them
	// together.
	const char *names[] = {"Add", "Mult", "Copy", "Divide", "Clz"};
	const int arity[] = {2, 2, 1, 2, 1};
	for (int op = 0; op < OPERATION_COUNT; op++) {
		EXPECT_STREQ(getOperationName(op), names[op]);
		EXPECT_EQ(getOperationArity(op), arity[op]);
	}
}

TEST(ClTypeNames, WidthAndFloatness)
{
	// A name without a number has width 1, and "ushort16" must yield 16, using both digits.
	struct Case {
		const char *name;
		int width;
		bool isFloat;
	} cases[] = {{"int", 1, false},     {"uchar3", 3, false}, {"ushort16", 16, false},
		     {"float", 1, true},    {"float8", 8, true},  {"short2", 2, false}};
	for (const Case &c : cases) {
		EXPECT_EQ(typeWidth(c.name), c.width) << c.name;
		EXPECT_EQ(isFloatType(c.name), c.isFloat) << c.name;
	}
}

} // namespace
