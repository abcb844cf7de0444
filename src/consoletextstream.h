#pragma once

#include <QTextStream>

#include <cstdio>

// A write-only text stream on standard output or standard error, encoded
// with the locale's codec; what is still buffered is flushed on destruction.
class ConsoleTextStream : public QTextStream
{
public:
    ConsoleTextStream(std::FILE *outputFile, bool directOut);
    ~ConsoleTextStream() override;

    std::FILE *const outputFile;
    // "--direct-out" was given; it chooses nothing on this platform.
    const bool directOut;
};
