// Start-up and shutdown of the runtime: device discovery over every OpenCL version, the
// device objects and their initialisation, the scheduler; at exit the leak report and the
// shutdown of every device.
#include "interface/talvo_singleton.h"

#include <atomic>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "devices/opencl_device.h"
#include "objects/logger.h"
#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_1_1/device_discovery.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_1/device_discovery.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "opencl/versions.h"
#include "scheduler/ultra_naive_scheduler.h"

namespace norvel::talvo::library {

namespace {

// By version, oldest first.
#define NORVEL_TALVO_DEVICE_CLASS(version) opencl_##version##_device
using device_classes = std::tuple<NORVEL_QUARN_VERSION_LIST(NORVEL_TALVO_DEVICE_CLASS)>;
#undef NORVEL_TALVO_DEVICE_CLASS

std::string plaid_banner() {
    const std::string dashes(59, '-');
    const std::string pluses(59, '+');
    const std::string bars = "|||      |||      |||      |||      |||      |||      |||  ";
    std::string banner = "\n\n";
    for (int block = 0; block < 3; ++block)
        for (const std::string* line : {&dashes, &pluses, &bars, &dashes, &bars, &pluses})
            banner += *line + "\n";
    banner += "\n\nTALVO HAS GONE PLAID!\n\nExperimental features are enabled for speed.\n";
    return banner;
}

// Two counts in a fixed sentence; a line that cannot be logged is dropped.
template <typename... Counts>
void log_counts(bool warning, const char* format, Counts... counts) noexcept {
    char line[160];
    std::snprintf(line, sizeof line, format, static_cast<std::uint64_t>(counts)...);
    if (warning)
        log_warning(line);
    else
        log_info(line);
}

}  // namespace

talvo_singleton::talvo_singleton() {
    log_info("Starting TALVO.");
    try {
        initialize();
    } catch (const std::exception& failure) {
        log_critical("Failed to initialize the TALVO library: {}", failure.what());
        std::fprintf(stderr, "Failed to initialize the TALVO library: %s\n", failure.what());
        std::fflush(stderr);
        std::exit(1);
    } catch (...) {
        log_critical("Failed to initialize the TALVO library.");
        std::fputs("Failed to initialize the TALVO library.\n", stderr);
        std::fflush(stderr);
        std::exit(1);
    }
}

void talvo_singleton::initialize() {
    log_info("Begin initialization of TALVO.");
    if (std::getenv("TALVO_LUDICROUS_SPEED_GO") != nullptr)
        log_info("{}", plaid_banner().c_str());

        // A braced list runs its calls in order: every version is asked before any device is made.
#define NORVEL_TALVO_FIND_DEVICES(version) quarn::opencl_##version::get_all_devices()
    const std::tuple found{NORVEL_QUARN_VERSION_LIST(NORVEL_TALVO_FIND_DEVICES)};
#undef NORVEL_TALVO_FIND_DEVICES
    [&]<std::size_t... version>(std::index_sequence<version...>) {
        (log_info(("Detected {} OpenCL " + std::string(quarn::generic::version_numbers[version]) +
                   " devices.")
                      .c_str(),
                  static_cast<std::uint64_t>(std::get<version>(found).size())),
         ...);
        const auto append = [this](const auto& binding_devices, auto* device_class) {
            using device_type = std::remove_pointer_t<decltype(device_class)>;
            for (const auto& binding_device : binding_devices)
                devices_.push_back(std::make_shared<device_type>(binding_device));
        };
        (append(std::get<version>(found),
                static_cast<std::tuple_element_t<version, device_classes>*>(nullptr)),
         ...);
    }
    (std::make_index_sequence<std::tuple_size_v<device_classes>>{});

    log_info("Initializing devices....");
    for (std::size_t position = 0; position < devices_.size(); ++position) {
        log_counts(false, "Initializing device %" PRIu64 " of %" PRIu64 ".", position + 1,
                   devices_.size());
        devices_[position]->initialize();
    }
    log_info("Device initialization complete.");

    log_info("Creating the TALVO scheduler.");
    scheduler_ = std::make_shared<ultra_naive_scheduler>([this] { return devices_; });
    log_info("Initialization of TALVO complete.");
}

talvo_singleton::~talvo_singleton() {
    bridge_.report_leaks();
    // The memory the scheduler still tracks holds its devices: it goes first, so a device's
    // count below shows only what the application left behind.
    scheduler_.reset();
    log_info("Releasing devices....");
    for (std::size_t position = 0; position < devices_.size(); ++position) {
        const std::shared_ptr<library_device>& device = devices_[position];
        log_counts(false, "Releasing device %" PRIu64 " of %" PRIu64 ".", position + 1,
                   devices_.size());
        if (device == nullptr)
            continue;
        // Each device alone: one failing shutdown must not leave the later workers running
        // into their destruction.
        try {
            device->shutdown();
        } catch (const std::exception& failure) {
            log_error("Failed to shut down a device: {}", failure.what());
        } catch (...) {
            log_error("Failed to shut down a device.");
        }
    }
    // Counted once every worker has stopped: a worker lets go of the commands of its last run
    // only after their request has completed, so a count taken earlier may still include them.
    for (std::size_t position = 0; position < devices_.size(); ++position) {
        const std::shared_ptr<library_device>& device = devices_[position];
        if (device.use_count() != 1)
            log_counts(true,
                       "Current internal reference count of device %" PRIu64 " is %" PRIu64
                       ", but we expected a reference count of 1.",
                       position, device.use_count());
    }
    log_info("Device release complete.");
    log_info("TALVO has shutdown.");
}

namespace {

// Constant-initialised and never destroyed: still readable by exit handlers that run after the
// library object has gone.
std::atomic<bool> library_gone{false};

// The process's library object, marked gone before its teardown begins.
struct process_library {
    talvo_singleton library;
    ~process_library() { library_gone.store(true); }
};

}  // namespace

talvo_singleton* get_talvo_singleton() {
    if (library_gone.load())
        return nullptr;
    static process_library process;
    return &process.library;
}

}  // namespace norvel::talvo::library
