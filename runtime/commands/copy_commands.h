// The three buffer copies of every OpenCL version, written once: device to host (a read),
// host to device (a write) and within one device. Each checks its operands when it runs,
// turns element positions into bytes and enqueues one non-blocking OpenCL command.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "commands/copy_checks.h"
#include "commands/opencl_command_support.h"
#include "commands/opencl_device_command.h"
#include "objects/data_types.h"
#include "objects/device_memory.h"
#include "objects/host_memory.h"
#include "opencl/generic/buffer_commands.h"

namespace norvel::talvo::library::device_ir {
namespace generic {

// The fields, the factory and the text of a copy; `name` is the class name in the text and
// Derived the copy itself.
template <typename Traits, typename Source, typename Destination, const char* name,
          typename Derived>
class copy_command : public opencl_device_command<Traits> {
public:
    // Builds through new rather than make_shared because Derived's constructor is private and only
    // this base is its friend. The shared_ptr it returns is also what lets shared_from_this work
    // on the command later.
    static std::shared_ptr<Derived> make(std::shared_ptr<physical_ir::physical_operation> parent,
                                         std::shared_ptr<Source> src, std::uint64_t src_start_pos,
                                         std::shared_ptr<Destination> dest,
                                         std::uint64_t dest_start_pos, std::uint64_t count) {
        return std::shared_ptr<Derived>(new Derived(std::move(parent), std::move(src),
                                                    src_start_pos, std::move(dest), dest_start_pos,
                                                    count));
    }

    // For example, a device-to-host copy of 5 elements from position 3 to position 0 reads
    // "...::copy_device_to_host: {src_object_id=..., dest_object_id=..., src_start_pos=3,
    // dest_start_pos=0, count=5}", led by the version name.
    std::string to_string() const override {
        std::ostringstream text;
        text << opencl_version_name<Traits>() << "::" << name
             << ": {src_object_id=" << src_->get_id() << ", dest_object_id=" << dest_->get_id()
             << ", src_start_pos=" << src_start_pos_ << ", dest_start_pos=" << dest_start_pos_
             << ", count=" << count_ << "}";
        return text.str();
    }

protected:
    // Only stores the operands and runs no test. A command built with mismatched or overflowing
    // operands fails only when execute calls checked_element_size.
    copy_command(std::shared_ptr<physical_ir::physical_operation> parent,
                 std::shared_ptr<Source> src, std::uint64_t src_start_pos,
                 std::shared_ptr<Destination> dest, std::uint64_t dest_start_pos,
                 std::uint64_t count)
        : opencl_device_command<Traits>(std::move(parent)),
          src_(std::move(src)),
          src_start_pos_(src_start_pos),
          dest_(std::move(dest)),
          dest_start_pos_(dest_start_pos),
          count_(count) {}

    // Both operand tests, then the element size of the source's type.
    std::uint64_t checked_element_size() const {
        // The type goes first because the element size below is taken from the source's type
        // alone. That size holds for both ends only once the types are known to match.
        check_same_data_type(*src_, *dest_);
        // Both ranges are checked in elements, before any scaling to bytes, so the byte products
        // in execute start from ranges already known to lie inside their memory objects.
        check_copy_capacity(*src_, src_start_pos_, *dest_, dest_start_pos_, count_);
        return element_size(src_->get_type());
    }

