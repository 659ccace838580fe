#include "CommandLine.h"
#include "StopSignal.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    // Interrupt and terminate end the serving loop cleanly: they are taken by a thread of their
    // own instead of interrupting whichever thread happens to run.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    gmdev::StopSignal stop;
    std::thread([signals, &stop]() mutable {
        int received = 0;
        sigwait(&signals, &received);
        stop.Request();
    }).detach();
    return gmdev::RunCommandLine(argc, argv, std::cout, std::cerr, stop);
}
