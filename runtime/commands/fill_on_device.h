// The device fill of OpenCL 1.2 and later, written once: one OpenCL buffer fill of a run of
// elements with one value, put into the device's byte order when it runs. OpenCL 1.0 and 1.1
// fill through staging host memory instead (the lowering).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "commands/copy_checks.h"
#include "commands/opencl_command_support.h"
#include "commands/opencl_device_command.h"
#include "objects/byte_order.h"
#include "objects/data_types.h"
#include "objects/device_memory.h"
#include "opencl/generic/buffer_commands.h"

namespace norvel::talvo::library::device_ir {
namespace generic {

// The requires clause limits the class to versions from 1.2 on, so naming it for 1.0 or 1.1 fails
// to compile.
template <typename Traits>
requires(Traits::index >= quarn::generic::v1_2) class fill_on_device final
    : public opencl_device_command<Traits> {
    using base = opencl_device_command<Traits>;

public:
    // The value is copied into the command, so the byte swap in execute never touches the caller's
    // vector.
    static std::shared_ptr<fill_on_device> make(
        std::shared_ptr<physical_ir::physical_operation> parent,
        std::shared_ptr<device_memory> memory, const std::vector<unsigned char>& value,
        std::uint64_t start_pos, std::uint64_t count) {
        return std::shared_ptr<fill_on_device>(
            new fill_on_device(std::move(parent), std::move(memory), value, start_pos, count));
    }

    std::string to_string() const override {
        std::ostringstream text;
        text << opencl_version_name<Traits>()
             << "::fill_on_device: {mem_object_id=" << memory_->get_id()
             << ", start_pos=" << start_pos_ << ", count=" << count_ << "}";
        return text.str();
    }

    typename base::event_type execute(typename base::queue_type& queue, unsigned int event_count,
                                      _qv_cl_event* const* wait_list) override {
        const std::uint64_t type = memory_->get_type();
        const std::uint64_t size = element_size(type);
        // The value must be exactly one element. For a 4-byte type, a 2-byte or 8-byte value
        // throws here, before anything is enqueued.
        if (value_.size() != size)
            throw std::logic_error("Fill value is an incorrect size for the given type.");
        // Checked in elements, as for copies. Start 0 with a count equal to the size fits, and
        // start plus count beyond 64 bits does not wrap into a fit.
        if (!range_inside(start_pos_, count_, memory_->get_size()))
            throw std::logic_error("Fill operation would overflow target capacity.");
        // On a device that is not little-endian, the bytes of the stored value are swapped in
        // place by its element type. The enqueued pattern then has the device's byte order.
        if (!device_of(*this)->endian_little())
            swap_element_bytes(value_.data(), type, 0, 1);
        auto& buffer = opencl_buffer_of<Traits>(*memory_);
        // The offset is scaled to bytes with size * start_pos_, but count_ is passed unscaled, as
        // the number of elements to fill.
        return this->submit(
            queue,
            quarn::generic::fill_buffer_bytes<Traits>(buffer, value_, size * start_pos_, count_),
            event_count, wait_list);
    }

private:
    fill_on_device(std::shared_ptr<physical_ir::physical_operation> parent,
                   std::shared_ptr<device_memory> memory, const std::vector<unsigned char>& value,
                   std::uint64_t start_pos, std::uint64_t count)
        : base(std::move(parent)),
          memory_(std::move(memory)),
          value_(value),
          start_pos_(start_pos),
          count_(count) {}

    std::shared_ptr<device_memory> memory_;
    // Host byte order until execute puts it into the device's.
    std::vector<unsigned char> value_;
    // Element positions, scaled to bytes only in execute.
    std::uint64_t start_pos_;
    std::uint64_t count_;
};

}  // namespace generic

}  // namespace norvel::talvo::library::device_ir
