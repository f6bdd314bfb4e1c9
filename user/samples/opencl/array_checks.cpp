/*
 * Draws random test inputs, works out on the host what each array operation should give, and
 * compares a result buffer with that, stopping at the first mismatch. checkArrayResults picks a
 * typed loop from the type name; integer elements must equal a wrapped reference exactly, while
 * float elements go through floatMatches, which allows a small tolerance for division alone. The
 * random functions share the C library's rand sequence, so seedRandom has to run before the first
 * draw for inputs to vary between runs. Float references change the floating-point rounding mode
 * briefly and put it back.
 */
#include "array_checks.h"

#include "kernel_source.h"

#include <bit>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace {

constexpr int widths[] = {1, 2, 3, 4, 8, 16};

// Rows are indexed directly by ElementKind and columns by the position of the width in widths, so
// a reordering of the enum or of widths has to be repeated here.
const char *const typeNames[][6] = {
	{"int", "int2", "int3", "int4", "int8", "int16"},
	{"uint", "uint2", "uint3", "uint4", "uint8", "uint16"},
	{"short", "short2", "short3", "short4", "short8", "short16"},
	{"ushort", "ushort2", "ushort3", "ushort4", "ushort8", "ushort16"},
	{"char", "char2", "char3", "char4", "char8", "char16"},
	{"uchar", "uchar2", "uchar3", "uchar4", "uchar8", "uchar16"},
	{"float", "float2", "float3", "float4", "float8", "float16"},
};

// The program runs the host under FE_DOWNWARD, but an OpenCL device rounds single
// precision to nearest; the references follow the device.
class NearestRounding {
public:
	// The member initializer runs before the body, so the caller's mode is captured before it is
	// replaced.
	NearestRounding() : saved(fegetround()) { fesetround(FE_TONEAREST); }
	~NearestRounding() { fesetround(saved); }
	// A copy would restore the saved mode a second time, possibly after someone else had changed
	// it.
	NearestRounding(const NearestRounding &) = delete;
	NearestRounding &operator=(const NearestRounding &) = delete;

private:
	int saved;
};

uint32_t floatBits(float f)
{
	return std::bit_cast<uint32_t>(f);
}

float bitsFloat(uint32_t bits)
{
	return std::bit_cast<float>(bits);
}

// Takes the arithmetic through the unsigned type because signed overflow is undefined in C++. For
// int16_t, 32767 + 1 becomes 0x8000 and comes back as -32768.
template <class T>
T integerReference(int op, T a, T b)
{
	using U = std::make_unsigned_t<T>;
	// Wrap like the device does: compute unsigned, then keep the element's width.
	switch (op) {
	case OP_ADD:
		return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
	// The uint32_t casts matter for 16-bit elements, which would otherwise be promoted to signed
	// int: 65535 * 65535 overflows int, but as uint32_t it is 0xFFFE0001, which is cut to 1.
	case OP_MULT:
		return static_cast<T>(static_cast<U>(static_cast<uint32_t>(static_cast<U>(a)) *
						     static_cast<uint32_t>(static_cast<U>(b))));
	case OP_COPY:
		return a;
	case OP_DIVIDE:
		// Integer division by zero is undefined in C++, so the reference is fixed at 0.
		if (b == 0)
			return 0;
		if constexpr (std::is_signed_v<T>) {
			// The one signed quotient that overflows.
			if (b == -1)
				return static_cast<T>(static_cast<U>(0) - static_cast<U>(a));
		}
		return static_cast<T>(a / b);
	case OP_CLZ:
		// Counting on U keeps the element's own width: a 16-bit 1 gives 15 and a 16-bit 0 gives
		// 16.
		return static_cast<T>(std::countl_zero(static_cast<U>(a)));
	}
	return 0;
}

// One element kind as the check sees it: host type, reference and print formats.
template <class T>
struct IntegerKind {
	T (*reference)(int, T, T);
	// Kept apart from T because char and uchar elements are both checked as uint8_t; it only
	// selects the print format.
	bool isSigned;
};

