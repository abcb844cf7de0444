/*
 * Opens the text stream write-only on the given C file and keeps both constructor arguments
 * readable.
 */
#include "consoletextstream.h"

ConsoleTextStream::ConsoleTextStream(std::FILE *outputFile, bool directOut)
    : QTextStream(outputFile, QIODevice::WriteOnly)
    , outputFile(outputFile)
    , directOut(directOut)
{
}

ConsoleTextStream::~ConsoleTextStream() = default;
