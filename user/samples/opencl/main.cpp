// cl_multidim_arrays_test: element-wise arithmetic over 2D and 3D arrays on the OpenCL GPU
// device, checked against the host.

#include "multidim_arrays_test.h"

#include <cfenv>
#include <cstdio>
#include <cstdlib>

namespace {

// The list owns the test as well as the node: deleteTests() deletes both.
struct TestNode {
	MultiDimensionalArraysTest *test;
	TestNode *next;
};

// Filled by initOpenCL() and passed to run() for each test. The context and queue stay in use
// until releaseOpenCL() at the end of main().
cl_platform_id platform;
cl_device_id device;
cl_context context;
cl_command_queue queue;
TestNode *head;
TestNode *tail;
int testCount;
const char *errorMessage = "";

// Takes the first platform and its first GPU. A failure at any step has to leave nothing held,
// because main() then exits without calling releaseOpenCL().
bool initOpenCL()
{
	cl_int status = clGetPlatformIDs(1, &platform, nullptr);
	if (status != CL_SUCCESS) {
		errorMessage = "Error getting platform id!";
		return false;
	}
	// A platform that has no GPU fails here, as no other device type is asked for.
	status = clGetDeviceIDs(platform, CL_DEVICE_TYPE_GPU, 1, &device, nullptr);
	if (status != CL_SUCCESS) {
		errorMessage = "Error getting device ids";
		return false;
	}
	context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &status);
	if (status != CL_SUCCESS) {
		errorMessage = "Error creating context";
		return false;
	}
	queue = clCreateCommandQueue(context, device, 0, &status);
	if (status != CL_SUCCESS) {
		errorMessage = "Error creating command queue";
		// The context already exists at this point, so it is given back here rather than by the
		// caller.
		clReleaseContext(context);
		return false;
	}
	return true;
}

// Tries both releases even if the first one fails. When both fail, the message kept is the one
// about the context.
bool releaseOpenCL()
{
	bool released = true;
	if (clReleaseCommandQueue(queue) != CL_SUCCESS) {
		errorMessage = "Error releasing command queue";
		released = false;
	}
	if (clReleaseContext(context) != CL_SUCCESS) {
		errorMessage = "Error releasing context";
		released = false;
	}
	return released;
}

const char *getErrorMessage()
{
	return errorMessage;
}

// Takes ownership of test and appends it at the tail, so tests run in the order in which they were
// added.
void addTest(MultiDimensionalArraysTest *test)
{
	TestNode *node = new TestNode{test, nullptr};
	if (tail)
		tail->next = node;
	else
		head = node;
	tail = node;
	testCount++;
}

// Sets the mode for this thread's floating-point arithmetic on the host, not for the kernels on
// the device. It stays set until the program ends, so the references that the results are checked
// against must not depend on it.
void setRoundingMode()
{
	fesetround(FE_DOWNWARD);
}

// Returns the number of failed tests.
int runTests()
{
	// An empty list counts as success and prints no report.
	if (!head)
		return 0;
	// Must come before the loop, since run() draws its random inputs through fillInputs().
	seedRandom();
	printf("Multi-Dimensional Arrays Tests:\n\n");

	int passed = 0;
	int failed = 0;
	for (TestNode *node = head; node; node = node->next) {
		MultiDimensionalArraysTest *test = node->test;
		printf("%s\n", test->getName());
		// Any non-zero value is a failure: 1 for a wrong result, otherwise an OpenCL status. After
		// a wrong result the message is still empty, as the checker has already printed the
		// details to stdout.
		if (test->run(device, context, queue) != 0) {
			printf("Failed: %s\n", test->getMessage());
			failed++;
		} else {
			printf("Passed\n");
			passed++;
		}
		// Needed after a failure too: run() returns early and leaves behind whatever it had
		// created. Releasing here also means that one test's device objects are gone before the
		// next test starts.
		test->releaseCL();
	}

	printf("\nDone!\n\nPassed: %d\nFailed: %d\nTotal: %d\n", passed, failed, testCount);
	return failed;
}

// Unlinks a node before deleting it, so head never points to freed memory. Clearing tail lets
// addTest() start a new list afterwards.
void deleteTests()
{
	while (head) {
		TestNode *node = head;
		head = node->next;
		delete node->test;
		delete node;
		testCount--;
	}
	tail = nullptr;
}