// Values arrive as long long so that one function serves all the integer types: it holds the full
// int32_t and uint32_t ranges, and the casts below recover the original value.
void printIntegerMismatch(FILE *out, int op, bool isSigned, long long a, long long b,
			  long long r, long long ref)
{
	if (isSigned) {
		const int ia = static_cast<int>(a), ib = static_cast<int>(b);
		const int ir = static_cast<int>(r), iref = static_cast<int>(ref);
		switch (op) {
		case OP_ADD: fprintf(out, "%d + %d returns %d instead of %d\n", ia, ib, ir, iref); break;
		case OP_MULT: fprintf(out, "%d * %d returns %d instead of %d\n", ia, ib, ir, iref); break;
		case OP_COPY: fprintf(out, "%d is not equal to %d\n", ia, ir); break;
		case OP_DIVIDE: fprintf(out, "%d / %d returns %d instead of %d\n", ia, ib, ir, iref); break;
		case OP_CLZ: fprintf(out, "Clz of %d returns %d instead of %d\n", ia, ir, iref); break;
		}
	} else {
		const unsigned ua = static_cast<unsigned>(a), ub = static_cast<unsigned>(b);
		const unsigned ur = static_cast<unsigned>(r), uref = static_cast<unsigned>(ref);
		switch (op) {
		case OP_ADD: fprintf(out, "%u + %u returns %u instead of %u\n", ua, ub, ur, uref); break;
		case OP_MULT: fprintf(out, "%u * %u returns %u instead of %u\n", ua, ub, ur, uref); break;
		case OP_COPY: fprintf(out, "%u is not equal to %u\n", ua, ur); break;
		case OP_DIVIDE: fprintf(out, "%u / %u returns %u instead of %u\n", ua, ub, ur, uref); break;
		case OP_CLZ: fprintf(out, "Clz of %u returns %u instead of %u\n", ua, ur, uref); break;
		}
	}
}

// Both input buffers are read at each position, even for Copy and Clz, so b must point to readable
// storage of the same layout whatever the operation. Zero elements count as a match.
template <class T>
bool checkInteger(IntegerKind<T> kind, int op, unsigned elementCount, int width, const void *a,
		  const void *b, const void *result, FILE *out)
{
	const T *pa = static_cast<const T *>(a);
	const T *pb = static_cast<const T *>(b);
	const T *pr = static_cast<const T *>(result);
	const int slots = storageSlots(width);
	for (unsigned e = 0; e < elementCount; e++) {
		for (int c = 0; c < width; c++) {
			// Elements are storageSlots apart, but only width components are compared. With width
			// 3, element 2 component 1 is at 2 * 4 + 1 = 9, and the fourth slot of each element is
			// skipped because fillArrayInputs never writes it.
			const size_t i = e * slots + c;
			const T va = pa[i], vb = pb[i], vr = pr[i];
			const T ref = kind.reference(op, va, vb);
			if (vr != ref) {
				printIntegerMismatch(out, op, kind.isSigned, va, vb, vr, ref);
				return false;
			}
		}
	}
	return true;
}

// The lower limit is the float just below -2^31, where floats are 256 apart, so the strict
// comparison still admits -2^31 itself. NaN fails both comparisons and therefore also takes the
// INT32_MIN path.
int32_t truncateToInt(float a)
{
	// The same truncation the device's convert_int_rtz does for every value in range;
	// out of range is undefined in C++, so it is pinned.
	if (!(a > -2147483904.0f && a < 2147483648.0f))
		return INT32_MIN;
	return static_cast<int32_t>(a);
}

