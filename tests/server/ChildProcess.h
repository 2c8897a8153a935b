#pragma once
// A program the server tests run beside themselves (darts-server, haproxy), stopped when the
// handle goes away.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace ServerTests {

class ChildProcess {
public:
    // Starts `program` with `args`. With `readFirstLine`, waits for the first line the child
    // writes to its standard output (darts-server prints its URL there) and keeps it.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, bool readFirstLine) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start " + program);
        }
        char ch;
        while (readFirstLine && read(out[0], &ch, 1) == 1 && ch != '\n') firstLine.push_back(ch);
        close(out[0]);
    }
    ~ChildProcess() { Stop(SIGTERM); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends `signal` and waits for the child to end.
    void Stop(int signal) {
        if (pid <= 0) return;
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    const std::string& FirstLine() const { return firstLine; }

private:
    pid_t pid = -1;
    std::string firstLine;
};

}  // namespace ServerTests
