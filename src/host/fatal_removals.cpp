// The table of files to remove at a fatal signal: paths copied in whole before their slot is
// marked used, so that a handler never reads half a path.
#include "host/fatal_removals.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

namespace telvyra {

namespace {

constexpr int SLOTS = 8;
char paths[SLOTS][PATH_MAX];
volatile sig_atomic_t used[SLOTS];
volatile pid_t noted_by = 0;

} // namespace

int fatal_removal_note(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (used[slot] != 0) continue;
        std::memcpy(paths[slot], path, length + 1);
        noted_by = getpid();
        used[slot] = 1;
        return slot;
    }
    return -1;
}

void fatal_removal_forget(int slot) {
    if (slot >= 0 && slot < SLOTS) used[slot] = 0;
}

void fatal_removals_run() {
    if (noted_by != getpid()) return;
    for (int slot = 0; slot < SLOTS; ++slot)
        if (used[slot] != 0) unlink(paths[slot]);
}

} // namespace telvyra
