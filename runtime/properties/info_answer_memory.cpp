/*
 * Each thread has one pointer to the memory in use. The outermost info_answer_reading sets it to
 * its own memory, and only that reading clears it on destruction.
 */
#include "properties/info_answer_memory.h"

namespace norvel::talvo::library {

namespace {

thread_local info_answer_memory* current_memory = nullptr;

}  // namespace

info_answer_memory* info_answer_memory::of_this_thread() noexcept {
    return current_memory;
}

info_answer_reading::info_answer_reading() noexcept : outermost_(current_memory == nullptr) {
    if (outermost_)
        current_memory = &memory_;
}

info_answer_reading::~info_answer_reading() {
    if (outermost_)
        current_memory = nullptr;
}

}  // namespace norvel::talvo::library