// Adds 84 tests: 7 element types in 6 widths, for 2 dimension counts. A 4 x 4 array has 16
// elements and a 4 x 4 x 4 array has 64. The order is the same as the one the ClTestList test
// expects of arrayTests, so a change here concerns that table too.
void addAllTests()
{
	addTest(new Test2DInt(4, 4));
	addTest(new Test2DInt2(4, 4));
	addTest(new Test2DInt3(4, 4));
	addTest(new Test2DInt4(4, 4));
	addTest(new Test2DInt8(4, 4));
	addTest(new Test2DInt16(4, 4));
	addTest(new Test2DUInt(4, 4));
	addTest(new Test2DUInt2(4, 4));
	addTest(new Test2DUInt3(4, 4));
	addTest(new Test2DUInt4(4, 4));
	addTest(new Test2DUInt8(4, 4));
	addTest(new Test2DUInt16(4, 4));
	addTest(new Test2DChar(4, 4));
	addTest(new Test2DChar2(4, 4));
	addTest(new Test2DChar3(4, 4));
	addTest(new Test2DChar4(4, 4));
	addTest(new Test2DChar8(4, 4));
	addTest(new Test2DChar16(4, 4));
	addTest(new Test2DUChar(4, 4));
	addTest(new Test2DUChar2(4, 4));
	addTest(new Test2DUChar3(4, 4));
	addTest(new Test2DUChar4(4, 4));
	addTest(new Test2DUChar8(4, 4));
	addTest(new Test2DUChar16(4, 4));
	addTest(new Test2DShort(4, 4));
	addTest(new Test2DShort2(4, 4));
	addTest(new Test2DShort3(4, 4));
	addTest(new Test2DShort4(4, 4));
	addTest(new Test2DShort8(4, 4));
	addTest(new Test2DShort16(4, 4));
	addTest(new Test2DUShort(4, 4));
	addTest(new Test2DUShort2(4, 4));
	addTest(new Test2DUShort3(4, 4));
	addTest(new Test2DUShort4(4, 4));
	addTest(new Test2DUShort8(4, 4));
	addTest(new Test2DUShort16(4, 4));
	addTest(new Test2DFloat(4, 4));
	addTest(new Test2DFloat2(4, 4));
	addTest(new Test2DFloat3(4, 4));
	addTest(new Test2DFloat4(4, 4));
	addTest(new Test2DFloat8(4, 4));
	addTest(new Test2DFloat16(4, 4));

	// Short and ushort come before char and uchar here.
	addTest(new Test3DInt(4, 4, 4));
	addTest(new Test3DInt2(4, 4, 4));
	addTest(new Test3DInt3(4, 4, 4));
	addTest(new Test3DInt4(4, 4, 4));
	addTest(new Test3DInt8(4, 4, 4));
	addTest(new Test3DInt16(4, 4, 4));
	addTest(new Test3DUInt(4, 4, 4));
	addTest(new Test3DUInt2(4, 4, 4));
	addTest(new Test3DUInt3(4, 4, 4));
	addTest(new Test3DUInt4(4, 4, 4));
	addTest(new Test3DUInt8(4, 4, 4));
	addTest(new Test3DUInt16(4, 4, 4));
	addTest(new Test3DShort(4, 4, 4));
	addTest(new Test3DShort2(4, 4, 4));
	addTest(new Test3DShort3(4, 4, 4));
	addTest(new Test3DShort4(4, 4, 4));
	addTest(new Test3DShort8(4, 4, 4));
	addTest(new Test3DShort16(4, 4, 4));
	addTest(new Test3DUShort(4, 4, 4));
	addTest(new Test3DUShort2(4, 4, 4));
	addTest(new Test3DUShort3(4, 4, 4));
	addTest(new Test3DUShort4(4, 4, 4));
	addTest(new Test3DUShort8(4, 4, 4));
	addTest(new Test3DUShort16(4, 4, 4));
	addTest(new Test3DChar(4, 4, 4));
	addTest(new Test3DChar2(4, 4, 4));
	addTest(new Test3DChar3(4, 4, 4));
	addTest(new Test3DChar4(4, 4, 4));
	addTest(new Test3DChar8(4, 4, 4));
	addTest(new Test3DChar16(4, 4, 4));
	addTest(new Test3DUChar(4, 4, 4));
	addTest(new Test3DUChar2(4, 4, 4));
	addTest(new Test3DUChar3(4, 4, 4));
	addTest(new Test3DUChar4(4, 4, 4));
	addTest(new Test3DUChar8(4, 4, 4));
	addTest(new Test3DUChar16(4, 4, 4));
	addTest(new Test3DFloat(4, 4, 4));
	addTest(new Test3DFloat2(4, 4, 4));
	addTest(new Test3DFloat3(4, 4, 4));
	addTest(new Test3DFloat4(4, 4, 4));
	addTest(new Test3DFloat8(4, 4, 4));
	addTest(new Test3DFloat16(4, 4, 4));
}

} // namespace

// The report lines are the same whatever happens; the exit status tells a script whether
// set-up, every test and the release succeeded.
int main(int argc, char **argv)
{
	if (!initOpenCL()) {
		fprintf(stderr, "%s\n", getErrorMessage());
		return EXIT_FAILURE;
	}

	addAllTests();
	setRoundingMode();
	const int failed = runTests();
	// Shows the whole report before the program waits for input, even when stdout is a pipe and
	// fully buffered.
	fflush(stdout);

	// Holds a console window open until there is input; at end of file it returns at once.
	getchar();

	// Frees host memory only, since runTests() has already released the tests' device objects.
	deleteTests();
	if (!releaseOpenCL()) {
		fprintf(stderr, "%s\n", getErrorMessage());
		return EXIT_FAILURE;
	}
	return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
