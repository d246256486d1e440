/*
 * Runs the backend as a foreground process: reads the options, starts the service, prints its
 * address, then sleeps until SIGINT or SIGTERM and stops it. The exit code is 0 after such a stop,
 * 1 when the service can't start, and the parser's own when there is no config.
 */
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "emulator/BackendOptions.h"
#include "emulator/BackendService.h"
#include "platform/core/CommandLine.h"

int main(int argc, char** argv) {
    const ParsedBackendOptions parsed = ParseBackendOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.config) return CommandLine::Finish({parsed.exitCode, parsed.message});
    const BackendConfig& config = *parsed.config;

    // Blocked before any thread starts, so every thread inherits it and only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto service = BackendService::Start(config);
    if (!service) {
        std::fprintf(stderr, "lanternbay-backend: %s\n", service.error().message.c_str());
        return 1;
    }
    if (config.dataDir.empty())
        std::fprintf(stderr, "lanternbay-backend: no --data-dir: players are kept in memory only\n");
    std::printf("lanternbay-backend: listening on http://%s\n", (*service)->listeningOn().c_str());
    // Output to a pipe is buffered, so without the flush a script waiting for the address would
    // see nothing while sigwait blocks.
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    (*service)->Stop();
    std::fprintf(stderr, "lanternbay-backend: stopped on signal %d\n", received);
    return 0;
}
