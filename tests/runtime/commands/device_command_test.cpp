// The device command's state machine and host function calls: refusals by state, the first
// error reaching the parent, warnings of a command destroyed unfinished, and a host step's
// failures becoming the command's error.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "command_fixture.h"
#include "commands/host_function_call.h"
#include "log_in_child.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using device_ir::device_command;
using device_ir::host_function_call;

// Shared by three cases below and by the host function call tests.
constexpr const char* already_submitted =
    "Attempting to set a device command to submitted state, but it was already submitted.";
// Shared by three cases below and by the last test.
constexpr const char* already_complete =
    "Attempting to set a device command to be complete, but it was already complete.";

// The function defaults to empty; running a call with an empty function fails with
// std::bad_function_call, as FailuresOfTheStepBecomeTheCommandsError shows.
std::shared_ptr<host_function_call> make_call(const command_parent& parent,
                                              host_function_call::function function = {}) {
    return host_function_call::make(parent.physical, function);
}

// before brings a new command into some state, call tries a transition that state forbids, and
// message is the expected logic_error text.
struct refusal_case {
    const char* name;
    std::function<void(device_command&)> before;
    std::function<void(device_command&)> call;
    const char* message;
};

TEST(DeviceCommandTest, RefusesEveryTransitionItsStateDoesNotAllow) {
    const auto error = std::make_exception_ptr(std::runtime_error("first"));
    const auto nothing = [](device_command&) {};
    const auto submit = [](device_command& c) { c.set_submitted(); };
    const auto succeed = [](device_command& c) {
        c.set_submitted();
        c.set_complete();
    };
    // An error also ends the command: the "complete after failure" case shows set_complete after
    // it reports already complete.
    const auto fail = [error](device_command& c) {
        c.set_submitted();
        c.set_error(error);
    };
    const refusal_case cases[] = {
        {"complete when new", nothing, [](device_command& c) { c.set_complete(); },
         "Attempting to set a device command to be complete, but it was never submitted."},
        {"error when new", nothing, [error](device_command& c) { c.set_error(error); },
         "Attempting to set a device command to an error state, but it was never submitted."},
        {"submit twice", submit, submit, already_submitted},
        {"submit when succeeded", succeed, submit, already_submitted},
        {"complete twice", succeed, [](device_command& c) { c.set_complete(); }, already_complete},
        {"error after success", succeed, [error](device_command& c) { c.set_error(error); },
         already_complete},
        {"complete after failure", fail, [](device_command& c) { c.set_complete(); },
         already_complete},
    };
    // Each case gets a fresh parent so one case's error or completion never reaches another case's
    // parent.
    for (const auto& c : cases) {
        const command_parent parent;
        const auto command = make_call(parent);
        c.before(*command);
        EXPECT_EQ(message_of<std::logic_error>([&] { c.call(*command); }), c.message) << c.name;
        // Cases set up by succeed or fail are already complete; the rest are ended below so their
        // destruction does not log the unfinished-command warnings.
        if (command->is_complete())
            continue;
        // The two "when new" cases leave the command new, so this submit works; "submit twice"
        // leaves it submitted, so this throws already_submitted and is ignored.
        try {  // ends the unfinished ones quietly
            command->set_submitted();
        } catch (const std::logic_error&) {
        }
        command->set_complete();
    }
}

// The second error is dropped; the parent expects one command, so it completes, and its logical
// operation carries the first error only.
TEST(DeviceCommandTest, TheFirstErrorWinsAndReachesTheParentOnce) {
    const command_parent parent;
    const auto command = make_call(parent);
    command->set_submitted();
    command->set_error(std::make_exception_ptr(std::runtime_error("first")));
    command->set_error(std::make_exception_ptr(std::runtime_error("second")));
    EXPECT_EQ(message_of(command->get_error()), "first");
    EXPECT_TRUE(parent.physical->is_complete());
    EXPECT_EQ(message_of(parent.logical->get_error()), "first");
}

TEST(DeviceCommandTest, SuccessCountsTheParentDownOnce) {
    // The physical parent waits for two commands, so one completion alone must not complete it.
    const command_parent parent(2);
    const auto first = make_call(parent);
    const auto second = make_call(parent);
    first->set_submitted();
    first->set_complete();
    EXPECT_FALSE(parent.physical->is_complete());
    second->set_submitted();
    second->set_complete();
    EXPECT_TRUE(parent.logical->is_complete());
    EXPECT_EQ(parent.logical->get_error(), nullptr);
}

TEST(DeviceCommandTest, AnUnfinishedCommandWarnsWhenDestroyed) {
    // Runs the lambda and returns the warnings logged while it ran, including those from
    // destructors inside it.
    const std::string log = warnings_logged_by([] {
        const command_parent parent;
        // The returned command is destroyed at the end of this statement without being submitted
        // or completed, which triggers both warnings.
        make_call(parent);
        // Reports the parent's one expected command complete directly, so that only the destroyed
        // command produces warnings.
        parent.physical->device_command_complete();
        return 0;
    });
    const auto incomplete = log.find("Destroying a device command that was not completed.");
    const auto open =
        log.find("Destroying a device command that did not close its notification pipe.");
    EXPECT_NE(incomplete, std::string::npos) << log;
    EXPECT_NE(open, std::string::npos) << log;
    // The not-completed warning must come before the notification-pipe warning.
    EXPECT_LT(incomplete, open);
}

TEST(HostFunctionCallTest, RunsTheFunctionWithItselfAndCompletes) {
    const command_parent parent;
    std::shared_ptr<device_command> received;
    const auto command = make_call(
        parent, [&](std::shared_ptr<device_command> self) { received = std::move(self); });
    EXPECT_EQ(command->to_string(), "host_function_call: { }");
    // run submits the command, calls the function with the command itself, then completes it.
    command->run();
    EXPECT_EQ(received, command);
    EXPECT_TRUE(parent.logical->is_complete());
    EXPECT_EQ(parent.logical->get_error(), nullptr);
    // A second run fails on submitting, because run always begins by submitting.
    EXPECT_EQ(message_of<std::logic_error>([&] { command->run(); }), already_submitted);
    EXPECT_EQ(command->to_string(), "host_function_call: { }");
}

TEST(HostFunctionCallTest, FailuresOfTheStepBecomeTheCommandsError) {
    struct failure_case {
        const char* name;
        host_function_call::function function;
        const char* message;
    };
    const failure_case cases[] = {
        {"throwing function",
         [](std::shared_ptr<device_command>) { throw std::runtime_error("no memory here"); },
         "no memory here"},
        {"empty function", {}, std::bad_function_call().what()},
    };
    for (const auto& c : cases) {
        const command_parent parent;
        const auto command = make_call(parent, c.function);
        // run does not throw here; the step's failure is stored as the command's error and passed
        // on to the parent.
        command->run();
        EXPECT_EQ(message_of(command->get_error()), c.message) << c.name;
        EXPECT_EQ(message_of(parent.logical->get_error()), c.message) << c.name;
    }
}

TEST(HostFunctionCallTest, AFunctionThatCompletesItsOwnCommandMakesRunThrow) {
    const command_parent parent;
    const auto command =
        make_call(parent, [](std::shared_ptr<device_command> self) { self->set_complete(); });
    // The function has already completed the command, so the set_complete that run does afterwards
    // throws; the parent still completes, with no error.
    EXPECT_EQ(message_of<std::logic_error>([&] { command->run(); }), already_complete);
    EXPECT_TRUE(parent.logical->is_complete());
    EXPECT_EQ(parent.logical->get_error(), nullptr);
}

}  // namespace
}  // namespace norvel::talvo::library
