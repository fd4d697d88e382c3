// Scripted mode: platforms and devices from the config, and the generic recorded answer of
// every other call.
#include "opencl_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace norvel::test {
namespace {

// Prints every platform and device the way detection reads them: statuses, sizes and bytes.
int print_scripted_picture(const opencl_library& cl) {
    // Count first with no list, then fetch that many handles, as detection does.
    cl_uint platform_count = 0;
    // The status and the count are printed by separate calls, because the order of argument
    // evaluation is unspecified and the count could otherwise be read before the call fills it.
    std::printf("platforms %d", LAYER_FUNCTION(cl, clGetPlatformIDs)(0, nullptr, &platform_count));
    std::printf(" %u\n", platform_count);
    std::vector<cl_platform_id> platforms(platform_count);
    LAYER_FUNCTION(cl, clGetPlatformIDs)(platform_count, platforms.data(), nullptr);
    for (cl_platform_id platform : platforms) {
        std::printf("platform %s\n", platform_text(cl, platform, CL_PLATFORM_VERSION).c_str());
        cl_uint device_count = 0;
        // The status is printed even when the count query fails; for a failing platform it is
        // expected to be -1 with a count of 0.
        const cl_int status = LAYER_FUNCTION(cl, clGetDeviceIDs)(platform, CL_DEVICE_TYPE_ALL, 0,
                                                                 nullptr, &device_count);
        std::printf("devices %d %u\n", status, device_count);
        std::vector<cl_device_id> devices(device_count);
        // The list is only fetched when the count query found devices, so a failing platform
        // prints just its count line.
        if (device_count > 0)
            LAYER_FUNCTION(cl, clGetDeviceIDs)
        (platform, CL_DEVICE_TYPE_ALL, device_count, devices.data(), nullptr);
        for (cl_device_id device : devices) {
            std::size_t size = 0;
            // A size query first; bytes are only read when it succeeded with a nonzero size, so a
            // failing device prints its status, size 0 and empty brackets.
            const cl_int info =
                LAYER_FUNCTION(cl, clGetDeviceInfo)(device, CL_DEVICE_VERSION, 0, nullptr, &size);
            std::vector<char> bytes(size);
            if (info == CL_SUCCESS && size > 0)
                LAYER_FUNCTION(cl, clGetDeviceInfo)
            (device, CL_DEVICE_VERSION, size, bytes.data(), nullptr);
            std::printf("device %d %zu [", info, size);
            for (const char c : bytes)
                std::printf("%c", c == '\0' ? '0' : c);
            std::printf("]\n");
        }
    }
    return 0;
}

TEST(OpenCLLayerScripted, PlatformsAndDevicesComeFromTheConfig) {
    layer_child child;
    // fail_device_info and fail_device_ids act on the device or platform added just before them:
    // the "broken" device answers CL_INVALID_DEVICE, and the second platform answers
    // CL_DEVICE_NOT_FOUND.
    child.config()
        .scripted()
        .add_platform("OpenCL 2.0 scripted")
        .add_device("OpenCL 1.2 first")
        .add_device("OpenCL 1")
        .add_device_bytes("OpenCL 1,2")
        .add_device("OpenCL 2.0 broken")
        .fail_device_info(CL_INVALID_DEVICE)
        .add_platform()
        .fail_device_ids(CL_DEVICE_NOT_FOUND)
        .add_platform();
    const child_result result = run_with_layer(child, print_scripted_picture);
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // "OpenCL 1.2 first" is 16 characters plus a NUL, 17; bytes given with add_device_bytes come
    // with no NUL, so "OpenCL 1,2" reports 10. Platforms added without a text print an empty
    // version, and the third platform, which has no devices, also gives -1 and 0.
    EXPECT_EQ(result.output,
              "platforms 0 3\n"
              "platform OpenCL 2.0 scripted\n"
              "devices 0 4\n"
              "device 0 17 [OpenCL 1.2 first0]\n"
              "device 0 9 [OpenCL 10]\n"
              "device 0 10 [OpenCL 1,2]\n"
              "device -33 0 []\n"
              "platform \n"
              "devices -1 0\n"
              "platform \n"
              "devices -1 0\n");
}

// Failing every clGetPlatformIDs call gives -6, CL_OUT_OF_HOST_MEMORY, with a count of 0, so no
// platform or device is printed.
TEST(OpenCLLayerScripted, EnumerationFailsWhenConfigured) {
    layer_child child;
    child.config()
        .scripted()
        .add_platform()
        .add_device("OpenCL 1.2 x")
        .fail_every_call("clGetPlatformIDs", CL_OUT_OF_HOST_MEMORY);
    const child_result result = run_with_layer(child, print_scripted_picture);
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output, "platforms -6 0\n");
}

