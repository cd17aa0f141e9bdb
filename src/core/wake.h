// The wake-up of the frame loop while it sleeps for input: background tasks
// wake it when they queue an action or end, the stop-signal watcher when a
// signal arrives. Process-wide, like the loop it wakes; any thread.
#pragma once

#include <cstdint>

// Wakes a loop sleeping in waitForInput; any thread.
void wakeLoop();
// How the window is woken besides (an event pushed to its queue); null: none.
void setWaker(void (*fn)());
// Sleeps until a wake that `seen` has not counted yet (at once when one came
// since), then counts every wake so far into `seen`.
void awaitWake(uint64_t& seen);
