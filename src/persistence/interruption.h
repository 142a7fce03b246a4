#pragma once

#include <exception>

// Work that holds the message loop for long (loading the lists at the start) asks now and then
// whether the program is being ended; the start installs the question. A yes ends the work with
// EQvInterrupted, which is no EQvError: nothing failed, and nobody is told.
class EQvInterrupted final : public std::exception
{
public:
    const char *what() const noexcept override { return "interrupted"; }
};

namespace QvInterruption {

using Check = bool (*)();

// The question to ask; null (the default) never interrupts.
void SetCheck(Check check);

// Throws EQvInterrupted when the check says the program is being ended. Cheap enough to call for
// every item of a long load.
void Poll();

}