// Answers attach to the device added just before them: the first name goes to device a; the second
// name and the vendor id go to device b.
TEST(OpenCLLayerScripted, DeviceAnswersBelongToTheirDevice) {
    layer_child child;
    child.config()
        .scripted()
        .add_platform()
        .add_device("OpenCL 1.2 a")
        .answer_device_bytes(CL_DEVICE_NAME, std::string("first\0", 6))
        .add_device("OpenCL 1.2 b")
        .answer_device_bytes(CL_DEVICE_NAME, std::string("second\0", 7))
        .answer_device_value(CL_DEVICE_VENDOR_ID, cl_uint{7});
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        cl_platform_id platform = nullptr;
        LAYER_FUNCTION(cl, clGetPlatformIDs)(1, &platform, nullptr);
        cl_device_id devices[2] = {};
        LAYER_FUNCTION(cl, clGetDeviceIDs)(platform, CL_DEVICE_TYPE_ALL, 2, devices, nullptr);
        cl_uint vendor = 0;
        const cl_int status = LAYER_FUNCTION(cl, clGetDeviceInfo)(devices[1], CL_DEVICE_VENDOR_ID,
                                                                  sizeof vendor, &vendor, nullptr);
        // Device b still reports the version given to add_device next to its own name and vendor
        // answers.
        std::printf("%s %s %s %d %u\n", device_text(cl, devices[0], CL_DEVICE_NAME).c_str(),
                    device_text(cl, devices[1], CL_DEVICE_NAME).c_str(),
                    device_text(cl, devices[1], CL_DEVICE_VERSION).c_str(), status, vendor);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output, "first second OpenCL 1.2 b 0 7\n");
}

// Unconfigured calls are expected to succeed: clCreateBuffer returns
// scripted_fake_handle("clCreateBuffer") with status 0, and clFlush returns 0. Configured ones
// return what the config names: 0x1234 with -65 for clCreateImage, and -36 for clFinish.
TEST(OpenCLLayerScripted, OtherCallsRecordTheirArgumentsAndReturnTheConfiguredValues) {
    layer_child child;
    child.config()
        .scripted()
        .return_value("clCreateImage", 0x1234)
        .errcode("clCreateImage", CL_INVALID_IMAGE_DESCRIPTOR)
        .return_value("clFinish", static_cast<std::uint64_t>(CL_INVALID_COMMAND_QUEUE));
    // Logging is requested before the child runs; the returned value is what read_call_log reads
    // afterwards.
    const std::string log = child.log_calls();
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        cl_int status = 99;
        // A handle that is never created, so the log has a known value to show as the first
        // argument.
        const auto context = reinterpret_cast<cl_context>(std::uintptr_t{0xC0});
        cl_mem buffer =
            LAYER_FUNCTION(cl, clCreateBuffer)(context, CL_MEM_READ_ONLY, 4096, nullptr, &status);
        std::printf("buffer %#llx %d\n",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(buffer)),
                    status);
        cl_mem image =
            LAYER_FUNCTION(cl, clCreateImage)(context, 0, nullptr, nullptr, nullptr, &status);
        std::printf("image %#llx %d\n",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(image)),
                    status);
        std::printf("finish %d\n", LAYER_FUNCTION(cl, clFinish)(nullptr));
        std::printf("flush %d\n", LAYER_FUNCTION(cl, clFlush)(nullptr));
        // clSVMFree returns nothing, so it shows only in the log, as the fifth call.
        LAYER_FUNCTION(cl, clSVMFree)(context, nullptr);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "buffer %#llx 0\nimage 0x1234 -65\nfinish -36\nflush 0\n",
                  static_cast<unsigned long long>(scripted_fake_handle("clCreateBuffer")));
    EXPECT_EQ(result.output, expected);

    const std::vector<logged_call> calls = read_call_log(log);
    // Five calls: buffer, image, finish, flush and SVM free, logged in the order they were made.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].function, "clCreateBuffer");
    ASSERT_EQ(calls[0].arguments.size(), 5u);
    EXPECT_EQ(calls[0].arguments[0], 0xC0u);
    EXPECT_EQ(calls[0].arguments[1], std::uint64_t{CL_MEM_READ_ONLY});
    EXPECT_EQ(calls[0].arguments[2], 4096u);
    EXPECT_EQ(calls[0].arguments[3], 0u);
    // The fifth argument is the address of status, which is not null.
    EXPECT_NE(calls[0].arguments[4], 0u);
    EXPECT_EQ(calls[4].function, "clSVMFree");
}

