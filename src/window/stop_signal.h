// SIGINT and SIGTERM as a close request: the handler raises a flag and wakes the
// frame loop (wakeLoop), so a sleeping window closes as promptly as a ticking one.
#pragma once

// True once SIGINT or SIGTERM arrived (after watchSignals).
bool stopSignalled();
// Installs the handlers; later calls do nothing.
void watchSignals();
