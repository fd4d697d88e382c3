// What loading device IR gives back: whether the build succeeded, the program (an empty
// program after a failed build) and the build log.
#pragma once

#include <memory>
#include <string>

namespace norvel::talvo::library {

class library_program;

class build_result {
public:
    build_result(bool success, std::shared_ptr<library_program> program, std::string log)
        : success_(success), program_(std::move(program)), log_(std::move(log)) {}

    bool get_success() const noexcept { return success_; }
    std::shared_ptr<library_program> get_program() const { return program_; }
    const std::string& get_log() const noexcept { return log_; }

private:
    bool success_;
    std::shared_ptr<library_program> program_;
    std::string log_;
};

}  // namespace norvel::talvo::library
