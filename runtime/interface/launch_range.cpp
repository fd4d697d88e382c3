#include "interface/launch_range.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace norvel::talvo::library {
namespace {

// At least the requested size and the local size, and a whole number of work-groups, since a
// device refuses a global size that the local size does not divide. A size with no such
// multiple below 2^64 stays as it is: wrapped round, it would shrink to a launch of nothing.
std::uint64_t round_up_to_local(std::uint64_t requested, std::uint64_t local) {
    const std::uint64_t size = std::max(requested, local);
    if (local == 0 || size % local == 0)
        return size;
    const std::uint64_t missing = local - size % local;
    return size > std::numeric_limits<std::uint64_t>::max() - missing ? size : size + missing;
}

// A global size is a product of the record's words and the kernel's answers; one that does not
// fit 64 bits is refused, since wrapped round it would launch far fewer work-items, or none.
std::uint64_t global_size_of(std::initializer_list<std::uint64_t> factors) {
    if (std::find(factors.begin(), factors.end(), 0) != factors.end())
        return 0;
    std::uint64_t product = 1;
    for (const std::uint64_t factor : factors)
        if (__builtin_mul_overflow(product, factor, &product))
            throw std::invalid_argument(
                "talvo_abi_kernel_call: The launch range's global size does not fit in 64 "
                "bits.");
    return product;
}

launch_triple words_from(const talvo_abi_launch_range_s& range, int first) {
    return {range.words[first], range.words[first + 1], range.words[first + 2]};
}

}  // namespace

launch_geometry compute_launch(const talvo_abi_launch_range_s& range,
                               const launch_questions& kernel) {
    const std::uint64_t* w = range.words;
    launch_geometry launch;
    switch (w[0]) {
    case TALVO_ABI_LAUNCH_EXPLICIT:
        launch.work_dimension = w[1];
        launch.global_offset = words_from(range, 2);
        launch.global_size = words_from(range, 5);
        launch.local_size = words_from(range, 8);
        break;
    case TALVO_ABI_LAUNCH_MINIMUM_GLOBAL_SIZE:
        launch.work_dimension = w[1];
        launch.local_size = kernel.suggested_local_size(w[1]);
        for (int i = 0; i < 3; ++i)
            launch.global_size[i] = round_up_to_local(w[2 + i], launch.local_size[i]);
        break;
    case TALVO_ABI_LAUNCH_WORK_GROUPS: {
        const std::uint64_t local = kernel.suggested_local_size(1)[0];
        launch.work_dimension = 1;
        launch.local_size = {local, 1, 1};
        launch.global_size = {global_size_of({local, w[1]}), 1, 1};
        break;
    }
    case TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE:
        launch.work_dimension = w[1];
        launch.local_size = words_from(range, 3);
        for (int i = 0; i < 3; ++i)
            launch.global_size[i] = global_size_of({w[2], launch.local_size[i]});
        break;
    case TALVO_ABI_LAUNCH_WORK_GROUPS_PER_COMPUTE_UNIT: {
        const std::uint64_t units = kernel.max_compute_units();
        const std::uint64_t local = kernel.suggested_local_size(1)[0];
        launch.work_dimension = 1;
        launch.local_size = {local, 1, 1};
        launch.global_size = {global_size_of({local, w[1], units}), 1, 1};
        break;
    }
    case TALVO_ABI_LAUNCH_ONE_WORK_GROUP_PER_COMPUTE_UNIT: {
        const std::uint64_t units = kernel.max_compute_units();
        launch.work_dimension = w[1];
        launch.local_size = words_from(range, 3);
        for (int i = 0; i < 3; ++i)
            launch.global_size[i] = global_size_of({units, launch.local_size[i]});
        break;
    }
    default:
        throw std::invalid_argument(
            "talvo_abi_kernel_call: Unknown launch type provided in the launch range argument.");
    }
    return launch;
}

}  // namespace norvel::talvo::library
