// Test-only interposer, loaded with LD_PRELOAD in front of the OpenCL ICD loader.
//
// The arrays test asks for a GPU device; a CPU-only OpenCL implementation offers none. This
// widens a GPU request to GPU or CPU, so the program runs unchanged on a CPU device.
//
// For the tests of the program's own failure paths it can also spoil result reads, chosen
// by CL_TEST_READ_FAULT: "error" fails every clEnqueueReadBuffer without reading, "corrupt"
// reads and then changes the first byte.

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

template <class F>
F nextSymbol(const char *name)
{
	return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char *readFault()
{
	const char *fault = getenv("CL_TEST_READ_FAULT");
	return fault ? fault : "";
}

} // namespace

extern "C" {

CL_API_ENTRY cl_int CL_API_CALL clGetDeviceIDs(cl_platform_id platform, cl_device_type type,
					       cl_uint count, cl_device_id *devices,
					       cl_uint *found)
{
	static auto next = nextSymbol<decltype(&clGetDeviceIDs)>("clGetDeviceIDs");
	if (!next)
		return CL_INVALID_PLATFORM;
	if (type & CL_DEVICE_TYPE_GPU)
		type |= CL_DEVICE_TYPE_CPU;
	return next(platform, type, count, devices, found);
}

CL_API_ENTRY cl_int CL_API_CALL clEnqueueReadBuffer(cl_command_queue queue, cl_mem buffer,
						    cl_bool blocking, size_t offset, size_t size,
						    void *ptr, cl_uint waitCount,
						    const cl_event *waitList, cl_event *event)
{
	static auto next = nextSymbol<decltype(&clEnqueueReadBuffer)>("clEnqueueReadBuffer");
	if (!next)
		return CL_INVALID_COMMAND_QUEUE;
	if (strcmp(readFault(), "error") == 0)
		return CL_OUT_OF_RESOURCES;
	const cl_int status = next(queue, buffer, blocking, offset, size, ptr, waitCount, waitList,
				   event);
	if (status == CL_SUCCESS && blocking && size > 0 && strcmp(readFault(), "corrupt") == 0)
		static_cast<unsigned char *>(ptr)[0] ^= 0x01;
	return status;
}

} // extern "C"
