#include "entry_points.h"

#include "logger.h"

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace qv::detail {
namespace {

constexpr const char* function_names[] = {
#define QV_OPENCL_FUNCTION(name, ...) #name,
#include "qv_opencl_functions.def"
};

// required[function][version index]: the function belongs to the set that version needs.
constexpr bool required[][opencl_version_count] = {
#define QV_OPENCL_FUNCTION(name, in10, in11, in12, in20, in21, in22, ...) \
    {in10, in11, in12, in20, in21, in22},
#include "qv_opencl_functions.def"
};

static_assert(std::size(function_names) == opencl_function_count &&
              std::size(required) == opencl_function_count);

// A called row names some version that requires the function or runs it; a function that no
// version uses belongs in a row of the uncalled kind, which gets no accessor.
constexpr bool used_by_some_version(std::initializer_list<int> flags_and_ids) {
    for (const int cell : flags_and_ids) {
        if (cell != 0)
            return true;
    }
    return false;
}
#define QV_OPENCL_FUNCTION(name, ...)                  \
    static_assert(used_by_some_version({__VA_ARGS__}), \
                  #name " is never called: make its row QV_OPENCL_UNCALLED_FUNCTION");
#define QV_OPENCL_UNCALLED_FUNCTION(name)
#include "qv_opencl_functions.def"

// The development link first, then the runtime name that every ICD loader package installs
// even without the development files.
constexpr const char* loader_names[] = {"libOpenCL.so", "libOpenCL.so.1"};

void* open_icd_loader() {
    for (const char* name : loader_names) {
        if (void* handle = dlopen(name, RTLD_NOW))
            return handle;
    }
    return nullptr;
}

}  // namespace

opencl_entry_points::opencl_entry_points() {
    log_text(log_level::info, "Attempting to load OpenCL library.");
    if (std::getenv("QV_ENABLE_PROFILE") != nullptr) {
        // The process's own symbols: a profiling layer loaded in front of OpenCL answers.
        log_text(log_level::info, "libqv profiling mode enabled.");
        library_ = dlopen(nullptr, RTLD_NOW);
    } else {
        library_ = open_icd_loader();
    }
    if (library_ == nullptr) {
        log_text(log_level::info, "OpenCL was not loaded.  ICD was not found.");
        return;
    }
    for (std::size_t slot = 0; slot < opencl_function_count; ++slot) {
        slots_[slot] = dlsym(library_, function_names[slot]);
    }
}

opencl_entry_points::~opencl_entry_points() {
    if (library_ == nullptr)
        return;
    log_text(log_level::info, "Closing OpenCL library.");
    dlclose(library_);
}

bool opencl_entry_points::is_opencl_loaded() const noexcept {
    return library_ != nullptr;
}

bool opencl_entry_points::supports_opencl_version(int version_index) const noexcept {
    if (library_ == nullptr || version_index < 0 || version_index >= opencl_version_count)
        return false;
    for (std::size_t slot = 0; slot < opencl_function_count; ++slot) {
        if (required[slot][version_index] && slots_[slot] == nullptr)
            return false;
    }
    return true;
}

void* opencl_entry_points::slot_or_throw(opencl_function function, const char* name) const {
    void* address = slots_[static_cast<std::size_t>(function)];
    if (address == nullptr) {
        const std::string text =
            std::string(name) + " was called but it is not supported by the ICD";
        log_text(log_level::critical, text.c_str());
        throw std::logic_error(text);
    }
    return address;
}

#define QV_OPENCL_FUNCTION(name, ...)                                                            \
    decltype(&::name) opencl_entry_points::name() const {                                        \
        return reinterpret_cast<decltype(&::name)>(slot_or_throw(opencl_function::name, #name)); \
    }
#define QV_OPENCL_UNCALLED_FUNCTION(name)
#include "qv_opencl_functions.def"

}  // namespace qv::detail
