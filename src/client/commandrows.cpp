#include "commandrows.h"

#include "commandgrammar.h"
#include "devicefieldreading.h"
#include "devicefieldwriting.h"
#include "helptexts.h"
#include "unmanageddevicelisting.h"
#include "unmanageddevicewriting.h"
#include "userassignment.h"

#include <iterator>

namespace CFAdaptor {

CommandRows commandRows()
{
    // The rows of one command word stay together; the command words follow
    // this order: help, codecs, get, set, clear, options, org-set, org-clear,
    // org-options, templates, documents, tag-get, tag-options, tag-set,
    // tag-clear, unmanaged-new, unmanaged-set, unmanaged-get, user-set.
    static constexpr CommandRow rows[] = {
        {"help", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &) { printHelp(); return CommandResult{0, QString()}; }},
        {"codecs", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &) { printCodecs(); return CommandResult{0, QString()}; }},
        {"get", SecondWord::Required, InputModifier::Any, remainingCount(0), [](const CommandLine &line) { return ipcGetCF(line.secondWord, TextOutput); }},
        {"set", SecondWord::Required, InputModifier::Required, anyWordCount, [](const CommandLine &line) { return ipcSetCF(line.secondWord, line.standardInputText, TextOutput); }},
        {"set", SecondWord::Required, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcSetCF(line.secondWord, line.remainingWords.join(QLatin1Char(' ')), TextOutput); }},
        {"clear", SecondWord::Required, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcClearCF(line.secondWord, TextOutput); }},
        {"options", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcOptionsCF(line.secondWord, TextOutput); }},
        {"unmanaged-new", SecondWord::Any, InputModifier::Required, anyWordCount, [](const CommandLine &line) { return ipcUnmanagedDeviceNew(line.standardInputText, TextOutput); }},
        {"unmanaged-new", SecondWord::Any, InputModifier::Any, userWordCountFrom(2), [](const CommandLine &line) { return ipcUnmanagedDeviceNew(line.userWords.at(1), TextOutput); }},
        {"unmanaged-new", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return wrongParamsCount(line.userWords.size()); }},
        {"unmanaged-set", SecondWord::Any, InputModifier::Required, anyWordCount, [](const CommandLine &line) { return ipcUnmanagedDeviceSet(line.standardInputText, TextOutput); }},
        {"unmanaged-set", SecondWord::Any, InputModifier::Any, userWordCount(2), [](const CommandLine &line) { return ipcUnmanagedDeviceSet(line.userWords.at(1), TextOutput); }},
        {"unmanaged-set", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return wrongParamsCount(line.userWords.size()); }},
        {"unmanaged-get", SecondWord::Any, InputModifier::Any, userWordCountFrom(4), [](const CommandLine &line) { return wrongParamsCount(line.userWords); }},
        {"unmanaged-get", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) {
            const UnmanagedDeviceFilter filter = unmanagedDeviceFilter(line.userWords);
            return ipcUnmanagedDeviceGet(filter.role, filter.relation, filter.id, TextOutput);
        }},
        {"user-set", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcUserSet(line.secondWord.trimmed(), TextOutput); }},
    };
    return {rows, std::size(rows)};
}

}
