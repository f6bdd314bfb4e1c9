// The tests of cl_multidim_arrays_test: the shared run sequence, one class per dimension
// count and one leaf per element type and vector width.
#pragma once

#include "array_checks.h"
#include "kernel_source.h"

#include <CL/cl.h>

#include <cstddef>
#include <vector>

// Holds the run sequence and the OpenCL objects, and leaves the array shape and element type to
// virtual functions. The lifecycle is construct, run(), releaseCL(), delete.
class MultiDimensionalArraysTest {
public:
	MultiDimensionalArraysTest(const char *typeName, const char *dimensionName,
				   unsigned elementCount);
	// Virtual because main.cpp deletes the tests through a pointer to this class.
	virtual ~MultiDimensionalArraysTest();
	// A copy would delete the same kernel array and build log a second time.
	MultiDimensionalArraysTest(const MultiDimensionalArraysTest &) = delete;
	MultiDimensionalArraysTest &operator=(const MultiDimensionalArraysTest &) = delete;

	// Size in bytes of one array, padding included; run() uses it for A, B and the result alike.
	virtual size_t getBufferSize() = 0;
	// Called before each operation, since the number of inputs to draw depends on op.
	virtual void fillInputs(int op) = 0;
	virtual cl_int enqueueKernel(cl_kernel kernel) = 0;
	// The three element functions return the first component of an element in the host arrays.
	// Index 0 is therefore the start of the whole array, which is how checkResults() uses them.
	virtual void *elementA(unsigned index) = 0;
	virtual void *elementB(unsigned index) = 0;
	virtual void *elementResult(unsigned index) = 0;
	// False when the source does not fit the buffer.
	virtual bool makeSource(char *buffer, size_t *length) = 0;

	// 0 when all five operations passed, 1 when a result check failed, otherwise the
	// status of the OpenCL call that failed.
	int run(cl_device_id device, cl_context context, cl_command_queue queue);
	void releaseCL();
	const char *getName() const { return displayName; }
	// Points to a literal or into this object, so it must not be used after the test is deleted.
	// It stays empty when only a result check failed.
	const char *getMessage() const { return message; }
	void kernelName(int op, char *buffer) const;
	bool checkResults(int op);

protected:
	cl_device_id device = nullptr;
	cl_context context = nullptr;
	cl_command_queue queue = nullptr;
	cl_program program = nullptr;
	cl_mem bufferA = nullptr;
	cl_mem bufferB = nullptr;
	cl_mem resultBuffer = nullptr;
	const char *message = "";
	// Owned here, and replaced each time run() builds a program.
	char *buildLog = nullptr;
	unsigned elementCount;
	const char *typeName;
	const char *dimensionName;
	char displayName[32];
	// Indexed by ArrayOperation; null marks a kernel that has not been created.
	cl_kernel *kernels;
	// Not owned: the leaf points these at its vectors, after this class's constructor has
	// finished.
	void *hostA = nullptr;
	void *hostB = nullptr;
	void *hostResult = nullptr;

private:
	void fetchBuildLog();
	// Storage for the messages that name a kernel, so getMessage() outlives run().
	char formattedMessage[64];
};

class MultiDimensionalArraysTest2D : public MultiDimensionalArraysTest {
public:
	MultiDimensionalArraysTest2D(const char *typeName, int width, int height);
	cl_int enqueueKernel(cl_kernel kernel) override;
	bool makeSource(char *buffer, size_t *length) override;

protected:
	int width;
	int height;
};

class MultiDimensionalArraysTest3D : public MultiDimensionalArraysTest {
public:
	MultiDimensionalArraysTest3D(const char *typeName, int width, int height, int depth);
	cl_int enqueueKernel(cl_kernel kernel) override;
	bool makeSource(char *buffer, size_t *length) override;

protected:
	int width;
	int height;
	int depth;
};

// Left undefined, so a kind that has no specialisation below fails to compile. Host is the type
// stored on the host, and random() has the signature that fillArrayInputs() takes as its
// generator.
template <ElementKind Kind>
struct ElementTraits;
template <>
struct ElementTraits<ELEM_INT> {
	using Host = int32_t;
	static Host random() { return randomInt(); }
};
template <>
struct ElementTraits<ELEM_UINT> {
	using Host = uint32_t;
	static Host random() { return randomUInt(); }
};
template <>
struct ElementTraits<ELEM_SHORT> {
	using Host = int16_t;
	static Host random() { return randomShort(); }
};
template <>
struct ElementTraits<ELEM_USHORT> {
	using Host = uint16_t;
	static Host random() { return randomUShort(); }
};
// Signed char shares the unsigned host type. Inputs run from 1 to 3, so sums, products and
// quotients stay between 0 and 9 and look the same in either type.
template <>
struct ElementTraits<ELEM_CHAR> {
	using Host = uint8_t;
	static Host random() { return randomChar(); }
};
template <>
struct ElementTraits<ELEM_UCHAR> {
	using Host = uint8_t;
	static Host random() { return randomUChar(); }
};
template <>
struct ElementTraits<ELEM_FLOAT> {
	using Host = float;
	static Host random() { return randomFloat(); }
};

