#pragma once

#include <QString>

namespace CFAdaptor {

constexpr int standardInputBlockSize = 8192;
constexpr int standardInputLimit = 1048576;

// True for a rewritten modifier that asks for standard input ("stdin...", "pipe...").
bool isStandardInputModifier(const QString &modifier);

// Reads the descriptor `input` to its end of file, at most standardInputLimit bytes, and
// decodes it with the codec that the modifier names after "=", or with the locale's. A read
// error fails with "Unable to read standard input: " and the system's error text.
bool readStandardInput(int input, const QString &modifier, QString &text, QString &error);

} // namespace CFAdaptor
