#pragma once

namespace CFAdaptor {

// Writes the usage text to standard output.
void printHelp();

// Writes the advice on standard-input codecs and the names of every
// available codec, joined with ", " on one line and followed by an empty
// line, to standard output.
void printCodecs();

} // namespace CFAdaptor