// The hex line exposes differences that six decimals hide: 0x3eaaaaaa and 0x3eaaaaab both print as
// 0.333333. Clz shows the truncated integer instead, since that is what the zeros are counted in.
void printFloatMismatch(FILE *out, int op, float a, float b, float r, float ref)
{
	switch (op) {
	case OP_ADD:
		fprintf(out, "%f + %f returns %f instead of %f\n", a, b, r, ref);
		fprintf(out, "HEX: 0x%08x + 0x%08x returns 0x%08x instead of 0x%08x\n", floatBits(a),
			floatBits(b), floatBits(r), floatBits(ref));
		break;
	case OP_MULT:
		fprintf(out, "%f * %f returns %f instead of %f\n", a, b, r, ref);
		fprintf(out, "HEX: 0x%08x * 0x%08x returns 0x%08x instead of 0x%08x\n", floatBits(a),
			floatBits(b), floatBits(r), floatBits(ref));
		break;
	case OP_COPY:
		fprintf(out, "%f is not equal to %f\n", a, r);
		fprintf(out, "HEX: 0x%08x is not equal to 0x%08x\n", floatBits(a), floatBits(r));
		break;
	case OP_DIVIDE:
		fprintf(out, "%f / %f returns %f instead of %f\n", a, b, r, ref);
		fprintf(out, "HEX: 0x%08x / 0x%08x returns 0x%08x instead of 0x%08x\n", floatBits(a),
			floatBits(b), floatBits(r), floatBits(ref));
		break;
	case OP_CLZ:
		fprintf(out, "Clz of %d (the input converted to int) returns %f instead of %.0f\n",
			truncateToInt(a), r, ref);
		break;
	}
}

bool checkFloat(int op, unsigned elementCount, int width, const void *a, const void *b,
		const void *result, FILE *out)
{
	const float *pa = static_cast<const float *>(a);
	const float *pb = static_cast<const float *>(b);
	const float *pr = static_cast<const float *>(result);
	const int slots = storageSlots(width);
	for (unsigned e = 0; e < elementCount; e++) {
		for (int c = 0; c < width; c++) {
			const size_t i = e * slots + c;
			if (!floatMatches(op, pa[i], pb[i], pr[i])) {
				printFloatMismatch(out, op, pa[i], pb[i], pr[i],
						   floatReference(op, pa[i], pb[i]));
				return false;
			}
		}
	}
	return true;
}

