/*
 * Holds one call's argument list, gives checked access to it, gathers the memory objects its
 * arguments refer to, and swaps library memory arguments for device memory ones. The copy
 * constructor clones each argument, so two captures never share an argument object.
 * replace_library_memory makes every check before it writes to arguments_, which is how a refused
 * call leaves the list untouched.
 */
#include "objects/kernel_argument_capture.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace norvel::talvo::library {
namespace {

// Gathers get_memory() from each argument whose dynamic type is argument_kind or derives from it,
// in argument order. An object named by two arguments appears twice, and null entries are skipped
// because dynamic_cast of null yields null.
template <typename argument_kind>
auto memory_of_kind(const std::vector<std::shared_ptr<kernel_argument_base>>& arguments) {
    // The element type is taken from get_memory's return type, so one template serves both memory
    // kinds.
    std::vector<decltype(std::declval<argument_kind>().get_memory())> memory;
    for (const auto& argument : arguments) {
        if (const auto* of_kind = dynamic_cast<const argument_kind*>(argument.get()))
            memory.push_back(of_kind->get_memory());
    }
    return memory;
}

// Ordered by object address; std::less gives pointers a total order.
void sort_by_address(std::vector<std::shared_ptr<library_memory>>& memory) {
    // The sort only serves to compare two collections as sets.
    std::sort(memory.begin(), memory.end(), [](const auto& left, const auto& right) {
        return std::less<const library_memory*>()(left.get(), right.get());
    });
}

}  // namespace

kernel_argument_capture::kernel_argument_capture(
    std::vector<std::shared_ptr<kernel_argument_base>> arguments)
    : arguments_(std::move(arguments)) {}

// A null entry stays null, because there is nothing to clone.
kernel_argument_capture::kernel_argument_capture(const kernel_argument_capture& other) {
    arguments_.reserve(other.arguments_.size());
    for (const auto& argument : other.arguments_)
        arguments_.push_back(argument == nullptr ? nullptr : argument->clone());
}

std::shared_ptr<kernel_argument_base> kernel_argument_capture::at(std::uint64_t index) const {
    if (index >= arguments_.size()) {
        throw std::logic_error(
            "Accessing argument index from the kernel argument capture that is out-of-bounds.");
    }
    return arguments_[index];
}

std::vector<std::shared_ptr<library_memory>> kernel_argument_capture::get_library_memory() const {
    return memory_of_kind<kernel_argument_typed_library_memory_array>(arguments_);
}

std::vector<std::shared_ptr<device_memory>> kernel_argument_capture::get_device_memory() const {
    return memory_of_kind<kernel_argument_typed_device_memory_array>(arguments_);
}

void kernel_argument_capture::replace_library_memory(const library_to_device_memory& replacements) {
    // Duplicates are removed because two arguments that name one object need one table entry;
    // std::unique only drops adjacent equals, hence the sort first. For example, arguments A, B, A
    // sort to A, A, B and reduce to A, B.
    std::vector<std::shared_ptr<library_memory>> referred = get_library_memory();
    sort_by_address(referred);
    referred.erase(std::unique(referred.begin(), referred.end()), referred.end());

    // Keys of an unordered_map are already distinct, so sorting is enough.
    std::vector<std::shared_ptr<library_memory>> keys;
    keys.reserve(replacements.size());
    for (const auto& [memory, replacement] : replacements)
        keys.push_back(memory);
    sort_by_address(keys);

    // Equality means exactly the same set. A table holding an extra C, or missing B, throws here
    // before any argument changes.
    if (referred != keys) {
        throw std::logic_error(
            "Attempting to replace library memory objects with device memory arguments within "
            "the argument list capture, but there is not a one-to-one matching.");
    }
    if (!get_device_memory().empty()) {
        throw std::logic_error(
            "Attempting to replace library memory objects with device memory arguments within "
            "the argument list capture, but there are already device memory arguments in the "
            "capture.");
    }
    for (auto& argument : arguments_) {
        const auto* library_argument =
            dynamic_cast<const kernel_argument_typed_library_memory_array*>(argument.get());
        if (library_argument == nullptr)
            continue;
        const auto replacement = replacements.find(library_argument->get_memory());
        if (replacement == replacements.end())
            throw std::logic_error(
                "Expected to find replacement key inside the replacement table.");
        // The argument slot is overwritten in place, and this capture drops its reference to the
        // old library argument object.
        argument = std::make_shared<kernel_argument_typed_device_memory_array>(replacement->second);
    }
}

}  // namespace norvel::talvo::library