TEST(OpenCLLayerScripted, TheLogCanShowPartitionPropertyListsAsOpenclReadsThem) {
    layer_child child;
    // Partition lists are expected to appear in the log as extra words after a call's arguments.
    child.config().scripted().log_partition_properties();
    const std::string log = child.log_calls();
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        const auto create = LAYER_FUNCTION(cl, clCreateSubDevices);
        // The words after each list's end are not read.
        const cl_device_partition_property by_counts[] = {
            CL_DEVICE_PARTITION_BY_COUNTS, 2, 1, 0, 0, 99};
        const cl_device_partition_property equally[] = {CL_DEVICE_PARTITION_EQUALLY, 4, 0, 99};
        cl_uint count = 0;
        // Expected in the log through both zeros: the counts 2 and 1, the 0 that ends the counts,
        // then the 0 that ends the list.
        create(nullptr, by_counts, 0, nullptr, &count);
        create(nullptr, equally, 0, nullptr, &count);
        // A null list is expected to add no words to its call's record.
        create(nullptr, nullptr, 0, nullptr, &count);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    std::vector<std::vector<std::uint64_t>> lists;
    for (const logged_call& call : read_call_log(log))
        lists.emplace_back(call.arguments.begin() + 5, call.arguments.end());
    EXPECT_EQ(
        lists,
        (std::vector<std::vector<std::uint64_t>>{
            {CL_DEVICE_PARTITION_BY_COUNTS, 2, 1, 0, 0}, {CL_DEVICE_PARTITION_EQUALLY, 4, 0}, {}}));
}

TEST(OpenCLLayerScripted, TheLogShowsCallsThatOverlap) {
    layer_child child;
    // Every call is held back once entered, so a second call can start while the first is still
    // inside.
    child.config().scripted().delay_each_call(1000000);
    const std::string log = child.log_calls();
    const child_result result = run_with_layer(child, [&log](const opencl_library& cl) {
        // The lambda captures cl by reference, so the thread is joined before the body returns.
        std::thread slow([&] { LAYER_FUNCTION(cl, clFinish)(nullptr); });
        // The slow call's line is written when it enters, before its delay.
        while (read_call_log(log).empty())
            std::this_thread::yield();
        // Made while clFinish is still held inside, so its record is expected to count one call in
        // flight.
        LAYER_FUNCTION(cl, clFlush)(nullptr);
        slow.join();
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::vector<logged_call> calls = read_call_log(log);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, "clFinish");
    // concurrent counts the calls already inside when a call enters: none for clFinish, one for
    // clFlush.
    EXPECT_EQ(calls[0].concurrent, 0u);
    EXPECT_EQ(calls[1].function, "clFlush");
    EXPECT_EQ(calls[1].concurrent, 1u);
}

}  // namespace
}  // namespace norvel::test