// A leaf owns its three host arrays; Dimension is the 2D or 3D class.
template <class Dimension, ElementKind Kind, int Width>
class ArraysTestLeaf final : public Dimension {
	using Host = typename ElementTraits<Kind>::Host;
	// A 3-vector takes the room of four components in OpenCL, so int3 has 4 slots and a 4 x 4
	// array of it needs 16 * 4 * 4 = 256 bytes.
	static constexpr int slots = storageSlots(Width);

public:
	// Takes two sizes for the 2D class and three for the 3D class; another count finds no base
	// constructor and does not compile. Width must be one that arrayTypeName() knows, since it
	// returns null for others, such as 5.
	template <class... Sizes>
	explicit ArraysTestLeaf(Sizes... sizes) : Dimension(arrayTypeName(Kind, Width), sizes...)
	{
		// Zeroed although every compared slot is written before use: the unused
		// fourth slot of a 3-vector still goes to the device.
		const size_t n = size_t(this->elementCount) * slots;
		a.assign(n, Host());
		b.assign(n, Host());
		result.assign(n, Host());
		// Must follow the assign() calls, which allocate the storage. The vectors are not resized
		// afterwards, so these pointers hold for the life of the test.
		this->hostA = a.data();
		this->hostB = b.data();
		this->hostResult = result.data();
	}

	size_t getBufferSize() override { return size_t(this->elementCount) * slots * sizeof(Host); }

	void fillInputs(int op) override
	{
		// Passes Width, not slots, so the padding of a 3-vector is left unwritten.
		fillArrayInputs<Host>(ElementTraits<Kind>::random, getOperationArity(op),
				      this->elementCount, Width, a.data(), b.data());
	}

	// The index counts elements, not components: element 2 of an int3 array starts at slot 8.
	void *elementA(unsigned index) override { return a.data() + size_t(index) * slots; }
	void *elementB(unsigned index) override { return b.data() + size_t(index) * slots; }
	void *elementResult(unsigned index) override { return result.data() + size_t(index) * slots; }

private:
	std::vector<Host> a;
	std::vector<Host> b;
	std::vector<Host> result;
};

// Makes six aliases per element type, for example Test2DInt, Test2DInt2 and so on to Test2DInt16.
// The last line has no semicolon because each use supplies it.
#define ARRAYS_TEST_LEAVES(dim, Kind, Name)                                                    \
	using Test##dim##Name = ArraysTestLeaf<MultiDimensionalArraysTest##dim, Kind, 1>;      \
	using Test##dim##Name##2 = ArraysTestLeaf<MultiDimensionalArraysTest##dim, Kind, 2>;   \
	using Test##dim##Name##3 = ArraysTestLeaf<MultiDimensionalArraysTest##dim, Kind, 3>;   \
	using Test##dim##Name##4 = ArraysTestLeaf<MultiDimensionalArraysTest##dim, Kind, 4>;   \
	using Test##dim##Name##8 = ArraysTestLeaf<MultiDimensionalArraysTest##dim, Kind, 8>;   \
	using Test##dim##Name##16 = ArraysTestLeaf<MultiDimensionalArraysTest##dim, Kind, 16>

// Seven types in six widths give 42 aliases per dimension count. addAllTests() in main.cpp creates
// them by these names, so a new type needs a line here and its tests there.
ARRAYS_TEST_LEAVES(2D, ELEM_INT, Int);
ARRAYS_TEST_LEAVES(2D, ELEM_UINT, UInt);
ARRAYS_TEST_LEAVES(2D, ELEM_CHAR, Char);
ARRAYS_TEST_LEAVES(2D, ELEM_UCHAR, UChar);
ARRAYS_TEST_LEAVES(2D, ELEM_SHORT, Short);
ARRAYS_TEST_LEAVES(2D, ELEM_USHORT, UShort);
ARRAYS_TEST_LEAVES(2D, ELEM_FLOAT, Float);
ARRAYS_TEST_LEAVES(3D, ELEM_INT, Int);
ARRAYS_TEST_LEAVES(3D, ELEM_UINT, UInt);
ARRAYS_TEST_LEAVES(3D, ELEM_SHORT, Short);
ARRAYS_TEST_LEAVES(3D, ELEM_USHORT, UShort);
ARRAYS_TEST_LEAVES(3D, ELEM_CHAR, Char);
ARRAYS_TEST_LEAVES(3D, ELEM_UCHAR, UChar);
ARRAYS_TEST_LEAVES(3D, ELEM_FLOAT, Float);

#undef ARRAYS_TEST_LEAVES
