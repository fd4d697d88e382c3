// The field sets that several physical kinds share (one memory object; a copy between two; a
// fill; the two halves of a hand-over between devices), each with its accessors and the text
// its kinds render under their own names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/library_device.h"
#include "scheduler/physical_operation.h"

namespace norvel::talvo::library::physical_ir {

// The texts and the lowering read every memory object of a step; none may be missing.
inline void require_memory(const void* memory) {
    if (memory == nullptr)
        throw std::logic_error(
            "Attempting to make a physical operation without its memory object.");
}

// Shape of a kind that touches one memory object. The base constructor runs first, so with both a
// null parent and a null memory, the parent's error is the one thrown.
template <typename Memory>
class memory_step : public physical_operation {
public:
    // Returns a shared_ptr copy, which shares ownership of the object with this step.
    std::shared_ptr<Memory> memory() const { return memory_; }

protected:
    memory_step(std::shared_ptr<logical_ir::logical_operation> parent,
                std::shared_ptr<library_device> device, std::shared_ptr<Memory> memory)
        : physical_operation(std::move(parent), std::move(device)), memory_(std::move(memory)) {
        require_memory(memory_.get());
    }

    // "<name>: {<label>=<id>}"
    std::string describe(const char* name, const char* label) const {
        std::ostringstream text;
        // With name step, label object and an object whose id is 7, the text is step: {object=7}.
        text << name << ": {" << label << "=" << memory_->get_id() << "}";
        return text.str();
    }

private:
    std::shared_ptr<Memory> memory_;
};

// Shape of a copy between two memory objects. Positions and count are stored as given; this class
// checks only that both objects exist.
template <typename Source, typename Destination>
class copy_step : public physical_operation {
public:
    std::shared_ptr<Source> src() const { return src_; }
    std::shared_ptr<Destination> dest() const { return dest_; }
    std::uint64_t src_start_position() const noexcept { return src_start_position_; }
    std::uint64_t dest_start_position() const noexcept { return dest_start_position_; }
    std::uint64_t count() const noexcept { return count_; }

protected:
    copy_step(std::shared_ptr<logical_ir::logical_operation> parent,
              std::shared_ptr<library_device> device, std::shared_ptr<Source> src,
              std::shared_ptr<Destination> dest, std::uint64_t src_start_position,
              std::uint64_t dest_start_position, std::uint64_t count)
        : physical_operation(std::move(parent), std::move(device)),
          src_(std::move(src)),
          dest_(std::move(dest)),
          src_start_position_(src_start_position),
          dest_start_position_(dest_start_position),
          count_(count) {
        // The source is checked first, and both checks give the same message, so the text does not
        // tell which object was missing.
        require_memory(src_.get());
        require_memory(dest_.get());
    }

    std::string describe(const char* name) const {
        std::ostringstream text;
        // For source id 3, destination id 4, positions 0 and 16 and count 8, the text is name:
        // {src_object_id=3, dest_object_id=4, src_start_position=0, dest_start_position=16,
        // count=8}.
        text << name << ": {src_object_id=" << src_->get_id()
             << ", dest_object_id=" << dest_->get_id()
             << ", src_start_position=" << src_start_position_
             << ", dest_start_position=" << dest_start_position_ << ", count=" << count_ << "}";
        return text.str();
    }

private:
    std::shared_ptr<Source> src_;
    std::shared_ptr<Destination> dest_;
    std::uint64_t src_start_position_;
    std::uint64_t dest_start_position_;
    std::uint64_t count_;
};

// Shape of a fill: one memory object, a value held as bytes, a start position and a count, all
// stored as given; only the object's presence is checked.
template <typename Memory>
class fill_step : public physical_operation {
public:
    std::shared_ptr<Memory> memory() const { return memory_; }
    // Returns the vector by value, so each call copies the bytes.
    std::vector<std::byte> value() const { return value_; }
    std::uint64_t start_position() const noexcept { return start_position_; }
    std::uint64_t count() const noexcept { return count_; }

protected:
    fill_step(std::shared_ptr<logical_ir::logical_operation> parent,
              std::shared_ptr<library_device> device, std::shared_ptr<Memory> memory,
              std::vector<std::byte> value, std::uint64_t start_position, std::uint64_t count)
        : physical_operation(std::move(parent), std::move(device)),
          memory_(std::move(memory)),
          value_(std::move(value)),
          start_position_(start_position),
          count_(count) {
        require_memory(memory_.get());
    }

    // The value comes before the position here, unlike the logical fill's text.
    std::string describe(const char* name) const {
        std::ostringstream text;
        // The value's bytes never appear; the text always shows <omitted> in their place.
        text << name << ": {memory_object_id=" << memory_->get_id()
             << ", value=<omitted>, start_position=" << start_position_ << ", count=" << count_
             << "}";
        return text.str();
    }

private:
    std::shared_ptr<Memory> memory_;
    std::vector<std::byte> value_;
    std::uint64_t start_position_;
    std::uint64_t count_;
};

// One half of a hand-over of data from the release device to the acquire device; both halves
// of one hand-over carry the same sync_id.
class synchronization_step : public physical_operation {
public:
    std::shared_ptr<library_device> release_device() const { return release_device_; }
    std::shared_ptr<library_device> acquire_device() const { return acquire_device_; }
    std::uint64_t sync_id() const noexcept { return sync_id_; }

protected:
    // runs_on becomes the base's device, the one whose worker runs this half; the base's null
    // check applies to it before the two named devices are checked.
    synchronization_step(std::shared_ptr<logical_ir::logical_operation> parent,
                         std::shared_ptr<library_device> runs_on,
                         std::shared_ptr<library_device> release_device,
                         std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id)
        : physical_operation(std::move(parent), std::move(runs_on)),
          release_device_(std::move(release_device)),
          acquire_device_(std::move(acquire_device)),
          sync_id_(sync_id) {
        // Either named device being missing throws; neither is compared with runs_on.
        if (release_device_ == nullptr || acquire_device_ == nullptr)
            throw std::logic_error(
                "Attempting to make a synchronization step without both devices.");
    }

    // The comma after the brace is part of the text.
    std::string describe(const char* name) const {
        std::ostringstream text;
        // Devices render by object_id, while memory objects render by get_id. For release device
        // 1, acquire device 2 and sync_id 5, the text is name: {, release_device=1,
        // acquire_device=2, sync_id=5}.
        text << name << ": {, release_device=" << release_device_->object_id()
             << ", acquire_device=" << acquire_device_->object_id() << ", sync_id=" << sync_id_
             << "}";
        return text.str();
    }

private:
    std::shared_ptr<library_device> release_device_;
    std::shared_ptr<library_device> acquire_device_;
    std::uint64_t sync_id_;
};

}  // namespace norvel::talvo::library::physical_ir
