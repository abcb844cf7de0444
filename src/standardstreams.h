#ifndef CORVANE_STANDARDSTREAMS_H
#define CORVANE_STANDARDSTREAMS_H

// Puts /dev/null in place of a standard descriptor (0, 1 or 2) that is closed at start, so
// that no descriptor opened later takes its place: Qt's event dispatcher opens one when the
// application object is made. It is opened for the other direction, so that reading a
// closed standard input fails with EBADF and writing a closed standard output fails too.
void reserveStandardDescriptors();

// Ends the writing to standard output after its last text: flushes it and returns `status`
// when everything written arrived. Otherwise, when `streamWritten` is false or the C stream
// saw an error, writes "Unable to write standard output: " and the system's error text on
// standard error and returns 1.
int endStandardOutput(int status, bool streamWritten);

#endif
