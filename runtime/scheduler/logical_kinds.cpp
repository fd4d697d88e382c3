/*
 * Implements the seven logical request kinds. Each kind's create builds it through its private
 * constructor and returns a shared pointer. The three virtual queries report the memory objects it
 * names, the bytes it concerns and a one-line text. Only two checks run here:
 * copy_talvo_to_talvo::create refuses objects of different data types, and fill::create refuses a
 * null value and then copies one element from it. Byte counts come from the whole memory object
 * for allocation, free and kernel, and from the element count the request carries for the three
 * copies and fill.
 */
#include "scheduler/logical_kinds.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "objects/byte_size.h"
#include "objects/data_types.h"
#include "objects/library_memory.h"
#include "properties/data_type_name.h"

namespace norvel::talvo::library::logical_ir {

namespace {

// Writes the label, then the three entries separated by commas, then a closing parenthesis that
// the label is expected to open; {1, 64, 1} after ", global_size=(" gives ", global_size=(1, 64,
// 1)".
void write_triple(std::ostringstream& text, const char* label, const launch_triple& values) {
    text << label << values[0] << ", " << values[1] << ", " << values[2] << ")";
}

}  // namespace

allocate_memory::allocate_memory(std::shared_ptr<library_memory> memory)
    : memory_(std::move(memory)) {}

// Uses new rather than std::make_shared because the constructor is private and make_shared cannot
// reach it; every create in this file does the same.
std::shared_ptr<allocate_memory> allocate_memory::create(std::shared_ptr<library_memory> memory) {
    return std::shared_ptr<allocate_memory>(new allocate_memory(std::move(memory)));
}

std::vector<std::shared_ptr<library_memory>> allocate_memory::get_memory_objects() const {
    return {memory_};
}

// The whole object's size as the memory object reports it, since an allocation carries no count of
// its own.
std::uint64_t allocate_memory::get_size_in_bytes() const {
    return memory_->get_size_in_bytes();
}

std::string allocate_memory::to_string() const {
    std::ostringstream text;
    text << "allocate_memory: {mem_object_id=" << memory_->get_id()
         << ", type=" << data_type_to_string(memory_->get_type())
         << ", count=" << memory_->get_element_count() << "}";
    return text.str();
}

copy_talvo_to_talvo::copy_talvo_to_talvo(std::shared_ptr<library_memory> src,
                                         std::shared_ptr<library_memory> dest,
                                         std::uint64_t src_start_position,
                                         std::uint64_t dest_start_position, std::uint64_t count)
    : src_(std::move(src)),
      dest_(std::move(dest)),
      src_start_position_(src_start_position),
      dest_start_position_(dest_start_position),
      count_(count) {}

std::shared_ptr<copy_talvo_to_talvo> copy_talvo_to_talvo::create(
    std::shared_ptr<library_memory> src, std::shared_ptr<library_memory> dest,
    std::uint64_t src_start_position, std::uint64_t dest_start_position, std::uint64_t count) {
    // The only check on a copy: positions and count are stored unchecked, and equal types let the
    // size below use src's type alone for both sides.
    if (src->get_type() != dest->get_type())
        throw std::logic_error("Cannot copy between memory objects with different types.");
    return std::shared_ptr<copy_talvo_to_talvo>(new copy_talvo_to_talvo(
        std::move(src), std::move(dest), src_start_position, dest_start_position, count));
}

std::vector<std::shared_ptr<library_memory>> copy_talvo_to_talvo::get_memory_objects() const {
    return {src_, dest_};
}

// Counts only the copied elements in src's type, which create made equal to dest's; a copy of 10
// elements reports the size of 10 elements, however large either object is.
std::uint64_t copy_talvo_to_talvo::get_size_in_bytes() const {
    return byte_size(src_->get_type(), count_);
}

std::string copy_talvo_to_talvo::to_string() const {
    std::ostringstream text;
    text << "copy_talvo_to_talvo: {src_object_id=" << src_->get_id()
         << ", dest_object_id=" << dest_->get_id() << ", src_start_position=" << src_start_position_
         << ", dest_start_position=" << dest_start_position_ << ", count=" << count_ << "}";
    return text.str();
}

copy_talvo_to_user::copy_talvo_to_user(std::shared_ptr<library_memory> src,
                                       std::uint64_t src_start_position, std::uint64_t count,
                                       void* user_ptr)
    : src_(std::move(src)),
      src_start_position_(src_start_position),
      count_(count),
      user_ptr_(user_ptr) {}

std::shared_ptr<copy_talvo_to_user> copy_talvo_to_user::create(std::shared_ptr<library_memory> src,
                                                               std::uint64_t src_start_position,
                                                               std::uint64_t count,
                                                               void* user_ptr) {
    // Neither the position, the count nor user_ptr is checked; a null user_ptr is stored as given.
    return std::shared_ptr<copy_talvo_to_user>(
        new copy_talvo_to_user(std::move(src), src_start_position, count, user_ptr));
}

std::vector<std::shared_ptr<library_memory>> copy_talvo_to_user::get_memory_objects() const {
    return {src_};
}

// Size of the elements read, in the source object's type.
std::uint64_t copy_talvo_to_user::get_size_in_bytes() const {
    return byte_size(src_->get_type(), count_);
}

std::string copy_talvo_to_user::to_string() const {
    std::ostringstream text;
    text << "copy_talvo_to_user: {src_object_id=" << src_->get_id()
         << ", src_start_position=" << src_start_position_ << ", count=" << count_
         << ", user_ptr=" << user_ptr_ << "}";
    return text.str();
}

copy_user_to_talvo::copy_user_to_talvo(std::shared_ptr<library_memory> dest,
                                       std::uint64_t dest_start_position, std::uint64_t count,
                                       const void* src_ptr)
    : dest_(std::move(dest)),
      dest_start_position_(dest_start_position),
      count_(count),
      src_ptr_(src_ptr) {}

std::shared_ptr<copy_user_to_talvo> copy_user_to_talvo::create(std::shared_ptr<library_memory> dest,
                                                               std::uint64_t dest_start_position,
                                                               std::uint64_t count,
                                                               const void* src_ptr) {
    return std::shared_ptr<copy_user_to_talvo>(
        new copy_user_to_talvo(std::move(dest), dest_start_position, count, src_ptr));
}

std::vector<std::shared_ptr<library_memory>> copy_user_to_talvo::get_memory_objects() const {
    return {dest_};
}

std::uint64_t copy_user_to_talvo::get_size_in_bytes() const {
    // Sized in the destination's type, since the application memory at src_ptr carries no type of
    // its own.
    return byte_size(dest_->get_type(), count_);
}

std::string copy_user_to_talvo::to_string() const {
    std::ostringstream text;
    text << "copy_user_to_talvo: {dest_object_id=" << dest_->get_id()
         << ", dest_start_position=" << dest_start_position_ << ", count=" << count_
         << ", src_ptr=" << src_ptr_ << "}";
    return text.str();
}

fill::fill(std::shared_ptr<library_memory> memory, std::vector<std::byte> value,
           std::uint64_t start_position, std::uint64_t count)
    : memory_(std::move(memory)),
      value_(std::move(value)),
      start_position_(start_position),
      count_(count) {}

std::shared_ptr<fill> fill::create(std::shared_ptr<library_memory> memory, const void* value,
                                   std::uint64_t start_position, std::uint64_t count) {
    // Checked before the type is read, so a null value throws std::invalid_argument even when the
    // type would also fail.
    if (value == nullptr)
        throw std::invalid_argument("Attempting to fill a memory object from a null value.");
    // Exactly one element: element_size gives the width of memory's data type and that many bytes
    // are copied, so the caller's buffer is no longer needed once create returns.
    std::vector<std::byte> bytes(element_size(memory->get_type()));
    std::memcpy(bytes.data(), value, bytes.size());
    // memory is moved only here, after its type has already been read above.
    return std::shared_ptr<fill>(
        new fill(std::move(memory), std::move(bytes), start_position, count));
}

std::vector<std::shared_ptr<library_memory>> fill::get_memory_objects() const {
    return {memory_};
}

std::uint64_t fill::get_size_in_bytes() const {
    // Bytes covered by the fill, that is count elements, not the one-element pattern.
    return byte_size(memory_->get_type(), count_);
}

std::string fill::to_string() const {
    std::ostringstream text;
    text << "fill: {memory_object_id=" << memory_->get_id()
         << ", start_position=" << start_position_ << ", count=" << count_ << ", value=<omitted>}";
    return text.str();
}

free_memory::free_memory(std::shared_ptr<library_memory> memory) : memory_(std::move(memory)) {}

std::shared_ptr<free_memory> free_memory::create(std::shared_ptr<library_memory> memory) {
    return std::shared_ptr<free_memory>(new free_memory(std::move(memory)));
}

std::vector<std::shared_ptr<library_memory>> free_memory::get_memory_objects() const {
    return {memory_};
}

// The whole object's size, as for allocation.
std::uint64_t free_memory::get_size_in_bytes() const {
    return memory_->get_size_in_bytes();
}

std::string free_memory::to_string() const {
    std::ostringstream text;
    text << "free_memory: {memory_object_id=" << memory_->get_id() << "}";
    return text.str();
}

kernel::kernel(std::shared_ptr<library::library_kernel> library_kernel,
               const kernel_argument_capture& argument_capture, std::uint64_t work_dim,
               const launch_triple& global_offset, const launch_triple& global_size,
               const launch_triple& local_size)
    : library_kernel_(std::move(library_kernel)),
      argument_capture_(argument_capture),
      work_dim_(work_dim),
      global_offset_(global_offset),
      global_size_(global_size),
      local_size_(local_size) {}

std::shared_ptr<kernel> kernel::create(std::shared_ptr<library::library_kernel> library_kernel,
                                       const kernel_argument_capture& argument_capture,
                                       std::uint64_t work_dim, const launch_triple& global_offset,
                                       const launch_triple& global_size,
                                       const launch_triple& local_size) {
    return std::shared_ptr<kernel>(new kernel(std::move(library_kernel), argument_capture, work_dim,
                                              global_offset, global_size, local_size));
}

std::vector<std::shared_ptr<library_memory>> kernel::get_memory_objects() const {
    return argument_capture_.get_library_memory();
}

std::uint64_t kernel::get_size_in_bytes() const {
    // Sums each listed object's full size, so an object passed as two arguments counts twice: two
    // arguments naming one 400-byte object give 800.
    std::uint64_t total = 0;
    for (const auto& memory : get_memory_objects())
        total += memory->get_size_in_bytes();
    return total;
}

// Shows work_dim and the three launch triples only; neither the kernel nor its arguments appear in
// the text.
std::string kernel::to_string() const {
    std::ostringstream text;
    text << "kernel: {work_dim=" << work_dim_;
    write_triple(text, ", global_offset=(", global_offset_);
    write_triple(text, ", global_size=(", global_size_);
    write_triple(text, ", local_size=(", local_size_);
    text << "}";
    return text.str();
}

}  // namespace norvel::talvo::library::logical_ir
