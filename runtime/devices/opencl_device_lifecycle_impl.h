// Making, initialisation, memory allocation and shutdown of the device classes and the context
// error callback, written once over the binding's traits. Included by opencl_device.cpp only.
#pragma once

#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "devices/library_program.h"
#include "devices/opencl_buffer_allocation.h"
#include "devices/opencl_device.h"
#include "devices/opencl_device_work_dispatcher.h"
#include "devices/opencl_program.h"
#include "objects/byte_size.h"
#include "objects/logger.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/version.h"
#include "opencl/generic/version_functions.h"

namespace norvel::talvo::library {

namespace device_lifecycle {

// A log format with the version's number inside, made when compiling: logging it can fail in
// no way of its own.
struct version_line {
    // Zero-filled from the start, and with_number never writes the last of its 96 slots, so the
    // text always ends in a terminator.
    char text[96]{};
};

// Copies the three parts one after another; being consteval, it runs only while compiling, so an
// overlong line stops the build rather than a log call.
consteval version_line with_number(const char* before, const char* number, const char* after) {
    version_line line;
    std::size_t length = 0;
    for (const char* part : {before, number, after}) {
        for (; *part != '\0'; ++part) {
            // Checked before each character: at length 95 one more would take the last slot, so a
            // line holds at most 95 characters and text[95] stays zero.
            if (length + 1 == std::size(line.text))
                throw std::length_error("a version line longer than its buffer");
            line.text[length++] = *part;
        }
    }
    return line;
}

// Each member is a constant of its own Traits, built once for each version the device is
// instantiated with.
template <typename Traits>
struct version_messages {
    static constexpr version_line begin =
        with_number("Begin initialization of OpenCL ", Traits::number, " device {} named: {}");
    static constexpr version_line completion =
        with_number("Completed initialization of OpenCL ", Traits::number, " device named: {}");
    static constexpr version_line shutdown =
        with_number("Destroying OpenCL ", Traits::number, " device {}");
    // Only 2.0 says what it does with the kernels.
    static constexpr const char* detection =
        Traits::index == quarn::generic::v2_0
            ? "Detected {} builtin kernels. Creating a program that contains them."
            : "Detected {} builtin kernels.";
};

inline constexpr const char* builtin_label = "Builtin Kernels";

// OpenCL calls this on threads of its own: it only logs, and nothing escapes into OpenCL's C
// code, not even a failure to read the device's name.
template <typename Traits>
void context_error_callback(const char* error, const void*, std::size_t, void* user_data) noexcept {
    // user_data is what initialize hands to create_context, the device's own this; a null one is
    // logged and nothing else happens.
    if (user_data == nullptr) {
        log_error("Expected callback user_data to not be NULL.");
        return;
    }
    const auto* device = static_cast<const opencl_version_device<Traits>*>(user_data);
    std::string description;
    // The function is noexcept, so an exception from reading the name would end the process; every
    // kind is caught and written into the description instead.
    try {
        description = device->friendly_short_description();
    } catch (const std::exception& failure) {
        description = std::string("(its name could not be read: ") + failure.what() + ")";
    } catch (...) {
        description = "(its name could not be read)";
    }
    // A null message gets a line of its own rather than being passed to the formatter.
    if (error != nullptr)
        log_error("OpenCL context error callback triggered for device: {}.  Message: {}.",
                  description.c_str(), error);
    else
        log_error("OpenCL context error callback triggered for device: {}.  Message is null.",
                  description.c_str());
}

}  // namespace device_lifecycle

// The order matters: the context comes first, because the built-in program, the device queue and
// the dispatcher are all made from it. The dispatcher comes last and is set before it starts, so
// has_dispatcher refuses any later call.
template <typename Traits>
void opencl_version_device<Traits>::initialize() {
    // A second run would replace the context under the running dispatcher's queue: refused
    // before anything changes.
    if (has_dispatcher())
        throw std::logic_error(
            "Attempting to set a dispatcher on a library device that already has one set.");
    using text = device_lifecycle::version_messages<Traits>;
    log_info(text::begin.text, static_cast<const void*>(this), device_->name().c_str());

    // Made on this device alone, with the error callback and this as its user data; the
    // dispatcher's host queue later goes on the context's first device, which is this one.
    context_ =
        std::make_unique<context_type>(quarn::generic::version_functions<Traits>::create_context(
            {}, {*device_}, &device_lifecycle::context_error_callback<Traits>, this));

    const std::shared_ptr<library_device> self = shared_from_this();
    // Versions up to 1.1 are not asked for built-in kernels and always get an empty program.
    if constexpr (Traits::index <= quarn::generic::v1_1) {
        builtin_program_ =
            std::make_shared<empty_program>(true, self, device_lifecycle::builtin_label);
    } else {
        const std::vector<std::string> names = device_->built_in_kernels();
        log_info(text::detection, static_cast<std::uint64_t>(names.size()));
        // A device with no kernels gets the same empty program as older versions, not a program
        // built from an empty list.
        if (names.empty()) {
            builtin_program_ =
                std::make_shared<empty_program>(true, self, device_lifecycle::builtin_label);
        } else {
            const auto program = context_->create_program_from_builtin_kernels({*device_}, names);
            builtin_program_ = std::make_shared<opencl_version_program<Traits>>(
                true, self, program, device_lifecycle::builtin_label);
        }
    }

    // Only 2.0 and later make a default on-device queue, at the device's preferred size.
    if constexpr (Traits::index >= quarn::generic::v2_0) {
        log_info("Creating the default device command-queue.");
        const unsigned int size = device_->queue_on_device_preferred_size();
        default_device_queue_ = std::make_unique<typename Traits::device_command_queue>(
            context_->create_default_device_command_queue(*device_, false, size));
    }

    little_endian_ = device_->endian_little();

    std::unique_ptr<device_work_dispatcher> dispatcher =
        std::make_unique<opencl_device_work_dispatcher<context_type>>(*context_);
    // The dispatcher is stored before it starts its worker thread, which runs until shutdown.
    set_dispatcher(std::move(dispatcher));
    get_dispatcher().start();

    log_info(text::completion.text, device_->name().c_str());
}

template <typename Traits>
opencl_version_device<Traits>::opencl_version_device(const binding_device& device)
    : device_(std::make_unique<binding_device>(device)) {}

template <typename Traits>
opencl_version_device<Traits>::~opencl_version_device() = default;

// The byte count comes from type and count; the buffer is read-write with no host memory, and the
// allocation keeps a shared pointer to this device along with type and count.
template <typename Traits>
std::unique_ptr<device_memory_allocation> opencl_version_device<Traits>::memory_allocate_typed(
    std::uint64_t type, std::uint64_t count) {
    const std::uint64_t size = byte_size(type, count);
    // A null context means initialize has not made one yet.
    if (context_ == nullptr)
        throw std::logic_error(
            "Attempting to allocate device memory on a device that was not initialized.");
    auto buffer = context_->create_buffer(quarn::generic::cl::mem_read_write, size, nullptr);
    return std::make_unique<opencl_buffer_allocation<typename Traits::buffer>>(
        shared_from_this(), type, count, std::move(buffer));
}

template <typename Traits>
void opencl_version_device<Traits>::shutdown() {
    log_info(device_lifecycle::version_messages<Traits>::shutdown.text,
             static_cast<const void*>(this));
    // The dispatcher stops its worker and drops the work left; a second call throws there, since
    // its flag is already set.
    get_dispatcher().shutdown();
}

template <typename Traits>
std::shared_ptr<library_program> opencl_version_device<Traits>::get_builtin_program() const {
    // Null until initialize has made the program.
    return builtin_program_ == nullptr ? nullptr : builtin_program_->shared_self();
}

}  // namespace norvel::talvo::library
