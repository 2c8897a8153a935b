// Start to the first frame: runs the game (its default mode, with the built-in server)
// and the bare SDL + GL program alternately, each as a fresh process, and times from
// the spawn to its "FIRST FRAME" line (printed once the first frame is presented) and
// to its exit; peak memory from the kernel. A first round of each is left out (it
// fills the disk cache and the game's data folder: later runs are a returning player's).
//
//   SDL_VIDEODRIVER=offscreen ./build/default/bench/startup/startup_bench [--runs 10] [-- GAME ARGS]
//
// Without GAME ARGS the game runs its default mode; `-- --match` times the local match.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameMs = -1;  // spawn to the FIRST FRAME line; < 0: never came
    double exitMs = 0;         // spawn to the exit
    long peakKiB = 0;
    int status = 0;
};

Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    Run run;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "startup_bench: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    close(out[1]);
    std::string seen;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        seen.append(buf, static_cast<std::size_t>(n));
        if (run.firstFrameMs < 0 && seen.find("FIRST FRAME\n") != std::string::npos)
            run.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    close(out[0]);
    struct rusage usage {};
    wait4(pid, &run.status, 0, &usage);
    run.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    run.peakKiB = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

struct Series {
    std::vector<double> first, exit, peak;
    void Add(const Run& r) {
        first.push_back(r.firstFrameMs);
        exit.push_back(r.exitMs);
        peak.push_back(static_cast<double>(r.peakKiB) / 1024.0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<std::string> gameArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--") {
            for (++i; i < argc; ++i) gameArgs.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [-- GAME ARGS]\n");
            return 2;
        }
    }
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path bare = here / "bare_first_frame";
    const fs::path game = here.parent_path().parent_path() / "src" / "app" / "darts";
    const fs::path data = fs::temp_directory_path() / ("darts-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(data);
    // The first frame, the mark at the start of the second, then quit.
    const fs::path quit = data / "quit.darts";
    std::ofstream(quit) << "wait 0.01\nquit\n";

    std::vector<std::string> gameCmd{game.string()};
    gameCmd.insert(gameCmd.end(), gameArgs.begin(), gameArgs.end());
    for (const char* a : {"--mark-first-frame", "--script"}) gameCmd.emplace_back(a);
    gameCmd.push_back(quit.string());
    const std::vector<std::string> gameEnv{"DARTS_DATA_DIR=" + (data / "game").string()};

    Series g, b;
    for (int i = 0; i <= runs; ++i) {
        const Run rg = Spawn(gameCmd, gameEnv);
        const Run rb = Spawn({bare.string()}, {});
        if (rg.firstFrameMs < 0 || rb.firstFrameMs < 0) {
            std::fprintf(stderr, "startup_bench: no first frame from %s (status %d)\n",
                         rg.firstFrameMs < 0 ? "the game" : "the bare program",
                         rg.firstFrameMs < 0 ? rg.status : rb.status);
            return 1;
        }
        if (i == 0) continue;
        g.Add(rg);
        b.Add(rb);
    }
    std::error_code ec;
    fs::remove_all(data, ec);

    std::string mode = gameArgs.empty() ? "default mode" : "";
    for (const auto& a : gameArgs) mode += (mode.empty() ? "" : " ") + a;
    std::printf("%d runs each, medians (SDL_VIDEODRIVER=%s)\n", runs,
                std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "(default)");
    std::printf("%-28s %14s %10s %10s\n", "", "first frame", "exit", "peak");
    std::printf("%-28s %11.1f ms %7.1f ms %6.1f MiB\n", ("darts (" + mode + ")").c_str(), Median(g.first),
                Median(g.exit), Median(g.peak));
    std::printf("%-28s %11.1f ms %7.1f ms %6.1f MiB\n", "bare SDL + GL", Median(b.first), Median(b.exit),
                Median(b.peak));
    std::printf("ratio to the first frame: %.2fx (goal <= 1.5x); extra peak memory %.1f MiB\n",
                Median(g.first) / Median(b.first), Median(g.peak) - Median(b.peak));
    return 0;
}
