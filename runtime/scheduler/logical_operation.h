// One request as the application made it, before placement: the base of the seven logical
// kinds. The scheduler sets how many physical operations it waits for and submits it; each
// physical operation reports once when it has finished, with its error or without. The
// operation completes, and its notifier closes, when the last one has reported.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "objects/notifier.h"
#include "scheduler/operation_state.h"

namespace norvel::talvo::library {

class library_future;
class library_memory;

namespace logical_ir {

class logical_operation : public std::enable_shared_from_this<logical_operation> {
public:
    virtual ~logical_operation() = default;
    logical_operation(const logical_operation&) = delete;
    logical_operation& operator=(const logical_operation&) = delete;

    virtual std::vector<std::shared_ptr<library_memory>> get_memory_objects() const = 0;
    virtual std::uint64_t get_size_in_bytes() const = 0;
    virtual std::string to_string() const = 0;

    notifier get_notifier() const { return state_.get_notifier(); }
    bool is_complete() const { return state_.is_complete(); }
    // Null after success and while running; the first error reported otherwise.
    std::exception_ptr get_error() const { return state_.get_error(); }
    std::uint64_t get_duration_ns() const { return state_.get_duration_ns(); }

    void set_physical_operation_count(std::uint64_t count) { state_.set_child_count(count); }
    void set_submitted() { state_.set_submitted(); }
    // A physical operation finished without error, or (set_error) with one; each counts down.
    void physical_operation_complete() { state_.finish_child(nullptr); }
    void set_error(const std::exception_ptr& error) { state_.finish_child(error); }
    void add_duration(std::uint64_t nanoseconds) { state_.add_duration(nanoseconds); }

    // An operation that no shared pointer owns throws std::bad_weak_ptr.
    std::shared_ptr<library_future> make_future();

protected:
    logical_operation();

private:
    operation_state state_;
};

}  // namespace logical_ir
}  // namespace norvel::talvo::library
