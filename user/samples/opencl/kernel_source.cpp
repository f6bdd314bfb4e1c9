/*
 * Turns one text template holding five kernels into OpenCL source for a given element type,
 * dimensionality and array size, and builds the matching kernel names. makeKernelSource runs one
 * replaceAll pass per placeholder, each pass reading the output of the one before, and the last
 * pass writes to the caller's buffer. The operation table supplies the names and input counts. No
 * mutable state is shared between calls.
 */
#include "kernel_source.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

struct OperationInfo {
	const char *name;
	int arity;
};

// The operation number is the index into this table. Each name also has to match the one spelled
// in the template's kernel headers, and the arity has to match the number of input parameters
// there.
constexpr OperationInfo operations[OPERATION_COUNT] = {
	{"Add", 2}, {"Mult", 2}, {"Copy", 1}, {"Divide", 2}, {"Clz", 1},
};

// The trailing tabs are part of the stored text; the compiler ignores them.
const char kernelTemplate[] =
	"__kernel void %typeAdd%dimD(__global const %type inputA%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global const %type inputB%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global %type result%argArrayBrackets) {\t\t\t\t\t\t\t\n"
	"\tconst int i = get_global_id(0);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tconst int j = get_global_id(1);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t%thirdDimGetGlobalId\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tresult[i][j]%thirdDimBracket = inputA[i][j]%thirdDimBracket + inputB[i][j]%thirdDimBracket;\t\n"
	"}\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"__kernel void %typeMult%dimD(__global const %type inputA%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global const %type inputB%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global %type result%argArrayBrackets) {\t\t\t\t\t\t\t\n"
	"\tconst int i = get_global_id(0);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tconst int j = get_global_id(1);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t%thirdDimGetGlobalId\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tresult[i][j]%thirdDimBracket = inputA[i][j]%thirdDimBracket * inputB[i][j]%thirdDimBracket;\t\n"
	"}\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"__kernel void %typeCopy%dimD(__global const %type input%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global %type result%argArrayBrackets) {\t\t\t\t\t\t\t\n"
	"\tconst int i = get_global_id(0);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tconst int j = get_global_id(1);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t%thirdDimGetGlobalId\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tresult[i][j]%thirdDimBracket = input[i][j]%thirdDimBracket;\t\t\t\t\t\t\t\t\t\n"
	"}\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"__kernel void %typeDivide%dimD(__global const %type inputA%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global const %type inputB%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global %type result%argArrayBrackets) {\t\t\t\t\t\t\t\n"
	"\tconst int i = get_global_id(0);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tconst int j = get_global_id(1);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t%thirdDimGetGlobalId\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tresult[i][j]%thirdDimBracket = inputA[i][j]%thirdDimBracket / inputB[i][j]%thirdDimBracket;\t\n"
	"}\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"__kernel void %typeClz%dimD(__global const %type input%argArrayBrackets,\t\t\t\t\t\t\n"
	"\t\t\t\t\t\t\t__global %type result%argArrayBrackets) {\t\t\t\t\t\t\t\n"
	"\tconst int i = get_global_id(0);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tconst int j = get_global_id(1);\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\t%thirdDimGetGlobalId\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
	"\tresult[i][j]%thirdDimBracket = convert_%type_rtz(clz(%clzArgCast(input[i][j]%thirdDimBracket)));\n"
	"}\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n";

} // namespace

// An operation number outside the table gives an empty string rather than NULL, so the result can
// go straight to a %s format.
const char *getOperationName(int op)
{
	return op >= 0 && op < OPERATION_COUNT ? operations[op].name : "";
}

int getOperationArity(int op)
{
	return op >= 0 && op < OPERATION_COUNT ? operations[op].arity : 0;
}

const char *getKernelTemplate()
{
	return kernelTemplate;
}

// Makes one left-to-right pass and does not rescan inserted text. The out buffer must not overlap
// text, because a longer replacement would overwrite input not yet read. When the result does not
// fit, it returns false and leaves a truncated, terminated string whose length goes to outLength;
// with zero capacity nothing is written to out.
bool replaceAll(const char *replacement, const char *pattern, const char *text, char *out,
		size_t *outLength, size_t outCapacity)
{
	const size_t patternLength = strlen(pattern);
	const size_t replacementLength = strlen(replacement);
	size_t n = 0;
	bool fits = outCapacity > 0;

	for (const char *p = text; *p != '\0' && fits;) {
		// An empty pattern would match everywhere without advancing p, so it is treated as no
		// match and the text is copied.
		if (patternLength > 0 && strncmp(p, pattern, patternLength) == 0) {
			// Using >= reserves a byte for the terminator: at n = 0 with capacity 4, three
			// characters fit and four are refused.
			if (n + replacementLength >= outCapacity) {
				fits = false;
				break;
			}
			memcpy(out + n, replacement, replacementLength);
			n += replacementLength;
			p += patternLength;
		} else {
			if (n + 1 >= outCapacity) {
				fits = false;
				break;
			}
			out[n++] = *p++;
		}
	}
	if (outCapacity > 0)
		out[n] = '\0';
	if (outLength)
		*outLength = n;
	return fits;
}

// Reads the decimal digits at the end of the name: "float16" gives 1, then 1 * 10 + 6 = 16. A name
// without trailing digits is a scalar of width 1.
int typeWidth(const char *typeName)
{
	size_t end = strlen(typeName);
	size_t start = end;
	// The cast is required because isdigit is undefined for negative char values other than EOF.
	while (start > 0 && isdigit(static_cast<unsigned char>(typeName[start - 1])))
		start--;
	if (start == end)
		return 1;
	int width = 0;
	for (size_t i = start; i < end; i++)
		width = width * 10 + (typeName[i] - '0');
	return width;
}

bool isFloatType(const char *typeName)
{
	return strncmp(typeName, "float", 5) == 0;
}

// The sizes array must hold at least as many entries as dimensions. An unsupported dimension count
// returns before anything is written. The length finally reported is that of the last pass, since
// each pass overwrites outLength.
bool makeKernelSource(const char *typeName, char *out, size_t *outLength, int dimensions,
		      const int *sizes, size_t outCapacity)
{
	if (dimensions != 2 && dimensions != 3)
		return false;

	// Float inputs go through int of the same width before clz; integer types keep
	// their own type.
	char clzCast[32] = "";
	// For float4 the Clz expression becomes convert_float4_rtz(clz(convert_int4_rtz(...))). For
	// integer types the cast is empty and only its parentheses remain around the operand.
	if (isFloatType(typeName)) {
		const int width = typeWidth(typeName);
		if (width == 1)
			snprintf(clzCast, sizeof(clzCast), "convert_int_rtz");
		else
			snprintf(clzCast, sizeof(clzCast), "convert_int%d_rtz", width);
	}

	char brackets[64];
	if (dimensions == 2)
		snprintf(brackets, sizeof(brackets), "[%d][%d]", sizes[0], sizes[1]);
	else
		snprintf(brackets, sizeof(brackets), "[%d][%d][%d]", sizes[0], sizes[1], sizes[2]);

	const bool three = dimensions == 3;
	// Each row is pattern, then replacement, the reverse of replaceAll's parameter order. The
	// leading percent sign keeps "%dim" from matching inside "%thirdDimBracket". For "int" in 3D,
	// "%typeAdd%dimD" ends up as "intAdd3D".
	const char *steps[][2] = {
		{"%type", typeName},
		{"%clzArgCast", clzCast},
		{"%argArrayBrackets", brackets},
		{"%thirdDimBracket", three ? "[k]" : ""},
		{"%thirdDimGetGlobalId", three ? "const int k = get_global_id(2);" : ""},
		{"%dim", three ? "3" : "2"},
	};

	// Covers only the unexpanded template; growth during the passes is caught by replaceAll's
	// capacity check.
	static_assert(sizeof(kernelTemplate) <= SOURCE_BUFFER_SIZE);
	char work[2][SOURCE_BUFFER_SIZE];
	const char *text = kernelTemplate;
	const size_t last = sizeof(steps) / sizeof(steps[0]) - 1;
	for (size_t i = 0; i <= last; i++) {
		// Alternating buffers keep source and destination apart: pass 0 reads the template and
		// writes work[0], pass 1 reads that and writes work[1], and pass 5 reads work[0] and
		// writes out.
		char *dst = i == last ? out : work[i % 2];
		const size_t capacity = i == last ? outCapacity : sizeof(work[0]);
		if (!replaceAll(steps[i][1], steps[i][0], text, dst, outLength, capacity))
			return false;
		text = dst;
	}
	return true;
}

// The result must equal the name generated in the source, so dimensionName has to be "2D" or "3D":
// "int4", Add and "3D" give "int4Add3D". A buffer that is too small silently cuts the name.
void formatKernelName(const char *typeName, int op, const char *dimensionName, char *buffer,
		      size_t bufferSize)
{
	snprintf(buffer, bufferSize, "%s%s%s", typeName, getOperationName(op), dimensionName);
}
