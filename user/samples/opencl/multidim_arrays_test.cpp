/*
 * Builds one generated program per test, then runs its five kernels in turn over the same three
 * device buffers and compares each result with values computed on the host. The shared sequence is
 * in run(); the source and the index range come from the 2D and 3D classes, the host arrays and
 * random inputs from the class derived from those. Handles are stored in the object as they are
 * created and are null otherwise, so releaseCL() can clean up wherever run() stopped. Call
 * releaseCL() after each run(): a second run() would overwrite the handles, and the destructor
 * does not release them.
 */
#include "multidim_arrays_test.h"

#include <cstdio>

namespace {

// Statuses of calls made as one step: the first failure is the one worth reporting, as
// ORing OpenCL codes gives a number that is none of them.
cl_int firstFailure(cl_int sofar, cl_int next)
{
	// Both calls have been made by the time this runs, so a failed first call does not stop the
	// second. With statuses -38 and -51 the result is -38; with 0 and -51 it is -51.
	return sofar != CL_SUCCESS ? sofar : next;
}

} // namespace

// Keeps the two name pointers without copying the text, so both strings must outlive the test. The
// empty parentheses after the kernel array set all its handles to null, which releaseCL() relies
// on if run() stops before creating them.
MultiDimensionalArraysTest::MultiDimensionalArraysTest(const char *typeName,
						       const char *dimensionName,
						       unsigned elementCount)
	: elementCount(elementCount), typeName(typeName), dimensionName(dimensionName),
	  kernels(new cl_kernel[OPERATION_COUNT]())
{
	// The longest name, "Dimension:3D, Type:ushort16", takes 27 characters and the NUL, which fits
	// the 32 available.
	snprintf(displayName, sizeof(displayName), "Dimension:%s, Type:%s", dimensionName, typeName);
	formattedMessage[0] = '\0';
}

// Frees host memory only. The OpenCL handles are the business of releaseCL(), which has to run
// first.
MultiDimensionalArraysTest::~MultiDimensionalArraysTest()
{
	delete[] buildLog;
	delete[] kernels;
}

void MultiDimensionalArraysTest::kernelName(int op, char *buffer) const
{
	formatKernelName(typeName, op, dimensionName, buffer, KERNEL_NAME_SIZE);
}

// Passes the addresses of element 0, from which the checker walks through all elementCount
// elements. A mismatch is printed to stdout.
bool MultiDimensionalArraysTest::checkResults(int op)
{
	return checkArrayResults(typeName, op, elementCount, elementA(0), elementB(0),
				 elementResult(0), stdout);
}

// Asks for the size first and then for the text. Relies on run() having set the program and device
// members.
void MultiDimensionalArraysTest::fetchBuildLog()
{
	// A failed size query would leave logSize undefined; keep an empty log instead.
	size_t logSize = 0;
	if (clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &logSize) !=
	    CL_SUCCESS)
		logSize = 0;
	// Drops the log of an earlier run; deleting null on the first run does nothing.
	delete[] buildLog;
	buildLog = new char[logSize + 1];
	if (logSize > 0 && clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, logSize,
						 buildLog, nullptr) != CL_SUCCESS)
		logSize = 0;
	// If the text could not be read, logSize is 0 here and the log becomes an empty string instead
	// of uninitialised memory.
	buildLog[logSize] = '\0';
}

