// The parts of programs that no OpenCL version changes.
#include "devices/library_program.h"

#include <stdexcept>

#include "properties/program_tree.h"

namespace norvel::talvo::library {

// Exactly one of the two device members is set, chosen by builtin. For example, builtin true
// leaves device_ null and keeps the device only weakly in builtin_device_, while builtin false
// keeps a strong pointer in device_.
library_program::library_program(bool builtin, const std::shared_ptr<library_device>& device,
                                 std::string user_label)
    : device_(builtin ? nullptr : device),
      builtin_device_(builtin ? device : nullptr),
      user_label_(std::move(user_label)),
      builtin_(builtin) {}

std::shared_ptr<library_device> library_program::device() const {
    // For a builtin program whose device has already been destroyed, the lock gives a null
    // pointer.
    return builtin_ ? builtin_device_.lock() : device_;
}

std::shared_ptr<library_program> library_program::shared_self() {
    if (!builtin_)
        return shared_from_this();
    // A builtin program has no owner of its own, so the pointer built below shares the device's
    // ownership while pointing at this program.
    std::shared_ptr<library_device> owner = builtin_device_.lock();
    // A device that is already gone throws the same exception shared_from_this throws on an
    // unowned object.
    if (owner == nullptr)
        throw std::bad_weak_ptr();
    return {std::move(owner), this};
}

std::shared_ptr<property_base> empty_program::get_property(const property_path& path) {
    return empty_program_tree_property(*this, path);
}

std::vector<std::string> empty_program::get_child_names(const property_path& path) {
    return empty_program_tree_child_names(path);
}

// The requested name goes into the message.
std::shared_ptr<library_kernel> empty_program::get_kernel(const std::string& name) {
    throw std::logic_error("Cannot extract a kernel from an empty program.  Kernel name: " + name);
}

}  // namespace norvel::talvo::library