    // Start positions and the count are in elements and are turned into bytes only in execute.
    std::shared_ptr<Source> src_;
    std::uint64_t src_start_pos_;
    std::shared_ptr<Destination> dest_;
    std::uint64_t dest_start_pos_;
    std::uint64_t count_;
};

// Arrays with static storage and linkage, so that they can be passed as the const char* template
// argument that to_string prints.
inline constexpr char copy_device_to_host_name[] = "copy_device_to_host";
inline constexpr char copy_host_to_device_name[] = "copy_host_to_device";
inline constexpr char copy_same_device_name[] = "copy_same_device";

template <typename Traits>
class copy_device_to_host final
    : public copy_command<Traits, device_memory, host_memory, copy_device_to_host_name,
                          copy_device_to_host<Traits>> {
    using base = copy_command<Traits, device_memory, host_memory, copy_device_to_host_name,
                              copy_device_to_host<Traits>>;
    // Lets copy_command::make reach the private inherited constructor declared below.
    friend base;

public:
    // Reads from the device buffer into host memory.
    typename base::event_type execute(typename base::queue_type& queue, unsigned int event_count,
                                      _qv_cl_event* const* wait_list) override {
        // Throws before anything is enqueued when the operands do not fit. Example: with 4-byte
        // elements, src_start_pos 3 and count 5 read bytes 12 to 31 of the buffer.
        const std::uint64_t size = this->checked_element_size();
        auto& buffer = opencl_buffer_of<Traits>(*this->src_);
        // The host pointer is taken at the destination start, so the read lands there. Because the
        // read is non-blocking, the host elements hold the data only once the returned event
        // completes.
        void* host = this->dest_->get_write_pointer(this->dest_start_pos_);
        return this->submit(
            queue,
            quarn::generic::read_buffer<Traits>(buffer, false, size * this->src_start_pos_,
                                                size * this->count_, host),
            event_count, wait_list);
    }

private:
    using base::base;
};

template <typename Traits>
class copy_host_to_device final
    : public copy_command<Traits, host_memory, device_memory, copy_host_to_device_name,
                          copy_host_to_device<Traits>> {
    using base = copy_command<Traits, host_memory, device_memory, copy_host_to_device_name,
                              copy_host_to_device<Traits>>;
    friend base;

public:
    // Writes host memory into the device buffer.
    typename base::event_type execute(typename base::queue_type& queue, unsigned int event_count,
                                      _qv_cl_event* const* wait_list) override {
        const std::uint64_t size = this->checked_element_size();
        auto& buffer = opencl_buffer_of<Traits>(*this->dest_);
        // Because the write is non-blocking, this pointer has to stay valid until the returned
        // event completes, as OpenCL requires of non-blocking writes.
        const void* host = this->src_->get_read_pointer(this->src_start_pos_);
        return this->submit(
            queue,
            quarn::generic::write_buffer<Traits>(buffer, false, size * this->dest_start_pos_,
                                                 size * this->count_, host),
            event_count, wait_list);
    }

private:
    using base::base;
};

template <typename Traits>
class copy_same_device final
    : public copy_command<Traits, device_memory, device_memory, copy_same_device_name,
                          copy_same_device<Traits>> {
    using base = copy_command<Traits, device_memory, device_memory, copy_same_device_name,
                              copy_same_device<Traits>>;
    friend base;

public:
    // Copies between two buffers of one device.
    typename base::event_type execute(typename base::queue_type& queue, unsigned int event_count,
                                      _qv_cl_event* const* wait_list) override {
        // Both device tests come before the operand tests, so a copy across devices reports this
        // message even when its types differ too.
        if (this->src_->get_device() != this->dest_->get_device())
            throw std::logic_error("Source and destination memory must be on the same device.");
        // Also requires the memory to belong to the device of the physical operation this command
        // reports to, comparing the values returned by device() and get_device.
        if (this->get_physical_operation()->device() != this->src_->get_device())
            throw std::logic_error("Memory arguments are associated with the wrong device.");
        const std::uint64_t size = this->checked_element_size();
        auto& source = opencl_buffer_of<Traits>(*this->src_);
        auto& destination = opencl_buffer_of<Traits>(*this->dest_);
        // OpenCL refuses a copy of 0 bytes; an empty copy is done once the queue reaches it.
        auto event = this->count_ == 0 ? empty_command(queue, event_count, wait_list)
                                       : queue.enqueue_command(
                                             quarn::generic::copy_buffer<Traits>(
                                                 source, destination, size * this->src_start_pos_,
                                                 size * this->dest_start_pos_, size * this->count_),
                                             event_count, wait_list);
        // Unlike the other two copies, which go through submit, this one enqueues directly and
        // marks itself submitted only here. If the enqueue throws, the command is left
        // unsubmitted.
        this->set_submitted();
        return event;
    }

private:
    using base::base;

    // A marker: complete once the commands before it are. Nothing is written, so there is
    // nothing to wait for but the order of the in-order queue; 1.2 and later also take the
    // wait list.
    static typename base::event_type empty_command(typename base::queue_type& queue,
                                                   unsigned int event_count,
                                                   _qv_cl_event* const* wait_list) {
        // Chosen at compile time from Traits::index, so only the marker call of this version is
        // instantiated. For 1.0 and 1.1 the event count and wait list go unused.
        if constexpr (Traits::index <= quarn::generic::v1_1) {
            return queue.enqueue_marker();
        } else {
            return queue.enqueue_marker(event_count, wait_list);
        }
    }
};

}  // namespace generic

}  // namespace norvel::talvo::library::device_ir
