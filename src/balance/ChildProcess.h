#pragma once
// One program run as a child process whose standard output is read line by line.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace stompix::balance {

/// Starts a program with its standard output on a pipe this side reads, its standard error in a
/// file and its standard input empty. A child still running when its ChildProcess goes away is
/// killed and reaped. POSIX only.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Runs `program` with `args` (the arguments after the program's name); its standard error
    /// goes to `errorFile`. False, with `error` saying why, when it cannot be started.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& errorFile, std::string& error);
    /// The read end of the output pipe (for poll), -1 once the output has ended.
    int OutputFd() const { return _out; }
    /// Reads what the pipe holds without blocking longer than one read and appends every
    /// complete line to `lines` (a last line without a newline is kept until the output ends).
    /// False once the output has ended.
    bool ReadLines(std::vector<std::string>& lines);
    /// Asks the child to stop (SIGTERM), once.
    void Terminate();
    bool Terminated() const { return _terminated; }
    /// Waits for the child to end: its exit code, or 128 + the signal that ended it.
    int Wait();
    bool Running() const { return _pid > 0; }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _terminated = false;
    std::string _partial;
};

} // namespace stompix::balance
