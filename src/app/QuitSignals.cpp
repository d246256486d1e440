#include "app/QuitSignals.h"

#include <csignal>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

volatile std::sig_atomic_t received = 0;

// Only what a signal handler may do: note the signal; the frame loop acts on it.
void Note(int signal) { received = signal; }

}  // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the default action again for the second one
    for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

void QuitSignals::SampleInput() {
    if (received == 0 || !Engine::Exists()) return;
    Engine& engine = Engine::Current();
    if (engine.isQuitRequested()) return;
    Log::Info("{} received: quitting", received == SIGTERM ? "SIGTERM" : "SIGINT");
    engine.RequestQuit();
}
