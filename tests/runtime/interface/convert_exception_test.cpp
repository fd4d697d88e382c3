/*
 * Tests convert_to_status, which turns a captured exception into a status and, when it can, an
 * error handle registered in an abi_bridge. Each error object records a type code and a message
 * and may point at a nested error. The fixture therefore walks that chain top down and frees the
 * handle. The global operator new is replaced so that one thread can make allocation fail, which
 * exercises the path where the error object itself cannot be made.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "error_reading.h"
#include "interface/abi_bridge.h"
#include "interface/error_conversion.h"

// This program replaces the global allocation functions so that one thread can make its own
// allocations fail for a while.
namespace {
// thread_local, so only the test thread's allocations are refused while it is set; other threads
// keep allocating.
thread_local bool refuse_allocations = false;
}  // namespace

void* operator new(std::size_t size) {
    if (refuse_allocations)
        throw std::bad_alloc();
    // operator new must return a distinct non-null pointer even for size 0, and malloc(0) may
    // return null, so at least one byte is requested.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// Both delete forms go to std::free, to match the malloc in the replaced operator new.
void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace norvel::talvo::library {
namespace {

// Throwing and catching a copy gives an exception_ptr whose dynamic type is Exception; for example
// thrown(42) holds an int.
template <typename Exception>
std::exception_ptr thrown(Exception exception) {
    try {
        throw exception;
    } catch (...) {
        return std::current_exception();
    }
}

// The outer exception thrown with std::throw_with_nested while the inner one is handled.
template <typename Inner, typename Outer>
std::exception_ptr nested_in(Inner inner, Outer outer) {
    try {
        try {
            // Inner may already be an exception_ptr, so a nested chain can be wrapped again, as
            // the two-level case does.
            if constexpr (std::is_same_v<Inner, std::exception_ptr>)
                std::rethrow_exception(inner);
            else
                throw inner;
        } catch (...) {
            // throw_with_nested throws an object deriving from Outer that captures the inner
            // exception now being handled.
            std::throw_with_nested(outer);
        }
    } catch (...) {
        return std::current_exception();
    }
    // Never reached, because the inner handler always throws; the line keeps every path returning
    // a value.
    return nullptr;
}

// A nested exception made outside any handler: it carries nothing.
struct empty_nested : std::runtime_error, std::nested_exception {
    empty_nested() : std::runtime_error("outer") {}
};

class ConvertExceptionTest : public ::testing::Test {
protected:
    // The chain of (type, message) from the top error down, and the status.
    std::int64_t convert(std::exception_ptr error, std::vector<error_reading>& chain) {
        // handle is null whenever no error object was made, as with statuses 0, -1 and -2 in the
        // tests below.
        const auto [status, handle] = convert_to_status(registry, std::move(error));
        if (handle != nullptr) {
            // Each level is read while the top handle still holds the chain alive; the walk ends
            // when get_nested_error returns null.
            for (auto level = registry.lookup_error(handle); level != nullptr;
                 level = level->get_nested_error())
                chain.push_back(read_error(level));
            // Nested levels are reached through the top object, so only the top handle is freed.
            registry.free_error(handle);
        }
        return status;
    }

    abi_bridge registry;
};

TEST_F(ConvertExceptionTest, ClassifiesTheTopLevelException) {
    struct conversion_case {
        const char* name;
        std::exception_ptr error;
        std::int64_t status;
        std::uint64_t type;
        std::string message;
    };
    const conversion_case cases[] = {
        {"invalid argument", thrown(std::invalid_argument("x")), -3, 2, "x"},
        {"length error", thrown(std::length_error("long")), -3, 3, "long"},
        {"out of range", thrown(std::out_of_range("far")), -4, 4, "far"},
        {"domain error", thrown(std::domain_error("domain")), -3, 1, "domain"},
        {"range error", thrown(std::range_error("range")), -4, 5, "range"},
        {"other standard", thrown(std::bad_exception()), -4, 7, std::bad_exception().what()},
        {"not standard", thrown(42), -4, 6, "Uknown exception"},
    };
    for (const conversion_case& c : cases) {
        std::vector<error_reading> chain;
        EXPECT_EQ(convert(c.error, chain), c.status) << c.name;
        ASSERT_EQ(chain.size(), 1u) << c.name;
        EXPECT_EQ(chain[0].type, c.type) << c.name;
        EXPECT_EQ(chain[0].message, c.message) << c.name;
    }
}

TEST_F(ConvertExceptionTest, NothingOrOutOfMemoryGivesNoErrorObject) {
    std::vector<error_reading> chain;
    // With no exception the status is 0. bad_alloc and its subclass bad_array_new_length both give
    // -2. None of the three adds a level to chain.
    EXPECT_EQ(convert(nullptr, chain), 0);
    EXPECT_EQ(convert(thrown(std::bad_alloc()), chain), -2);
    EXPECT_EQ(convert(thrown(std::bad_array_new_length()), chain), -2);
    EXPECT_TRUE(chain.empty());
}

// With no memory left for the error object the status is -1, and no handle is handed out.
TEST_F(ConvertExceptionTest, AConversionThatCannotAllocateGivesMinusOneAndNoErrorObject) {
    // Captured before allocations are refused, so only the conversion itself meets the failure.
    const std::exception_ptr error = thrown(std::runtime_error("lost"));
    refuse_allocations = true;
    const auto [status, handle] = convert_to_status(registry, error);
    // Reset before any EXPECT, since gtest needs to allocate to report.
    refuse_allocations = false;
    EXPECT_EQ(status, -1);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(ConvertExceptionTest, WalksTheNestedChain) {
    struct chain_case {
        const char* name;
        std::exception_ptr error;
        std::int64_t status;
        std::vector<std::pair<std::uint64_t, std::string>> levels;
    };
    // levels lists (type, message) from the outermost error down. The status follows the outermost
    // exception only, e.g. logic_error outer gives -3.
    const chain_case cases[] = {
        {"one level",
         nested_in(std::invalid_argument("inner"), std::runtime_error("outer")),
         -4,
         {{5, "outer"}, {2, "inner"}}},
        {"non-standard inside",
         nested_in(7, std::logic_error("outer")),
         -3,
         {{1, "outer"}, {6, "Unknown exception."}}},
        {"out of memory inside",
         nested_in(std::bad_alloc(), std::out_of_range("outer")),
         -4,
         {{4, "outer"}, {7, std::bad_alloc().what()}}},
        {"two levels",
         nested_in(nested_in(std::length_error("a"), std::domain_error("b")),
                   std::runtime_error("c")),
         -4,
         {{5, "c"}, {1, "b"}, {3, "a"}}},
        {"nested exception that carries nothing", thrown(empty_nested()), -4, {{5, "outer"}}},
    };
    for (const chain_case& c : cases) {
        std::vector<error_reading> chain;
        EXPECT_EQ(convert(c.error, chain), c.status) << c.name;
        ASSERT_EQ(chain.size(), c.levels.size()) << c.name;
        for (std::size_t level = 0; level < chain.size(); ++level) {
            EXPECT_EQ(chain[level].type, c.levels[level].first) << c.name << " " << level;
            EXPECT_EQ(chain[level].message, c.levels[level].second) << c.name << " " << level;
        }
    }
}

}  // namespace
}  // namespace norvel::talvo::library
