/*
 * Runs one program through posix_spawn and hands back its standard output as whole lines. Start
 * makes the pipe and spawns the child, ReadLines is called until it returns false, and Wait
 * collects the exit code. The pipe and the process id end separately: output can be over while the
 * child still has to be waited for.
 */
#include "balance/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stompix::balance {

ChildProcess::~ChildProcess() {
    if (_out >= 0) {
        ::close(_out);
    }
    // SIGKILL cannot be caught or ignored, so the blocking Wait does not depend on the child's
    // cooperation.
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        Wait();
    }
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& errorFile, std::string& error) {
    int pipeFds[2];
    // O_CLOEXEC closes the original ends when a program is executed. Otherwise another child could
    // hold this write end and delay the end of output. The adddup2 copy on standard output does
    // not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const std::string errorPath = errorFile.string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    const std::string programPath = program.string();
    // argv points into these strings, so they must stay alive and unmoved until posix_spawn
    // returns.
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(programPath);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        error = "cannot start " + programPath + ": " + std::strerror(spawned);
        return false;
    }
    _pid = pid;
    _out = pipeFds[0];
    _terminated = false;
    _partial.clear();
    return true;
}

bool ChildProcess::ReadLines(std::vector<std::string>& lines) {
    if (_out < 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = ::read(_out, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    // No newline can follow any more, so the unfinished last line is delivered now.
    if (n <= 0) {
        if (!_partial.empty()) {
            lines.push_back(std::move(_partial));
            _partial.clear();
        }
        ::close(_out);
        _out = -1;
        return false;
    }
    _partial.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    // A kept "lev" followed by a read of "el 1\nle" gives the line "level 1" and keeps "le".
    for (size_t end; (end = _partial.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(_partial.substr(start, end - start));
    }
    _partial.erase(0, start);
    return true;
}

void ChildProcess::Terminate() {
    if (_pid > 0 && !_terminated) {
        ::kill(_pid, SIGTERM);
        _terminated = true;
    }
}

int ChildProcess::Wait() {
    if (_pid <= 0) {
        return -1;
    }
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(_pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Cleared even when waitpid failed, so an id the system may reuse is not signalled later.
    _pid = -1;
    if (done < 0) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // A child ended by SIGTERM (15) gives 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace stompix::balance
