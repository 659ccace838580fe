#pragma once

#include "RecordStore.h"

#include <string>
#include <vector>

namespace gmdev {

// The store as readable lines: the players, then every request in arrival order with its
// answer, applied faults, error and fields, one field per line. A "progress" field is shown as
// its records (step name, count, duration, status) and a "sessionData" field as its session
// records; each of those falls back to the raw text when it is not readable JSON. Last come the
// stored session records with their resend and confirmation state.
std::vector<std::string> DumpLines(const RecordStore& store);

} // namespace gmdev
