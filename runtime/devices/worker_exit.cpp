/*
 * Logs the exception a worker hands over, then flushes and ends the process; the exception is
 * rethrown only to reach its message.
 */
#include "devices/worker_exit.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "objects/logger.h"

namespace norvel::talvo::library {

void end_process_from_worker(const std::exception_ptr& error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        log_critical(
            "[device dispatcher] worker thread encountered an exception.  Aborting program. "
            "Exception: {}",
            e.what());
    } catch (...) {
        log_critical(
            "[device dispatcher] worker thread encountered an unknown exception.  Aborting "
            "program.");
    }
    flush_log();
    // A null argument flushes every open C output stream, since std::_Exit need not flush them
    // itself.
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace norvel::talvo::library
