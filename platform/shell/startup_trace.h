// The moments of a run's start-up, for the benchmark: when TARVO_STARTUP_TRACE names a file, each phase appends a
// line "PHASE NANOSECONDS" to it (the monotonic clock, which the benchmark reads too). Without it nothing is done.
#pragma once

// `phase` is one word: main, application, window, paint, start.
void NoteStartupPhase(const char* phase);
