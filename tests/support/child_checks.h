// Checks made inside a child process, where GoogleTest's assertions would not reach the
// parent: each failed check is printed, and the child's exit status says whether any failed.
#pragma once

#include <cstdio>
#include <string>

namespace norvel::test {

class child_checks {
public:
    void expect(bool holds, const std::string& what) {
        if (!holds)
            failures_ += what + "\n";
    }

    // Runs the action and expects it to raise Exception, with the message when one is given.
    template <typename Exception, typename Action>
    void expect_throw(const std::string& what, const Action& action,
                      const std::string& message = {}) {
        try {
            action();
            failures_ += what + ": nothing raised\n";
        } catch (const Exception& e) {
            if (!message.empty() && message != e.what())
                failures_ += what + ": raised \"" + e.what() + "\"\n";
        } catch (const std::exception& e) {
            failures_ += what + ": raised another exception, \"" + e.what() + "\"\n";
        }
    }

    // The exit status of the child: 0 when every check held.
    int exit_status() const {
        std::fputs(failures_.c_str(), stdout);
        return failures_.empty() ? 0 : 1;
    }

private:
    std::string failures_;
};

}  // namespace norvel::test
