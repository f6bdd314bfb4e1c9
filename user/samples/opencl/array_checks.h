// Host side of the arrays test: element types, the list of tests, the random inputs, the
// references and the result check. No OpenCL here, so all of it runs without a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum ElementKind { ELEM_INT, ELEM_UINT, ELEM_SHORT, ELEM_USHORT, ELEM_CHAR, ELEM_UCHAR, ELEM_FLOAT };

// "int", "uint2", ... "float16" for a kind and a vector width (1, 2, 3, 4, 8 or 16); NULL
// for another width.
const char *arrayTypeName(ElementKind kind, int width);

// Storage slots of one element: a three-component vector is stored as four.
constexpr int storageSlots(int width)
{
	return width == 3 ? 4 : width;
}

// One entry per test, in the order the program runs them.
struct ArrayTestEntry {
	const char *typeName;
	int dimensions;
};
constexpr int ARRAY_TEST_COUNT = 84;
extern const ArrayTestEntry arrayTests[ARRAY_TEST_COUNT];

// Random inputs: srand(time) once per run, then rand() % m + 1 per value.
void seedRandom();
int32_t randomInt();
uint32_t randomUInt();
int16_t randomShort();
uint16_t randomUShort();
uint8_t randomChar();
uint8_t randomUChar();
float randomFloat();

// Fresh inputs for operation op: component by component, element by element; input B is
// drawn right after A at each position, and only when the operation has two inputs.
template <class T>
void fillArrayInputs(T (*next)(), int arity, unsigned elementCount, int width, T *a, T *b)
{
	const int slots = storageSlots(width);
	for (int c = 0; c < width; c++) {
		for (unsigned e = 0; e < elementCount; e++) {
			a[e * slots + c] = next();
			if (arity == 2)
				b[e * slots + c] = next();
		}
	}
}

// Integer references, cut to the element type. Clz counts the leading zeros within the
// element's own width.
int32_t intReference(int op, int32_t a, int32_t b);
uint32_t uintReference(int op, uint32_t a, uint32_t b);
int16_t shortReference(int op, int16_t a, int16_t b);
uint16_t ushortReference(int op, uint16_t a, uint16_t b);
uint8_t charReference(int op, uint8_t a, uint8_t b);

// Float references, computed in the device's rounding (to nearest) whatever the host's
// current mode. Clz: leading zeros of a truncated to int, as a float.
float floatReference(int op, float a, float b);
// Divide accepts up to two units in the last place either side of the quotient q.
void divideBounds(float q, float *low, float *high);
bool floatMatches(int op, float a, float b, float r);

// Compares every component of every element of result with the reference of operation op
// for inputs a and b, laid out as elementCount elements of typeName. At the first mismatch
// it writes the mismatch lines to out and returns false.
bool checkArrayResults(const char *typeName, int op, unsigned elementCount, const void *a,
		       const void *b, const void *result, FILE *out = stdout);
