#pragma once

// The built program, run as a user would run it, for the program tests.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The program against the test's own X server, with its own data and configuration folders and
// no session bus; killed if the test leaves it running. Its stderr goes to `errorLog` when one is
// given.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::filesystem::path& dataHome, const std::string& display,
            const std::filesystem::path& errorLog = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            // No session bus: Qt would put the tray icon into a desktop's StatusNotifierItem host.
            if (entry.starts_with("DISPLAY=") || entry.starts_with("XDG_DATA_HOME=") ||
                entry.starts_with("XDG_CONFIG_HOME=") || entry.starts_with("DBUS_SESSION_BUS_ADDRESS="))
                continue;
            env.emplace_back(entry);
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("XDG_DATA_HOME=" + dataHome.string());
        env.push_back("XDG_CONFIG_HOME=" + (dataHome / "config").string());
        std::vector<std::string> argv{MEWBARROW_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env) e.push_back(s.data());
        e.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errorLog.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Program() {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The exit status, or none when it did not end in time (or was killed by a signal).
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int raw = 0;
            if (::waitpid(pid, &raw, WNOHANG) == pid) {
                status = raw;
                if (WIFEXITED(raw)) return WEXITSTATUS(raw);
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // Still running (not ended, or not yet reaped).
    bool running() {
        if (pid <= 0 || status) return false;
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) != pid) return true;
        status = raw;
        return false;
    }

    pid_t pid = -1;
    std::optional<int> status;
};

// Polls until the file exists or the time is up.
inline bool waitForFile(const std::filesystem::path& path, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

