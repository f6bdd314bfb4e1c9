/*
 * Checks the host side of the array tests without calling OpenCL: reference results, float
 * tolerance, input generation, the result checker and the list of tests. For the checker, Filled
 * builds arrays as a correct device would return them, using the expect functions here instead of
 * the references under test. The ClResultCheck fixture then has the checker accept them, spoils
 * one value and expects a refusal, with the checker's output going to a temporary file that
 * captured() reads back.
 */
#include <gtest/gtest.h>

#include "array_checks.h"
#include "kernel_source.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(ClIntegerReferences, GivenValues)
{
	EXPECT_EQ(intReference(OP_ADD, 9, 9), 18);
	EXPECT_EQ(intReference(OP_MULT, 9, 7), 63);
	EXPECT_EQ(intReference(OP_COPY, 5, 1), 5);
	EXPECT_EQ(intReference(OP_DIVIDE, 9, 2), 4);
	// Truncation goes towards zero: -3.5 becomes -3, where rounding down would give -4.
	EXPECT_EQ(intReference(OP_DIVIDE, -7, 2), -3) << "signed division truncates";
	EXPECT_EQ(intReference(OP_CLZ, 1, 0), 31);
	EXPECT_EQ(intReference(OP_CLZ, 9, 0), 28);
	EXPECT_EQ(uintReference(OP_CLZ, 1, 0), 31u);
	// Shows that the division is unsigned: read as signed, the same bits are -16 and the quotient
	// would be -8, or 0xFFFFFFF8.
	EXPECT_EQ(uintReference(OP_DIVIDE, 0xFFFFFFF0u, 2), 0x7FFFFFF8u);
	// Leading zeros are counted within the element width. 5 takes 3 bits, so a short gives 16 - 3
	// = 13, not the 29 of a 32-bit count; likewise 3 as a char gives 8 - 2 = 6.
	EXPECT_EQ(shortReference(OP_CLZ, 5, 0), 13);
	EXPECT_EQ(shortReference(OP_CLZ, 1, 0), 15);
	EXPECT_EQ(ushortReference(OP_CLZ, 5, 0), 13);
	EXPECT_EQ(charReference(OP_CLZ, 3, 0), 6);
	EXPECT_EQ(charReference(OP_CLZ, 1, 0), 7);
	EXPECT_EQ(charReference(OP_MULT, 3, 3), 9);
}

TEST(ClIntegerReferences, WrapToTheElementWidth)
{
	// 90000 - 65536 = 24464, which fits a signed 16-bit value again.
	EXPECT_EQ(shortReference(OP_MULT, 300, 300), int16_t(90000 - 65536 * 1));
	EXPECT_EQ(ushortReference(OP_ADD, 65535, 2), 1);
	// 258 - 256 = 2: char references wrap as unsigned bytes.
	EXPECT_EQ(charReference(OP_ADD, 255, 3), 2);
	// Plain int addition would overflow here, which C++ leaves undefined, so the reference must
	// reach the wrapped value in another way.
	EXPECT_EQ(intReference(OP_ADD, INT32_MAX, 1), INT32_MIN);
	EXPECT_EQ(uintReference(OP_MULT, 0x10000u, 0x10000u), 0u);
}

TEST(ClFloatReferences, ClzOfTheTruncatedInput)
{
	// The input is cut to an integer before counting: 1/9 becomes 0, which has 32 leading zeros.
	// Below, 1.999 becomes 1 and gives 31, and 4.5 becomes 4 and gives 29.
	EXPECT_EQ(floatReference(OP_CLZ, 1.0f / 9.0f, 0), 32.0f);
	EXPECT_EQ(floatReference(OP_CLZ, 9.0f, 0), 28.0f);
	EXPECT_EQ(floatReference(OP_CLZ, 1.999f, 0), 31.0f);
	EXPECT_EQ(floatReference(OP_CLZ, 4.5f, 0), 29.0f);
}

