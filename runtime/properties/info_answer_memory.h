// The answers of info queries kept for the length of one reading of a tree (one rendering as
// text or XML), so that the nodes that share a query ask OpenCL once: the five device-type
// flags share CL_DEVICE_TYPE, each image member asks CL_DEVICE_IMAGE_SUPPORT, and the name
// appears in four nodes. Between readings nothing is kept: every reading sees the device as it
// is then.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace norvel::talvo::library {

class info_answer_memory {
public:
    // The memory of the reading in progress on this thread, or nullptr outside one.
    static info_answer_memory* of_this_thread() noexcept;

    // One call of an info function of the object (raw handle), as the info shapes make it: a
    // call exactly like one made before (same query, room and whether a value is wanted) is
    // answered from memory; any other is made through `call` and its answer kept. A call that
    // throws keeps nothing.
    template <typename Call>
    void answer(const void* object, std::uint32_t query, std::size_t room, void* value,
                std::size_t* size, const Call& call) {
        const key asked{object, query, room, value != nullptr};
        auto found = answers_.find(asked);
        if (found == answers_.end()) {
            kept fresh;
            call(query, room, value, &fresh.size);
            if (value != nullptr)
                fresh.value.assign(static_cast<const unsigned char*>(value),
                                   static_cast<const unsigned char*>(value) + room);
            found = answers_.emplace(asked, std::move(fresh)).first;
        } else if (value != nullptr) {
            std::copy(found->second.value.begin(), found->second.value.end(),
                      static_cast<unsigned char*>(value));
        }
        if (size != nullptr)
            *size = found->second.size;
    }

private:
    using key = std::tuple<const void*, std::uint32_t, std::size_t, bool>;
    struct kept {
        std::size_t size = 0;
        std::vector<unsigned char> value;
    };
    std::map<key, kept> answers_;
};

// While one lives on a thread, the info answers of that thread are remembered; a reading inside
// another shares the outer one's memory.
class info_answer_reading {
public:
    info_answer_reading() noexcept;
    ~info_answer_reading();
    info_answer_reading(const info_answer_reading&) = delete;
    info_answer_reading& operator=(const info_answer_reading&) = delete;

private:
    info_answer_memory memory_;
    bool outermost_;
};

}  // namespace norvel::talvo::library
