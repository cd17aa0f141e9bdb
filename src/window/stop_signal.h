// The system's requests to end as a close request: SIGINT, SIGTERM and SIGHUP
// (the terminal the program was started from closed, or the session ended); on
// Windows also the console's close, log-off and shut-down events and the
// session's end. The handler raises a flag and wakes the frame loop (wakeLoop),
// so a sleeping window closes as promptly as a ticking one.
#pragma once

// True once such a request arrived (after watchSignals).
bool stopSignalled();
// Installs the handlers; later calls do nothing.
void watchSignals();
