#ifndef CORVANE_STANDARDINPUT_H
#define CORVANE_STANDARDINPUT_H

#include <QString>

#include <cstdio>

namespace CFAdaptor {

constexpr int standardInputBlockSize = 8192;
constexpr int standardInputLimit = 1048576;

// True for a rewritten modifier that asks for standard input ("stdin...", "pipe...").
bool isStandardInputModifier(const QString &modifier);

// Reads `input` to its end, at most standardInputLimit bytes, and decodes it
// with the codec that the modifier names after "=", or with the locale's.
bool readStandardInput(std::FILE *input, const QString &modifier, QString &text, QString &error);

}

#endif
