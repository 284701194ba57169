#pragma once

// The built program in a developer mode, run as a developer would from a shell without a
// display: DISPLAY unset, HOME and XDG_DATA_HOME at empty folders of the test's own, and
// Mesa's software rasteriser, so a machine with a GPU compares the way CI does. The driver's
// shader cache goes to a cache folder of the test's own (XDG_CACHE_HOME), never into HOME.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include "Pictures.h"

extern char** environ;

namespace DevRun {

namespace fs = std::filesystem;

struct Result {
    std::optional<int> exit;  // none when it did not end normally
    std::string out;
    std::string err;
};

// Empty home and data folders and a working folder, removed at the end.
class Sandbox {
public:
    Sandbox() {
        char pattern[] = "/tmp/mewbarrow-devrun-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(home());
        fs::create_directories(data());
        fs::create_directories(work());
        fs::create_directories(cache());
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    fs::path home() const { return root / "home"; }
    fs::path data() const { return root / "data"; }
    fs::path work() const { return root / "work"; }
    fs::path cache() const { return root / "cache"; }
    fs::path runtime() const { return root / "runtime"; }

    // Whether nothing at all was written under home and data.
    bool homesEmpty() const { return fs::is_empty(home()) && fs::is_empty(data()); }

    // The program with `args`, in work(); waits for it.
    Result run(const std::vector<std::string>& args) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (entry.starts_with("DISPLAY=") || entry.starts_with("HOME=") || entry.starts_with("XDG_") ||
                entry.starts_with("LIBGL_ALWAYS_SOFTWARE=") || entry.starts_with("QT_QPA_PLATFORM="))
                continue;
            env.emplace_back(entry);
        }
        env.push_back("HOME=" + home().string());
        env.push_back("XDG_DATA_HOME=" + data().string());
        env.push_back("XDG_CACHE_HOME=" + cache().string());
        env.push_back("XDG_RUNTIME_DIR=" + runtime().string());
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        std::vector<std::string> argv{MEWBARROW_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env) e.push_back(s.data());
        e.push_back(nullptr);

        const fs::path outFile = root / "stdout", errFile = root / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, work().c_str());
        Result result;
        pid_t pid = -1;
        if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) == 0) {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = slurp(outFile);
        result.err = slurp(errFile);
        return result;
    }

    static std::string slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root;
};

inline fs::path golden(std::string_view name) { return fs::path(MEWBARROW_GOLDEN_DIR) / name; }

// Regenerating: the run's output becomes the golden instead of being compared with it.
inline bool updatingGoldens() {
    const char* v = std::getenv("MEWBARROW_UPDATE_GOLDENS");
    return v && std::string_view(v) == "1";
}

// Pixels off by more than `tolerance` in any channel, outside the rows `masked` says to skip.
struct Difference {
    long off = 0;
    long compared = 0;
    QImage picture;  // red where off, the golden dimmed elsewhere
    double share() const { return compared ? static_cast<double>(off) / static_cast<double>(compared) : 1.0; }
};

template <typename Masked>
Difference compare(const QImage& actualIn, const QImage& goldenIn, int tolerance, Masked masked) {
    const QImage actual = actualIn.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = goldenIn.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    d.picture = QImage(expected.size(), QImage::Format_ARGB32);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb g = expected.pixel(x, y);
            d.picture.setPixel(x, y, qRgb(qGray(g) / 3, qGray(g) / 3, qGray(g) / 3));
            if (masked(y)) continue;
            ++d.compared;
            const QRgb a = actual.pixel(x, y);
            const bool off = std::abs(qRed(a) - qRed(g)) > tolerance || std::abs(qGreen(a) - qGreen(g)) > tolerance ||
                             std::abs(qBlue(a) - qBlue(g)) > tolerance || std::abs(qAlpha(a) - qAlpha(g)) > tolerance;
            if (!off) continue;
            ++d.off;
            d.picture.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    return d;
}

// Leaves a PNG file's copy for the reviewer in the pictures folder.
inline void keep(const fs::path& file, std::string_view name) {
    std::error_code ignored;
    fs::copy_file(file, Pictures::folder() / name, fs::copy_options::overwrite_existing, ignored);
}

inline void keep(const QImage& image, std::string_view name) {
    image.save(QString::fromStdString((Pictures::folder() / name).string()), "png");
}

}  // namespace DevRun