// The host runs the tests under FE_DOWNWARD; the device rounds to nearest, and so must the
// references. These are values a device returned where the two modes differ.
TEST(ClFloatReferences, RoundToNearestWhateverTheHostMode)
{
	// Values are given as bit patterns so that no host rounding touches them. In the first case
	// the exact sum lies halfway between 0x40999999 and 0x4099999a: rounding to nearest picks the
	// even pattern, 0x4099999a, while FE_DOWNWARD would give the lower one.
	struct Case {
		int op;
		uint32_t a, b, expected;
	} cases[] = {
		{OP_ADD, 0x3fe66666, 0x40400000, 0x4099999a},  // 1.8 + 3
		{OP_ADD, 0x3faaaaaa, 0x3fd55555, 0x40400000},  // 4/3 + 5/3
		{OP_MULT, 0x3eaaaaab, 0x40400000, 0x3f800000}, // (1/3) * 3
	};
	for (int mode : {FE_DOWNWARD, FE_TONEAREST, FE_UPWARD}) {
		ASSERT_EQ(fesetround(mode), 0);
		for (const Case &c : cases) {
			const float r = floatReference(c.op, std::bit_cast<float>(c.a),
						       std::bit_cast<float>(c.b));
			EXPECT_EQ(std::bit_cast<uint32_t>(r), c.expected) << std::hex << c.a;
		}
		EXPECT_EQ(fegetround(), mode) << "the host mode is left as it was";
	}
	// The mode outlives the test, and later tests in this process compute expected floats with
	// plain host arithmetic.
	fesetround(FE_TONEAREST);
}

TEST(ClFloatReferences, DivideAcceptsTwoUnitsInTheLastPlace)
{
	const float a = 7.0f, b = 3.0f;
	// For a positive finite float, adding 1 to the bit pattern gives the next larger float, so
	// step counts units in the last place. A negative step works because unsigned addition wraps.
	const uint32_t q = std::bit_cast<uint32_t>(a / b);
	struct Case {
		int32_t step;
		bool accepted;
	} cases[] = {{0, true}, {1, true}, {-1, true}, {2, true}, {-2, true}, {3, false}, {-3, false}};
	for (const Case &c : cases)
		EXPECT_EQ(floatMatches(OP_DIVIDE, a, b, std::bit_cast<float>(q + c.step)), c.accepted)
			<< c.step;
	float low, high;
	divideBounds(std::bit_cast<float>(q), &low, &high);
	EXPECT_EQ(std::bit_cast<uint32_t>(low), q - 2);
	EXPECT_EQ(std::bit_cast<uint32_t>(high), q + 2);
	EXPECT_FALSE(floatMatches(OP_DIVIDE, a, b, NAN)) << "a NaN quotient is a failure";
}

TEST(ClFloatReferences, OtherOperationsAreExact)
{
	const float a = 5.0f / 7.0f, b = 2.0f / 3.0f;
	const uint32_t sum = std::bit_cast<uint32_t>(a + b);
	EXPECT_TRUE(floatMatches(OP_ADD, a, b, std::bit_cast<float>(sum)));
	EXPECT_FALSE(floatMatches(OP_ADD, a, b, std::bit_cast<float>(sum + 1)));
	EXPECT_TRUE(floatMatches(OP_COPY, a, b, a));
	// A copied NaN is refused even though input and result agree, as in a comparison by value,
	// where NaN equals nothing.
	EXPECT_FALSE(floatMatches(OP_COPY, NAN, b, NAN));
	// The factor moves the product by a few units in the last place, which a division would be the
	// only operation to have any tolerance for.
	EXPECT_FALSE(floatMatches(OP_MULT, a, b, a * b * 1.0000002f));
}

// The lower bound of 1 keeps divisors away from zero. The upper bounds keep products small: 81 for
// int, 25 for ushort and 9 for char, so none of them wraps.
TEST(ClRandomInputs, RangesAndDrawOrder)
{
	srand(1234);
	for (int i = 0; i < 2000; i++) {
		const int32_t v = randomInt();
		ASSERT_TRUE(v >= 1 && v <= 9);
		const uint16_t s = randomUShort();
		ASSERT_TRUE(s >= 1 && s <= 5);
		const uint8_t c = randomChar();
		ASSERT_TRUE(c >= 1 && c <= 3);
	}

	// Seeding twice with the same value replays the sequence, so the two draws made here predict
	// those inside randomFloat(). Swapped draws would give d / n instead.
	srand(42);
	const int n = rand() % 9 + 1;
	const int d = rand() % 9 + 1;
	srand(42);
	EXPECT_EQ(randomFloat(), float(n) / float(d)) << "numerator drawn first";
}

