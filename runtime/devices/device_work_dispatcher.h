// What a device hands all its work to: graphs of device commands from the scheduler, and
// synchronisation tuples from other devices' release commands. Queues and returns at once;
// completion and failure travel through the commands themselves.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

#include "scheduler/dag.h"

namespace norvel::talvo::library {

class library_device;

namespace device_ir {
class device_command;
}

using command_dag = dag<std::shared_ptr<device_ir::device_command>>;

class device_work_dispatcher {
public:
    device_work_dispatcher() = default;
    virtual ~device_work_dispatcher() = default;
    device_work_dispatcher(const device_work_dispatcher&) = delete;
    device_work_dispatcher& operator=(const device_work_dispatcher&) = delete;

    // Takes the graph's contents and leaves it empty; after shutdown refuses and leaves it.
    virtual void submit_dag(command_dag&& graph) = 0;
    // A failure of the releasing side travels with the tuple: the acquire fails with it, and so
    // does everything behind it, unrun.
    virtual void submit_release(std::shared_ptr<library_device> release_device,
                                std::shared_ptr<library_device> acquire_device,
                                std::uint64_t sync_id, std::exception_ptr failure) = 0;
    // Once, after the dispatcher has been handed to its device.
    virtual void start() = 0;
    // Stops the worker and waits for it; queued work is abandoned. Once.
    virtual void shutdown() = 0;
};

}  // namespace norvel::talvo::library
