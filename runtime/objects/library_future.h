// The outcome of one read or write request as the application holds it: the request's logical
// operation, kept alive for as long as the future exists. Waiting and reading the error go
// through the operation.
#pragma once

#include <memory>

namespace norvel::talvo::library {

namespace logical_ir {
class logical_operation;
}

class library_future {
public:
    explicit library_future(std::shared_ptr<logical_ir::logical_operation> operation)
        : operation_(std::move(operation)) {}
    virtual ~library_future() = default;
    library_future(const library_future&) = delete;
    library_future& operator=(const library_future&) = delete;

    std::shared_ptr<logical_ir::logical_operation> get_operation() const { return operation_; }

private:
    std::shared_ptr<logical_ir::logical_operation> operation_;
};

}  // namespace norvel::talvo::library
