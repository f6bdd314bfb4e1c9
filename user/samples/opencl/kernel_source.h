// Kernel source of the multi-dimensional arrays test: the operation table, the stored
// template and its substitution for one element type and array shape. No OpenCL here, so
// the text can be checked without a device.
#pragma once

#include <cstddef>

enum ArrayOperation { OP_ADD = 0, OP_MULT = 1, OP_COPY = 2, OP_DIVIDE = 3, OP_CLZ = 4 };
constexpr int OPERATION_COUNT = 5;

// Buffers that hold one program source (the longest is about 2 KB).
constexpr size_t SOURCE_BUFFER_SIZE = 5000;
// Buffer that holds one kernel name ("ushort16Divide3D" is the longest).
constexpr size_t KERNEL_NAME_SIZE = 20;

const char *getOperationName(int op);
int getOperationArity(int op);

// The template before substitution.
const char *getKernelTemplate();

// Copies text to out with every occurrence of pattern replaced, left to right, without
// overlap. out holds outCapacity characters including the NUL; false when it would not
// fit (out then holds a truncated, NUL-terminated text).
bool replaceAll(const char *replacement, const char *pattern, const char *text, char *out,
                size_t *outLength, size_t outCapacity);

// The program source for element type typeName ("int", "float4", ...) over an array of
// dimensions (2 or 3) sizes. False for another dimension count or a source that does
// not fit outCapacity.
bool makeKernelSource(const char *typeName, char *out, size_t *outLength, int dimensions,
                      const int *sizes, size_t outCapacity = SOURCE_BUFFER_SIZE);

// Vector width of a type name: the number that ends it, 1 for a scalar.
int typeWidth(const char *typeName);
bool isFloatType(const char *typeName);

// "%s%s%s" of typeName, the operation's name and dimensionName ("2D"/"3D"), as the
// substituted template names the kernel.
void formatKernelName(const char *typeName, int op, const char *dimensionName, char *buffer,
                      size_t bufferSize = KERNEL_NAME_SIZE);