// The parameters hide the members of the same names. The members must be set first because
// fetchBuildLog() and enqueueKernel() read them.
int MultiDimensionalArraysTest::run(cl_device_id device, cl_context context,
				    cl_command_queue queue)
{
	const size_t size = getBufferSize();
	this->device = device;
	this->context = context;
	this->queue = queue;

	char source[SOURCE_BUFFER_SIZE];
	size_t length = 0;
	if (!makeSource(source, &length)) {
		message = "Program cannot be created";
		return CL_INVALID_VALUE;
	}

	cl_int status = CL_SUCCESS;
	const char *sources[] = {source};
	// OpenCL keeps its own copy of the text, so the local buffer may go out of scope when run()
	// returns.
	program = clCreateProgramWithSource(context, 1, sources, &length, &status);
	if (status != CL_SUCCESS) {
		program = nullptr;
		message = "Program cannot be created";
		return status;
	}

	// With no callback given, the call returns when the build is over, so the log can be fetched
	// straight away. It is fetched on success as well but printed only on failure.
	status = clBuildProgram(program, 1, &device, nullptr, nullptr, nullptr);
	fetchBuildLog();
	if (status != CL_SUCCESS) {
		message = "Program cannot be built";
		printf("%s\n", buildLog);
		return status;
	}

	// The contents copied here are not yet the test inputs; the second loop writes those before
	// each kernel runs.
	bufferA = clCreateBuffer(context, CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, size, hostA,
				 &status);
	if (status != CL_SUCCESS) {
		bufferA = nullptr;
		message = "Memory A cannot allocated";
		return status;
	}
	bufferB = clCreateBuffer(context, CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, size, hostB,
				 &status);
	if (status != CL_SUCCESS) {
		bufferB = nullptr;
		message = "Memory B cannot allocated";
		return status;
	}
	resultBuffer = clCreateBuffer(context, CL_MEM_WRITE_ONLY, size, nullptr, &status);
	if (status != CL_SUCCESS) {
		resultBuffer = nullptr;
		message = "Result memory cannot allocated";
		return status;
	}

	char name[KERNEL_NAME_SIZE];
	// Every kernel is created and given its arguments before the first one runs, so a missing
	// kernel fails the test before any result is compared.
	for (int op = 0; op < OPERATION_COUNT; op++) {
		kernelName(op, name);
		kernels[op] = clCreateKernel(program, name, &status);
		if (status != CL_SUCCESS) {
			kernels[op] = nullptr;
			snprintf(formattedMessage, sizeof(formattedMessage), "Kernel %s cannot be created",
				 name);
			message = formattedMessage;
			return status;
		}
		// The result always follows the inputs, so its argument index equals the arity: A, B,
		// result at 0, 1, 2 for two inputs, and A, result at 0, 1 for one.
		const int arity = getOperationArity(op);
		status = clSetKernelArg(kernels[op], 0, sizeof(cl_mem), &bufferA);
		if (arity == 2)
			status = firstFailure(status, clSetKernelArg(kernels[op], 1, sizeof(cl_mem),
								     &bufferB));
		status = firstFailure(status, clSetKernelArg(kernels[op], arity, sizeof(cl_mem),
							     &resultBuffer));
		if (status != CL_SUCCESS) {
			message = "Error while setting arguments";
			return status;
		}
	}

	for (int op = 0; op < OPERATION_COUNT; op++) {
		const int arity = getOperationArity(op);
		fillInputs(op);
		// The arguments refer to the buffers, not to their contents, so they need no resetting
		// when new inputs are written. The write blocks, so the host arrays may be refilled
		// afterwards.
		status = clEnqueueWriteBuffer(queue, bufferA, CL_TRUE, 0, size, hostA, 0, nullptr,
					      nullptr);
		if (arity == 2)
			status = firstFailure(status, clEnqueueWriteBuffer(queue, bufferB, CL_TRUE, 0,
									   size, hostB, 0, nullptr,
									   nullptr));
		if (status != CL_SUCCESS) {
			message = "Error while writing buffer";
			return status;
		}

		// This only queues the kernel. The queue made in main.cpp runs commands in order, so the
		// blocking read below also waits for the kernel to finish.
		status = enqueueKernel(kernels[op]);
		if (status != CL_SUCCESS) {
			// The creation loop left the last kernel's name in this buffer.
			kernelName(op, name);
			// This message is kept to 39 characters: the name is cut after 12.
			snprintf(formattedMessage, sizeof(formattedMessage),
				 "Error while running kernel %.12s", name);
			message = formattedMessage;
			return status;
		}

		// The host array still holds the previous operation's result after a failed
		// read: comparing it would test nothing.
		status = clEnqueueReadBuffer(queue, resultBuffer, CL_TRUE, 0, size, hostResult, 0,
					     nullptr, nullptr);
		if (status != CL_SUCCESS) {
			message = "Error while reading result";
			return status;
		}

		if (!checkResults(op))
			return 1;
	}
	return 0;
}

// Handles are set to null once released, so calling this twice, or after a run() that stopped
// early, is harmless. The program may go before its kernels, because OpenCL keeps it alive until
// they are released.
void MultiDimensionalArraysTest::releaseCL()
{
	// Statuses are ignored: nothing more can be done with an object that will not go.
	if (program)
		clReleaseProgram(program);
	program = nullptr;
	for (int op = 0; op < OPERATION_COUNT; op++) {
		if (kernels[op])
			clReleaseKernel(kernels[op]);
		kernels[op] = nullptr;
	}
	for (cl_mem *buffer : {&bufferA, &bufferB, &resultBuffer}) {
		if (*buffer)
			clReleaseMemObject(*buffer);
		*buffer = nullptr;
	}
}

MultiDimensionalArraysTest2D::MultiDimensionalArraysTest2D(const char *typeName, int width,
							   int height)
	: MultiDimensionalArraysTest(typeName, "2D", unsigned(width * height)), width(width),
	  height(height)
{
}

cl_int MultiDimensionalArraysTest2D::enqueueKernel(cl_kernel kernel)
{
	// The whole array is one work-group; range dimension 0 runs over the first index.
	const size_t range[2] = {size_t(width), size_t(height)};
	// Passing the range as the local size as well makes one group of width * height items, 16 for
	// a 4 x 4 array. The call fails if that exceeds the largest group the device allows.
	return clEnqueueNDRangeKernel(queue, kernel, 2, nullptr, range, range, 0, nullptr, nullptr);
}

bool MultiDimensionalArraysTest2D::makeSource(char *buffer, size_t *length)
{
	// The order must match the range in enqueueKernel(), or the work-item indices would not fit
	// the array shape in the source.
	const int sizes[2] = {width, height};
	return makeKernelSource(typeName, buffer, length, 2, sizes, SOURCE_BUFFER_SIZE);
}

MultiDimensionalArraysTest3D::MultiDimensionalArraysTest3D(const char *typeName, int width,
							   int height, int depth)
	: MultiDimensionalArraysTest(typeName, "3D", unsigned(width * height * depth)),
	  width(width), height(height), depth(depth)
{
}

cl_int MultiDimensionalArraysTest3D::enqueueKernel(cl_kernel kernel)
{
	// One work-group again, here of 4 * 4 * 4 = 64 items for the sizes used in main.cpp.
	const size_t range[3] = {size_t(width), size_t(height), size_t(depth)};
	return clEnqueueNDRangeKernel(queue, kernel, 3, nullptr, range, range, 0, nullptr, nullptr);
}

bool MultiDimensionalArraysTest3D::makeSource(char *buffer, size_t *length)
{
	const int sizes[3] = {width, height, depth};
	return makeKernelSource(typeName, buffer, length, 3, sizes, SOURCE_BUFFER_SIZE);
}
