// Takes over the starting of the plugin's threads: records each start by name, in order,
// and runs the body as the test asks.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/detached_thread.h"

namespace testing_support {

class ThreadStarts {
public:
    enum class Run {
        Inline,          // on the starting thread, before the start returns
        OnItsOwnThread,  // detached, as the plugin would
        Never,           // only recorded
    };

    // One at a time; lives until the process ends, as detached threads may still run.
    static ThreadStarts& Install(Run run) {
        Current() = new ThreadStarts(run);
        F4VR_Quiverna::SetThreadStartHookForTesting(&Start);
        return *Current();
    }

    std::vector<std::string> Names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }

    // Bodies that have run to their end.
    int Ended() const { return ended_.load(); }

    // Runs the body of the start at `place` (0: the first) on a detached thread of its
    // own, as the plugin would have, for a test whose starts were only recorded.
    void RunStartedBody(std::size_t place) {
        std::function<void()> body;
        {
            std::lock_guard lock(mutex_);
            body = bodies_.at(place);
        }
        std::thread([this, body = std::move(body)] {
            body();
            ++ended_;
        }).detach();
    }

    // Called at each start, before the body runs.
    std::function<void(const std::string& name)> onStart;

private:
    explicit ThreadStarts(Run run) : run_(run) {}

    static ThreadStarts*& Current() {
        static ThreadStarts* current = nullptr;
        return current;
    }

    static void Start(const char* name, std::function<void()> body) {
        ThreadStarts& self = *Current();
        {
            std::lock_guard lock(self.mutex_);
            self.names_.push_back(name);
            self.bodies_.push_back(body);
        }
        if (self.onStart) self.onStart(name);
        auto run = [&self, body = std::move(body)] {
            body();
            ++self.ended_;
        };
        switch (self.run_) {
            case Run::Inline: run(); break;
            case Run::OnItsOwnThread: std::thread(std::move(run)).detach(); break;
            case Run::Never: break;
        }
    }

    const Run run_;
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::function<void()>> bodies_;
    std::atomic<int> ended_{0};
};

}  // namespace testing_support