bool startsWith(const char *text, const char *prefix)
{
	return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace

const char *arrayTypeName(ElementKind kind, int width)
{
	for (int i = 0; i < 6; i++)
		if (widths[i] == width)
			return typeNames[kind][i];
	return nullptr;
}

// Seven element types times six widths times two dimensionalities give the 84 entries. The macro
// joins adjacent string literals, so WIDTHS("int", 2) yields "int", "int2" up to "int16". The 3D
// half places the short types before the char types, unlike the 2D half.
const ArrayTestEntry arrayTests[ARRAY_TEST_COUNT] = {
#define WIDTHS(prefix, dims)                                                                   \
	{prefix, dims}, {prefix "2", dims}, {prefix "3", dims}, {prefix "4", dims},            \
		{prefix "8", dims}, {prefix "16", dims}
	WIDTHS("int", 2), WIDTHS("uint", 2), WIDTHS("char", 2), WIDTHS("uchar", 2),
	WIDTHS("short", 2), WIDTHS("ushort", 2), WIDTHS("float", 2),
	WIDTHS("int", 3), WIDTHS("uint", 3), WIDTHS("short", 3), WIDTHS("ushort", 3),
	WIDTHS("char", 3), WIDTHS("uchar", 3), WIDTHS("float", 3),
#undef WIDTHS
};

void seedRandom()
{
	srand(static_cast<unsigned>(time(nullptr)));
}

// The integer ranges start at 1, so a drawn divisor is never zero, and they are small enough that
// products fit the element type: at most 81 for int, 25 for short and 9 for char.
int32_t randomInt() { return rand() % 9 + 1; }
uint32_t randomUInt() { return static_cast<uint32_t>(rand() % 9 + 1); }
int16_t randomShort() { return static_cast<int16_t>(rand() % 5 + 1); }
uint16_t randomUShort() { return static_cast<uint16_t>(rand() % 5 + 1); }
uint8_t randomChar() { return static_cast<uint8_t>(rand() % 3 + 1); }
uint8_t randomUChar() { return static_cast<uint8_t>(rand() % 3 + 1); }

// Two statements are needed because C++ leaves the evaluation order of the operands of /
// unspecified. Values run from 1/9 to 9, so they are positive and never zero.
float randomFloat()
{
	// Numerator first: the order of draws is part of what a seed reproduces.
	const int n = rand() % 9 + 1;
	const int d = rand() % 9 + 1;
	return static_cast<float>(n) / static_cast<float>(d);
}

// These plain functions have the signature that IntegerKind's pointer expects; T is deduced from
// the argument type.
int32_t intReference(int op, int32_t a, int32_t b) { return integerReference(op, a, b); }
uint32_t uintReference(int op, uint32_t a, uint32_t b) { return integerReference(op, a, b); }
int16_t shortReference(int op, int16_t a, int16_t b) { return integerReference(op, a, b); }
uint16_t ushortReference(int op, uint16_t a, uint16_t b) { return integerReference(op, a, b); }
uint8_t charReference(int op, uint8_t a, uint8_t b) { return integerReference(op, a, b); }

float floatReference(int op, float a, float b)
{
	NearestRounding nearest;
	// The volatile reads keep the compiler from folding the arithmetic or moving it ahead of the
	// mode change. The mode shows in the last bit: 1/3 is 0x3eaaaaab to nearest but 0x3eaaaaaa
	// downward.
	volatile float va = a, vb = b;
	switch (op) {
	case OP_ADD:
		return va + vb;
	case OP_MULT:
		return va * vb;
	case OP_COPY:
		return a;
	case OP_DIVIDE:
		return va / vb;
	case OP_CLZ:
		// An input of 9.0 leaves 28 leading zeros; anything between 0 and 1 truncates to 0 and
		// gives 32.
		return static_cast<float>(std::countl_zero(static_cast<uint32_t>(truncateToInt(a))));
	}
	return 0.0f;
}

// For positive floats, consecutive bit patterns are consecutive values, so adding to the bits
// steps by units in the last place. A quotient of 1.0, 0x3f800000, gives the bounds 0x3f7ffffe and
// 0x3f800002.
void divideBounds(float q, float *low, float *high)
{
	*low = bitsFloat(floatBits(q) - 2);
	*high = bitsFloat(floatBits(q) + 2);
}

bool floatMatches(int op, float a, float b, float r)
{
	const float ref = floatReference(op, a, b);
	// Other operations must match exactly by value, so a NaN on either side counts as a mismatch.
	if (op != OP_DIVIDE)
		return r == ref;
	float low, high;
	divideBounds(ref, &low, &high);
	// Written so that a NaN result fails instead of slipping between the bounds.
	return r >= low && r <= high;
}

bool checkArrayResults(const char *typeName, int op, unsigned elementCount, const void *a,
		       const void *b, const void *result, FILE *out)
{
	const int width = typeWidth(typeName);
	// The prefix is compared from the first character, so "uint4" does not match "int" and the
	// order of these tests does not matter.
	if (startsWith(typeName, "int"))
		return checkInteger<int32_t>({intReference, true}, op, elementCount, width, a, b, result, out);
	if (startsWith(typeName, "uint"))
		return checkInteger<uint32_t>({uintReference, false}, op, elementCount, width, a, b, result, out);
	if (startsWith(typeName, "short"))
		return checkInteger<int16_t>({shortReference, true}, op, elementCount, width, a, b, result, out);
	if (startsWith(typeName, "ushort"))
		return checkInteger<uint16_t>({ushortReference, false}, op, elementCount, width, a, b, result, out);
	// Signed char shares uint8_t with uchar; for the drawn values 1 to 3 the signed and unsigned
	// results are the same.
	if (startsWith(typeName, "char"))
		return checkInteger<uint8_t>({charReference, true}, op, elementCount, width, a, b, result, out);
	if (startsWith(typeName, "uchar"))
		return checkInteger<uint8_t>({charReference, false}, op, elementCount, width, a, b, result, out);
	if (startsWith(typeName, "float"))
		return checkFloat(op, elementCount, width, a, b, result, out);
	fprintf(out, "Unknown element type %s\n", typeName);
	return false;
}
