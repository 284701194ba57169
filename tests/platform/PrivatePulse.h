#pragma once

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A private sound server for one test: pulseaudio with two null outputs ("one", the default,
// and "two") and a null input ("mic"), on a socket in a temporary folder. While the object
// lives, PULSE_SERVER, HOME, XDG_RUNTIME_DIR and XDG_CONFIG_HOME point into that folder, so
// nothing reaches the machine's own server; the server is ended by pid.
class PrivatePulse {
public:
    PrivatePulse() {
        folder = std::filesystem::temp_directory_path() / ("mewbarrow-pulse-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        for (const char* sub : {"home", "run", "config"}) std::filesystem::create_directories(folder / sub);
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        socket = (folder / "native").string();
        point("HOME", (folder / "home").string());
        point("XDG_RUNTIME_DIR", (folder / "run").string());
        point("XDG_CONFIG_HOME", (folder / "config").string());
        point("PULSE_SERVER", "unix:" + socket);
    }

    ~PrivatePulse() {
        stop();
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Starts the server and waits until it answers; false when it did not.
    bool start() {
        server = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
                        "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                        "-L", "module-null-sink sink_name=one", "-L", "module-null-sink sink_name=two",
                        "-L", "module-null-source source_name=mic"});
        if (server < 0) return false;
        return pumpUntil([] { return run({"pactl", "info"}) == 0; }, 10);
    }

    void stop() { end(server); }

    // A program started with its output discarded; -1 when it could not be started.
    static pid_t spawn(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Runs a tool (pactl, paplay ...) to its end; its exit status.
    static int run(const std::vector<std::string>& argv) {
        const pid_t pid = spawn(argv);
        if (pid < 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static void end(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // Lets Qt's loop (and the glib context under it) run until the predicate holds.
    static bool pumpUntil(const std::function<bool()>& predicate, double seconds = 8) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
            if (predicate()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return predicate();
    }

    std::filesystem::path folder;
    std::string socket;

private:
    void point(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    pid_t server = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
