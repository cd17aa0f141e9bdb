// cairo's own locks. Built as a DLL on Windows, cairo sets them up in its
// DllMain; linked statically into the program nothing does, and its first lock
// would wait forever. Elsewhere they need no setting up.
#pragma once

// Sets cairo's locks up once, before the first use of cairo; any thread.
void readyCairoLocks();