int counter;
// Stands in for a random generator: the numbers 1, 2, 3, ... show in the filled arrays at which
// draw each slot was written.
int nextCount()
{
	return ++counter;
}

TEST(ClRandomInputs, FillOrderIsComponentThenElementWithBAfterA)
{
	// Two elements of a 3-vector take 4 slots each, and -1 marks slots nobody wrote. Component 0
	// of element 0 gets draws 1 for A and 2 for B, then element 1 gets 3 and 4 at slot 4;
	// component 1 of element 0 follows with 5 and 6 at slot 1.
	const unsigned count = 2;
	std::vector<int> a(count * 4, -1), b(count * 4, -1);
	counter = 0;
	fillArrayInputs<int>(nextCount, 2, count, 3, a.data(), b.data());
	// component 0 of element 0 and 1, then component 1, ...; slot 3 is never written.
	EXPECT_EQ(a, (std::vector<int>{1, 5, 9, -1, 3, 7, 11, -1}));
	EXPECT_EQ(b, (std::vector<int>{2, 6, 10, -1, 4, 8, 12, -1}));

	counter = 0;
	std::vector<int> untouched(b);
	// With one input no draws go to B, so A receives consecutive numbers: 1 and 2 for component 0
	// of the two elements, then 3 and 4.
	fillArrayInputs<int>(nextCount, 1, count, 3, a.data(), b.data());
	EXPECT_EQ(a, (std::vector<int>{1, 3, 5, -1, 2, 4, 6, -1}));
	EXPECT_EQ(b, untouched) << "one-input operations leave B alone";
}

// Returns everything written to f so far. It starts from the beginning each time, so a second call
// repeats the earlier text.
std::string captured(FILE *f)
{
	fflush(f);
	std::string text;
	rewind(f);
	// c is an int so that EOF differs from every byte value.
	for (int c; (c = fgetc(f)) != EOF;)
		text += char(c);
	return text;
}

// Arrays of one test filled as the device would return them, for the checker to pass and
// then to catch a single wrong component.
template <class T>
struct Filled {
	std::vector<T> a, b, r;
	Filled(const char *typeName, int op, unsigned count, T (*next)(), T (*expect)(int, T, T))
	{
		const int width = typeWidth(typeName);
		const size_t n = count * storageSlots(width);
		// The arrays start at 1, not 0, because one-input operations leave B unfilled, while the
		// expect functions work out a / b whatever the operation is. A zero in B would divide by
		// zero there.
		a.assign(n, T(1));
		b.assign(n, T(1));
		r.assign(n, T(0));
		fillArrayInputs<T>(next, getOperationArity(op), count, width, a.data(), b.data());
		for (unsigned e = 0; e < count; e++)
			for (int c = 0; c < width; c++) {
				// Same layout as the device arrays: component 1 of element 2 of an int3 lies at 2
				// * 4 + 1 = 9.
				const size_t i = e * storageSlots(width) + c;
				r[i] = expect(op, a[i], b[i]);
			}
	}
};

// Works out all five results and picks one by index, so the order of the values must follow
// ArrayOperation. The same holds for the three functions below.
int32_t expectInt(int op, int32_t a, int32_t b)
{
	const int32_t values[] = {a + b, a * b, a, a / b, std::countl_zero(uint32_t(a))};
	return values[op];
}

uint8_t expectUChar(int op, uint8_t a, uint8_t b)
{
	// countl_zero() sees an 8-bit type here and counts within 8 bits: 3 gives 6.
	const int values[] = {a + b, a * b, a, a / b, std::countl_zero(a)};
	return uint8_t(values[op]);
}

