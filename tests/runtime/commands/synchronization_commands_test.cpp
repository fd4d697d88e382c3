// The two halves of a hand-over: their texts, the release posting its tuple to the acquiring
// device's dispatcher (with the error of a failure before it), and a refused post failing the
// release.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/synchronization_commands.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using device_ir::synchronization_acquire;
using device_ir::synchronization_release;

// Records what is posted to it, or refuses as a dispatcher that was shut down.
class recording_dispatcher : public device_work_dispatcher {
public:
    struct posted {
        library_device* release_device;
        library_device* acquire_device;
        std::uint64_t sync_id;
        std::exception_ptr failure;
    };

    // Does nothing, so only release posts are recorded.
    void submit_dag(command_dag&&) override {}
    void submit_release(std::shared_ptr<library_device> release_device,
                        std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id,
                        std::exception_ptr failure) override {
        // Refusing by throwing lets a test see how a release handles a dispatcher that will not
        // take its post; the message matches the one the refusal test expects.
        if (refuse)
            throw std::logic_error("Cannot submit work to a dispatcher that has been shutdown.");
        // Only raw pointers are kept, so the record owns neither device, and tests compare these
        // pointers against the shared pointers' get().
        tuples->push_back({release_device.get(), acquire_device.get(), sync_id, failure});
    }
    void start() override {}
    void shutdown() override {}

    // Shared so that a test can keep its own handle to the record after the dispatcher's
    // unique_ptr has been moved into a device.
    std::shared_ptr<std::vector<posted>> tuples = std::make_shared<std::vector<posted>>();
    // When true, every submit_release throws instead of recording.
    bool refuse = false;
};

// Gives the device's object id in decimal, the same form the commands' to_string prints.
std::string id(const std::shared_ptr<fake_device>& device) {
    return std::to_string(device->object_id());
}

// Both halves of one hand-over print the same field text and differ only in their prefix; the
// acquire half also gives back the devices and id it was made with.
TEST(SynchronizationCommandTest, BothHalvesNameTheirDevicesAndId) {
    const command_parent parent(2);
    const auto other = std::make_shared<fake_device>();
    // The parent's device releases and the other device acquires, both halves under sync id 2.
    const auto release = synchronization_release::make(parent.physical, parent.device, other, 2);
    const auto acquire = synchronization_acquire::make(parent.physical, parent.device, other, 2);
    const std::string fields =
        "{release_device=" + id(parent.device) + ", acquire_device=" + id(other) + ", sync_id=2}";
    EXPECT_EQ(release->to_string(), "synchronization_release: " + fields);
    EXPECT_EQ(acquire->to_string(), "synchronization_acquire: " + fields);
    EXPECT_EQ(acquire->release_device(), parent.device);
    EXPECT_EQ(acquire->acquire_device(), other);
    EXPECT_EQ(acquire->sync_id(), 2u);
    // Each command is taken through submitted and then complete before the test ends.
    for (const auto& command : {std::static_pointer_cast<device_ir::device_command>(release),
                                std::static_pointer_cast<device_ir::device_command>(acquire)}) {
        command->set_submitted();
        command->set_complete();
    }
}

// A release runs by posting to the dispatcher of the acquiring device, not its own, and then
// completes its parent without an error.
TEST(SynchronizationCommandTest, ARunPostsTheTupleToTheAcquiringDevice) {
    const command_parent parent;
    const auto acquirer = std::make_shared<fake_device>();
    auto dispatcher = std::make_unique<recording_dispatcher>();
    // The handle is taken before the move, since the dispatcher is reachable only through the
    // device afterwards.
    const auto tuples = dispatcher->tuples;
    acquirer->set_dispatcher(std::move(dispatcher));
    const auto release = synchronization_release::make(parent.physical, parent.device, acquirer, 5);
    release->run();
    ASSERT_EQ(tuples->size(), 1u);
    EXPECT_EQ(tuples->front().release_device, parent.device.get());
    EXPECT_EQ(tuples->front().acquire_device, acquirer.get());
    EXPECT_EQ(tuples->front().sync_id, 5u);
    // A release that ran normally posts no failure.
    EXPECT_EQ(tuples->front().failure, nullptr);
    EXPECT_TRUE(parent.logical->is_complete());
    EXPECT_EQ(parent.logical->get_error(), nullptr);
}

// Each way a post can be refused ends as the release's error and its parent's; run itself does not
// let the exception out, as the checks that follow it show.
TEST(SynchronizationCommandTest, ARefusedPostFailsTheRelease) {
    struct refusal_case {
        const char* name;
        bool with_dispatcher;
        const char* message;
    };
    // One case has a dispatcher that throws; the other has no dispatcher at all, which fails with
    // its own message.
    const refusal_case cases[] = {
        {"shut down", true, "Cannot submit work to a dispatcher that has been shutdown."},
        {"no dispatcher", false, "Accessing a device dispatcher that is null."},
    };
    for (const auto& c : cases) {
        const command_parent parent;
        const auto acquirer = std::make_shared<fake_device>();
        // In the no-dispatcher case the acquirer is left without one.
        if (c.with_dispatcher) {
            auto dispatcher = std::make_unique<recording_dispatcher>();
            dispatcher->refuse = true;
            acquirer->set_dispatcher(std::move(dispatcher));
        }
        const auto release =
            synchronization_release::make(parent.physical, parent.device, acquirer, 1);
        release->run();
        EXPECT_EQ(message_of(release->get_error()), c.message) << c.name;
        EXPECT_EQ(message_of(parent.logical->get_error()), c.message) << c.name;
    }
}

// A release whose earlier work failed still posts its tuple, carrying that error, and records the
// same error on itself and its parent.
TEST(SynchronizationCommandTest, AReleaseBehindAFailurePostsItsTupleWithTheError) {
    const command_parent parent;
    auto dispatcher = std::make_unique<recording_dispatcher>();
    const auto tuples = dispatcher->tuples;
    // Here the device both releases and acquires, so the dispatcher that gets the post is its own.
    parent.device->set_dispatcher(std::move(dispatcher));
    const auto release =
        synchronization_release::make(parent.physical, parent.device, parent.device, 3);
    // run_failed, not run, is given the error of the failed step.
    release->run_failed(std::make_exception_ptr(std::runtime_error("copy failed")));
    ASSERT_EQ(tuples->size(), 1u);
    EXPECT_EQ(message_of(tuples->front().failure), "copy failed");
    EXPECT_EQ(message_of(release->get_error()), "copy failed");
    EXPECT_EQ(message_of(parent.logical->get_error()), "copy failed");
}

}  // namespace
}  // namespace norvel::talvo::library
