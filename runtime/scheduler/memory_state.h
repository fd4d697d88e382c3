// Where the contents of one library memory object live now: in host memory or in the memory of
// one device (never both once allocated), and in which byte order they are held there.
#pragma once

#include <memory>
#include <unordered_map>

namespace norvel::talvo::library {

class device_memory;
class host_memory;
class library_memory;

class memory_state {
public:
    memory_state() = default;

    bool has_host_memory() const noexcept { return host_memory_ != nullptr; }
    bool has_device_memory() const noexcept { return device_memory_ != nullptr; }
    std::shared_ptr<library::host_memory> host_memory() const { return host_memory_; }
    std::shared_ptr<library::device_memory> device_memory() const { return device_memory_; }
    // Clears the other place.
    void set_host_memory(std::shared_ptr<library::host_memory> memory);
    void set_device_memory(std::shared_ptr<library::device_memory> memory);

    bool little_endian() const noexcept { return little_endian_; }
    void set_little_endian(bool little_endian) noexcept { little_endian_ = little_endian; }

private:
    bool little_endian_ = true;
    std::shared_ptr<library::host_memory> host_memory_;
    std::shared_ptr<library::device_memory> device_memory_;
};

// Keyed by the library memory object's address (the standard hash of a shared pointer).
using memory_state_table = std::unordered_map<std::shared_ptr<library_memory>, memory_state>;

}  // namespace norvel::talvo::library
