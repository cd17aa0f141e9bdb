// How many processors this program may run on.
#pragma once

// The processors of the process's affinity (what taskset or a job object
// allows), at least 1.
unsigned usableProcessors();
