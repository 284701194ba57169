#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/InstanceLock.h"

// What a start does about a copy that may already run for its data folder: take the instance
// lock and run, or hand over to the copy that holds it. A copy that is quitting still holds
// the lock for a while and no longer answers, so a start that gets no answer waits for the lock
// instead of ending with nothing left running.
struct InstanceClaim {
    enum class Outcome {
        run,             // this copy holds the lock
        handedOver,      // the running copy answered the reopen request
        leftAlone,       // a login start found a copy running
        alreadyRunning,  // the lock stayed held and no one answered
        folderUnusable,  // the lock cannot be taken at all; `error` says why
    };

    struct Waits {
        std::chrono::milliseconds answer{2000};  // for the running copy's answer
        std::chrono::milliseconds lock{10000};   // then for its lock
        std::chrono::milliseconds step{100};     // between looks at the lock
    };

    // Blocks for up to about `answer` + `lock`; called before the event loop exists.
    static InstanceClaim make(const std::filesystem::path& folder, bool autostart, Waits waits);
    static InstanceClaim make(const std::filesystem::path& folder, bool autostart) { return make(folder, autostart, Waits{}); }

    Outcome outcome = Outcome::alreadyRunning;
    std::unique_ptr<InstanceLock> lock;  // with `run`, held for the life of the process
    int error = 0;                       // with `folderUnusable`, an errno value
};
