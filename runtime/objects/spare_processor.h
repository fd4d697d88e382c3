// Whether the machine has a processor to spare right now: a thread about to wait spins only
// then, since on a busy machine its spinning takes the processor from the thread it waits for.
#pragma once

namespace norvel::talvo::library {

// True while fewer threads are running machine-wide than this process may run on. The count
// is read at most every few milliseconds; between readings every caller gets the last answer.
bool has_spare_processor() noexcept;

}  // namespace norvel::talvo::library
