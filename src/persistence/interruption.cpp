/*
 * Holds one process-wide check function, swapped atomically; Poll asks it and turns a yes into
 * EQvInterrupted.
 */
#include "persistence/interruption.h"

#include <atomic>

namespace QvInterruption {

namespace {

std::atomic<Check> installed { nullptr };

}

void SetCheck(Check check)
{
    installed.store(check, std::memory_order_relaxed);
}

void Poll()
{
    const Check check = installed.load(std::memory_order_relaxed);
    if (check && check())
        throw EQvInterrupted();
}

}
