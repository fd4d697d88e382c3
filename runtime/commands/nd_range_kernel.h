// The kernel launch of every OpenCL version, written once: the launch is checked, every
// argument is set on a fresh copy of the kernel (value arguments in the device's byte order),
// and one launch is enqueued; the library kernel's own OpenCL kernel never gets an argument.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "commands/opencl_command_support.h"
#include "commands/opencl_device_command.h"
#include "devices/opencl_kernel.h"
#include "objects/byte_order.h"
#include "objects/byte_size.h"
#include "objects/data_types.h"
#include "objects/kernel_argument.h"
#include "objects/kernel_argument_capture.h"
#include "opencl/generic/kernel.h"
#include "opencl/generic/kernel_launches.h"

namespace norvel::talvo::library::device_ir {
namespace generic {

using launch_triple = std::array<std::uint64_t, 3>;

// One kernel launch for the version of the traits. Nothing about the launch is checked until
// execute, so a bad launch fails its command on the worker rather than failing the lowering.
template <typename Traits>
class nd_range_kernel final : public opencl_device_command<Traits> {
    using base = opencl_device_command<Traits>;
    using version_kernel = opencl_version_kernel<Traits>;

public:
    static std::shared_ptr<nd_range_kernel> make(
        std::shared_ptr<physical_ir::physical_operation> parent,
        std::shared_ptr<library_kernel> kernel, const kernel_argument_capture& argument_capture,
        std::uint64_t work_dim, const launch_triple& global_offset,
        const launch_triple& global_size, const launch_triple& local_size) {
        // The constructor is private, so make uses new directly; std::make_shared could not reach
        // it.
        return std::shared_ptr<nd_range_kernel>(
            new nd_range_kernel(std::move(parent), std::move(kernel), argument_capture, work_dim,
                                global_offset, global_size, local_size));
    }

    std::string to_string() const override {
        std::ostringstream text;
        // Writes ", name=(a, b, c)", for example ", global_size=(64, 1, 1)"; all three components
        // are printed whatever work_dim is.
        const auto triple = [&](const char* name, const launch_triple& values) {
            text << ", " << name << "=(" << values[0] << ", " << values[1] << ", " << values[2]
                 << ")";
        };
        text << opencl_version_name<Traits>() << "::nd_range_kernel: {work_dim=" << work_dim_;
        triple("global_offset", global_offset_);
        triple("global_size", global_size_);
        triple("local_size", local_size_);
        text << "}";
        return text.str();
    }

    typename base::event_type execute(typename base::queue_type& queue, unsigned int event_count,
                                      _qv_cl_event* const* wait_list) override {
        // Only 1.0 refuses a non-zero offset, because its launch below passes no offset at all.
        if constexpr (Traits::index == quarn::generic::v1_0) {
            if (global_offset_ != launch_triple{0, 0, 0})
                throw std::logic_error(std::string("OpenCL ") + Traits::number +
                                       " supports an offset of (0,0,0) only.");
        }
        // Checked before the kernel is cloned, so a bad dimension fails without a clone being
        // made.
        if (work_dim_ < 1 || work_dim_ > 3)
            throw std::logic_error("Work dimension must be 1, 2, or 3.");
        // The kernel must come from this version's binding; a kernel of another version, or a null
        // kernel, gives nullptr here and a logic_error.
        const auto* kernel = dynamic_cast<const version_kernel*>(kernel_.get());
        if (kernel == nullptr)
            throw std::logic_error(std::string("Expected OpenCL ") + Traits::number + " kernel.");
        // Arguments go on this clone. Two launches of one kernel with different arguments
        // therefore each set theirs on their own copy.
        typename Traits::kernel launch_kernel = kernel->clone_kernel();
        // Any library memory left in the capture fails the launch after the clone but before any
        // argument is set.
        if (!argument_capture_.get_library_memory().empty())
            throw std::logic_error(
                "Expected the library memory arguments to be empty in the kernel argument "
                "capture.");
        // Capture entry i becomes kernel argument i; the index is narrowed to the 32 bits that
        // set_argument takes.
        for (std::uint64_t i = 0; i < argument_capture_.size(); ++i)
            set_argument(launch_kernel, static_cast<std::uint32_t>(i), argument_capture_.at(i));
        // Every throw above happens before submit, so a refused launch leaves the command
        // unsubmitted.
        return this->submit(queue, launch(launch_kernel), event_count, wait_list);
    }

private:
    nd_range_kernel(std::shared_ptr<physical_ir::physical_operation> parent,
                    std::shared_ptr<library_kernel> kernel,
                    const kernel_argument_capture& argument_capture, std::uint64_t work_dim,
                    const launch_triple& global_offset, const launch_triple& global_size,
                    const launch_triple& local_size)
        : base(std::move(parent)),
          kernel_(std::move(kernel)),
          argument_capture_(argument_capture),
          work_dim_(work_dim),
          global_offset_(global_offset),
          global_size_(global_size),
          local_size_(local_size) {}

