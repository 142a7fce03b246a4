#pragma once

#include <QString>
#include <QtGlobal>
#include <random>

// About 40 characters of everyday words; now and then one with an accent, as in real notes.
QString Sentence(std::mt19937 &rng);

// A field of /proc/self/status in KiB (VmRSS, ...), -1 when it cannot be read.
qint64 StatusKiB(const char *field);
