#include "signal_guards.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace orbelin::signals {

Ignored::Ignored(int signal) : signal_(signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(signal_, &ignore, &previous_);
}

Ignored::~Ignored() { ::sigaction(signal_, &previous_, nullptr); }

namespace {

constexpr int kTerminating[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kCount = std::size(kTerminating);

// Read by the handler, so plain storage and a lock-free flag only.
char armedName[256];
int armedFolder = -1;
std::atomic<bool> armed{false};
struct sigaction previousActions[kCount];
bool installed[kCount];

static_assert(std::atomic<bool>::is_always_lock_free);

void removeAndPassOn(int signal) {
    const int savedErrno = errno;
    if (armed.exchange(false)) ::unlinkat(armedFolder, armedName, 0);
    // Then what the signal would have done: restore that and raise it again;
    // it arrives once this handler returns.
    for (std::size_t i = 0; i < kCount; ++i) {
        if (kTerminating[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
    errno = savedErrno;
}

}  // namespace

RemoveOnTermination::RemoveOnTermination() {
    for (std::size_t i = 0; i < kCount; ++i) {
        struct sigaction current {};
        ::sigaction(kTerminating[i], nullptr, &current);
        // A signal the program ignores stays ignored; a handler of its own
        // still runs, after ours, through the re-raise.
        installed[i] = current.sa_handler != SIG_IGN;
        if (!installed[i]) continue;
        struct sigaction remove {};
        remove.sa_handler = removeAndPassOn;
        remove.sa_flags = SA_RESTART;
        sigemptyset(&remove.sa_mask);
        for (int other : kTerminating) sigaddset(&remove.sa_mask, other);
        ::sigaction(kTerminating[i], &remove, &previousActions[i]);
    }
}

RemoveOnTermination::~RemoveOnTermination() {
    removeNow();
    for (std::size_t i = 0; i < kCount; ++i) {
        if (installed[i]) ::sigaction(kTerminating[i], &previousActions[i], nullptr);
    }
}

bool RemoveOnTermination::arm(int folder, const std::string& name) {
    if (name.size() >= sizeof armedName) return false;
    armed.store(false);
    std::memcpy(armedName, name.c_str(), name.size() + 1);
    armedFolder = folder;
    armed.store(true);
    return true;
}

void RemoveOnTermination::disarm() noexcept { armed.store(false); }

void RemoveOnTermination::removeNow() noexcept {
    if (armed.exchange(false)) ::unlinkat(armedFolder, armedName, 0);
}

}  // namespace orbelin::signals
