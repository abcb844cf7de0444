#pragma once

#include "commandresult.h"

// Runs one command line and returns the exit status, 0 or 1. An argument
// count of 0 is a line without words.
int utf8main(int argc, char *argv[]);

namespace CFAdaptor {

// Prints a result on standard output (code 0) or standard error (any other
// code) and returns the exit status that goes with it: 1 also when standard
// output did not take all that was written to it.
int printCommandResult(const CommandResult &result, bool directOut);

} // namespace CFAdaptor