    // Copies the three components, in order, into the binding's work size.
    static quarn::generic::work_size sizes(const launch_triple& values) {
        return {values[0], values[1], values[2]};
    }

    // The arrays as they are: a local size of zeros goes as zeros, never as "OpenCL chooses".
    quarn::generic::nd_range_kernel<Traits> launch(const typename Traits::kernel& kernel) const {
        // execute has already checked work_dim to be 1, 2 or 3 before launch is called, so the
        // narrowing cast loses nothing.
        const auto dimensions = static_cast<unsigned int>(work_dim_);
        if constexpr (Traits::index == quarn::generic::v1_0)
            return {kernel, dimensions, sizes(global_size_), sizes(local_size_)};
        else
            return {kernel, dimensions, sizes(global_offset_), sizes(global_size_),
                    sizes(local_size_)};
    }

    void set_argument(typename Traits::kernel& launch_kernel, std::uint32_t index,
                      const std::shared_ptr<kernel_argument_base>& argument) const {
        kernel_argument_kinds::visit(
            argument.get(),
            kind_cases{
                [&](const kernel_argument_pod_value& value) {
                    // A copy, so the swap below leaves the captured value unchanged for any later
                    // launch of this command.
                    std::vector<std::byte> bytes = value.get_value();
                    if (bytes.empty())
                        throw std::logic_error("Expected raw data to be non-empty.");
                    // The value is treated as a single element of its type and put into the
                    // device's order; on a little-endian device the bytes go as captured.
                    if (!device_of(*this)->endian_little())
                        swap_element_bytes(bytes.data(), value.get_type(), 0, 1);
                    // The size set is the byte vector's own length, not one derived from the
                    // value's type.
                    launch_kernel.set_argument_raw(index, bytes.size(), bytes.data());
                },
                [&](const kernel_argument_nullptr&) { launch_kernel.set_argument(index, nullptr); },
                [&](const kernel_argument_local_memory& local) {
                    // A size beyond 64 bits is refused rather than wrapped into a small buffer.
                    launch_kernel.set_argument(index,
                                               quarn::generic::local_memory<Traits::index>{
                                                   byte_size(local.get_type(), local.get_count())});
                },
                [&](const kernel_argument_typed_library_memory_array&) {
                    throw std::logic_error(
                        "Unexpected type of library memory in the kernel argument capture.  This "
                        "should not be possible.");
                },
                [&](const kernel_argument_typed_device_memory_array& memory) {
                    // The buffer behind the memory's allocation is set; an allocation from another
                    // version's device makes opencl_buffer_of throw, which fails the launch.
                    launch_kernel.set_argument(index,
                                               opencl_buffer_of<Traits>(*memory.get_memory()));
                },
            },
            "Unexpected kernel argument type.");
    }

    // Shared ownership keeps the library kernel, and so the kernel it clones from, alive for as
    // long as the command exists.
    std::shared_ptr<library_kernel> kernel_;
    // A copy taken at construction, so later changes to the caller's capture do not reach this
    // launch.
    kernel_argument_capture argument_capture_;
    std::uint64_t work_dim_;
    // Not used in the 1.0 launch, where execute lets only (0,0,0) through.
    launch_triple global_offset_;
    launch_triple global_size_;
    launch_triple local_size_;
};

}  // namespace generic

}  // namespace norvel::talvo::library::device_ir
