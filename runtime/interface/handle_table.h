// The registry's tables of one handle kind: each live handle to its object, and each object to
// every live handle it has (an object handed out twice, like a device listed twice, has two).
// Not locked: the registry holds its mutex around every call.
#pragma once

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace norvel::talvo::library {

inline constexpr std::size_t registry_bucket_hint = 10;

template <typename Object, typename Handle>
class handle_table {
public:
    handle_table() : forward_(registry_bucket_hint), reverse_(registry_bucket_hint) {}

    bool contains(const Handle* handle) const { return forward_.contains(handle); }

    // Empty when the handle is not live.
    std::shared_ptr<Object> find(const Handle* handle) const {
        auto entry = forward_.find(handle);
        return entry == forward_.end() ? nullptr : entry->second;
    }

    // A new handle; on failure nothing is left behind.
    void insert(Handle* handle, const std::shared_ptr<Object>& object) {
        auto [entry, inserted] = forward_.emplace(handle, object);
        if (!inserted)
            throw std::logic_error("A new handle is already registered.");
        try {
            reverse_[object].insert(handle);
        } catch (...) {
            forward_.erase(entry);
            if (auto handles = reverse_.find(object);
                handles != reverse_.end() && handles->second.empty())
                reverse_.erase(handles);
            throw;
        }
    }

    // Whether the object's reverse entry names the handle.
    bool reverse_names(const std::shared_ptr<Object>& object, const Handle* handle) const {
        auto handles = reverse_.find(object);
        return handles != reverse_.end() && handles->second.contains(handle);
    }

    // Whether the object has any live handle.
    bool has_handles(const std::shared_ptr<Object>& object) const {
        return reverse_.contains(object);
    }

    // Drops both entries of a live handle whose reverse entry was checked; the object's other
    // handles stay. Returns the object, so the caller decides where it may die.
    std::shared_ptr<Object> erase(const Handle* handle) noexcept {
        auto entry = forward_.find(handle);
        std::shared_ptr<Object> object = std::move(entry->second);
        forward_.erase(entry);
        auto handles = reverse_.find(object);
        handles->second.erase(handle);
        if (handles->second.empty())
            reverse_.erase(handles);
        return object;
    }

    template <typename Visit>
    void for_each_handle(Visit visit) const {
        for (const auto& entry : forward_)
            visit(entry.first);
    }

    void clear_reverse() noexcept { reverse_.clear(); }
    void clear_forward() noexcept { forward_.clear(); }

private:
    std::unordered_map<const Handle*, std::shared_ptr<Object>> forward_;
    std::unordered_map<std::shared_ptr<Object>, std::unordered_set<const Handle*>> reverse_;
};

}  // namespace norvel::talvo::library