uint16_t expectUShort(int op, uint16_t a, uint16_t b)
{
	const int values[] = {a + b, a * b, a, a / b, std::countl_zero(a)};
	return uint16_t(values[op]);
}

float expectFloat(int op, float a, float b)
{
	const float values[] = {a + b, a * b, a, a / b, float(std::countl_zero(uint32_t(int(a))))};
	return values[op];
}

class ClResultCheck : public ::testing::Test {
protected:
	void SetUp() override
	{
		// A fixed seed repeats the same inputs, so a failure can be reproduced.
		srand(7);
		out = tmpfile();
		ASSERT_NE(out, nullptr);
	}
	void TearDown() override { fclose(out); }

	// For each operation, checks that correct arrays pass and that the same arrays fail once a
	// single component is off.
	template <class T>
	void expectCaught(const char *typeName, T (*next)(), T (*expect)(int, T, T), unsigned count)
	{
		const int width = typeWidth(typeName);
		for (int op = 0; op < OPERATION_COUNT; op++) {
			// Built anew for each operation, because the previous round ended with a spoiled
			// result.
			Filled<T> f(typeName, op, count, next, expect);
			EXPECT_TRUE(checkArrayResults(typeName, op, count, f.a.data(), f.b.data(),
						      f.r.data(), out))
				<< typeName << " op " << op << ": " << captured(out);
			// The last compared component of the last element.
			const size_t last = (count - 1) * storageSlots(width) + width - 1;
			// For 16 elements of int3 this is slot 15 * 4 + 2 = 62, just before the padding, so a
			// checker that stops early would miss it. For floats, adding 1 is far beyond the
			// division tolerance, as the values do not exceed 81.
			f.r[last] = T(f.r[last] + 1);
			EXPECT_FALSE(checkArrayResults(typeName, op, count, f.a.data(), f.b.data(),
						       f.r.data(), out))
				<< typeName << " op " << op;
		}
	}

	FILE *out = nullptr;
};

TEST_F(ClResultCheck, PassesCorrectArraysAndCatchesOneWrongComponent)
{
	// 16 and 64 are the element counts of the 4 x 4 and 4 x 4 x 4 arrays in main.cpp.
	for (const char *type : {"int", "int3", "int16"}) {
		expectCaught<int32_t>(type, randomInt, expectInt, 16);
		expectCaught<int32_t>(type, randomInt, expectInt, 64);
	}
	for (const char *type : {"uchar", "uchar3", "char16"})
		expectCaught<uint8_t>(type, randomUChar, expectUChar, 64);
	for (const char *type : {"ushort2", "ushort8"})
		expectCaught<uint16_t>(type, randomUShort, expectUShort, 16);
	for (const char *type : {"float", "float3", "float4", "float16"})
		expectCaught<float>(type, randomFloat, expectFloat, 64);
}

TEST_F(ClResultCheck, NeverComparesTheFourthSlotOfAThreeVector)
{
	// The padding gets a value that no sum of inputs can equal, so comparing it would fail the
	// check and print a line.
	Filled<int32_t> f("int3", OP_ADD, 16, randomInt, expectInt);
	for (unsigned e = 0; e < 16; e++)
		f.r[e * 4 + 3] = -12345;
	EXPECT_TRUE(checkArrayResults("int3", OP_ADD, 16, f.a.data(), f.b.data(), f.r.data(), out));
	EXPECT_EQ(captured(out), "");
}

