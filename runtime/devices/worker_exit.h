// How a worker thread ends the process after a failure it cannot survive.
#pragma once

#include <exception>

namespace norvel::talvo::library {

// Logs the exception at critical level, writes the log out and ends the process with status 1
// at once. No exit teardown runs: it would shut this worker's device down and join the very
// thread that runs it.
[[noreturn]] void end_process_from_worker(const std::exception_ptr& error) noexcept;

}  // namespace norvel::talvo::library