TEST_F(ClResultCheck, MismatchLines)
{
	struct Case {
		const char *type;
		int op;
		const char *expected;
	} cases[] = {
		{"int", OP_ADD, "9 + 9 returns 17 instead of 18\n"},
		{"uint", OP_MULT, "9 * 9 returns 80 instead of 81\n"},
		{"int", OP_COPY, "9 is not equal to 8\n"},
		{"short", OP_DIVIDE, "9 / 9 returns 0 instead of 1\n"},
		{"char", OP_CLZ, "Clz of 9 returns 27 instead of 4\n"},
		{"uchar", OP_CLZ, "Clz of 9 returns 27 instead of 4\n"},
	};
	for (const Case &c : cases) {
		// A file per case, so the captured text holds this case's line alone.
		FILE *f = tmpfile();
		// True for "int" and "uint", whose first or second letter is i. Both can use int32_t
		// arrays, as the two types have the same size and small values have the same bits.
		const bool wide = c.type[0] == 'i' || c.type[1] == 'i';
		if (wide) {
			int32_t a = 9, b = 9, r = 0;
			// One below the right value, which gives the 17 instead of 18 expected for 9 + 9.
			r = intReference(c.op, a, b) - 1;
			EXPECT_FALSE(checkArrayResults(c.type, c.op, 1, &a, &b, &r, f));
		} else if (c.type[0] == 's') {
			int16_t a = 9, b = 9, r = int16_t(shortReference(c.op, a, b) - 1);
			EXPECT_FALSE(checkArrayResults(c.type, c.op, 1, &a, &b, &r, f));
		} else {
			uint8_t a = 9, b = 9, r = 27;
			EXPECT_FALSE(checkArrayResults(c.type, c.op, 1, &a, &b, &r, f));
		}
		EXPECT_EQ(captured(f), c.expected) << c.type << " " << c.op;
		fclose(f);
	}
}

TEST_F(ClResultCheck, FloatMismatchAlsoPrintsBitPatterns)
{
	// These values and their sum, 3.5, are exact in binary, so both the decimal and the
	// hexadecimal text are fixed.
	float a = 1.5f, b = 2.0f, r = 3.0f;
	EXPECT_FALSE(checkArrayResults("float", OP_ADD, 1, &a, &b, &r, out));
	EXPECT_EQ(captured(out), "1.500000 + 2.000000 returns 3.000000 instead of 3.500000\n"
				 "HEX: 0x3fc00000 + 0x40000000 returns 0x40400000 instead of 0x40600000\n");

	// A new file is needed because out still holds the two lines of the first check.
	FILE *f = tmpfile();
	r = 2.0f;
	EXPECT_FALSE(checkArrayResults("float", OP_COPY, 1, &a, &b, &r, f));
	EXPECT_EQ(captured(f), "1.500000 is not equal to 2.000000\n"
			       "HEX: 0x3fc00000 is not equal to 0x40000000\n");
	fclose(f);
}

TEST_F(ClResultCheck, ReportsOnlyTheFirstMismatch)
{
	// All four sums are wrong, yet one line is expected: the checker stops at element 0.
	int32_t a[4] = {1, 2, 3, 4}, b[4] = {1, 1, 1, 1}, r[4] = {0, 0, 0, 0};
	EXPECT_FALSE(checkArrayResults("int", OP_ADD, 4, a, b, r, out));
	EXPECT_EQ(captured(out), "1 + 1 returns 0 instead of 2\n");
}

TEST(ClTestList, EightyFourInProgramOrder)
{
	// The 8-bit types come before the 16-bit ones in 2D and after them in 3D, as in addAllTests().
	// With 7 types, 6 widths and 2 dimension counts, i ends at 84.
	const char *types2D[] = {"int", "uint", "char", "uchar", "short", "ushort", "float"};
	const char *types3D[] = {"int", "uint", "short", "ushort", "char", "uchar", "float"};
	const char *widths[] = {"", "2", "3", "4", "8", "16"};
	int i = 0;
	for (int dimensions : {2, 3})
		for (const char *type : dimensions == 2 ? types2D : types3D)
			for (const char *width : widths) {
				EXPECT_EQ(arrayTests[i].typeName, std::string(type) + width) << i;
				EXPECT_EQ(arrayTests[i].dimensions, dimensions) << i;
				i++;
			}
	EXPECT_EQ(i, ARRAY_TEST_COUNT);
	EXPECT_STREQ(arrayTypeName(ELEM_USHORT, 16), "ushort16");
	EXPECT_STREQ(arrayTypeName(ELEM_FLOAT, 1), "float");
	// A width that is not offered gives null, not a made-up name.
	EXPECT_EQ(arrayTypeName(ELEM_INT, 5), nullptr);
}

} // namespace
