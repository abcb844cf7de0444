#include "commandrows.h"

#include "commandgrammar.h"
#include "devicefieldreading.h"
#include "devicefieldwriting.h"
#include "devicetags.h"
#include "documentationfieldreading.h"
#include "documentationfieldwriting.h"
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
    // clang-format off
    static constexpr CommandRow rows[] = {
        {"help", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &) { printHelp(); return CommandResult{0, QString()}; }},
        {"codecs", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &) { printCodecs(); return CommandResult{0, QString()}; }},
        {"get", SecondWord::Required, InputModifier::Any, remainingCount(0), [](const CommandLine &line) { return ipcGetCF(line.secondWord, TextOutput); }},
        {"get", SecondWord::Required, InputModifier::Any, remainingCount(1), [](const CommandLine &line) { return ipcIGetByTemplateNameCF(line.secondWord, line.remainingWords.at(0), TextOutput); }},
        {"get", SecondWord::Required, InputModifier::Any, remainingCount(2), [](const CommandLine &line) { return ipcIGetByDocumentNameCF(line.secondWord, line.remainingWords.at(0), line.remainingWords.at(1), TextOutput); }},
        {"get", SecondWord::Required, InputModifier::Any, remainingCountFrom(3), [](const CommandLine &line) { return wrongParamsCount(line.remainingWords); }},
        {"set", SecondWord::Required, InputModifier::Required, anyWordCount, [](const CommandLine &line) { return ipcSetCF(line.secondWord, line.standardInputText, TextOutput); }},
        {"set", SecondWord::Required, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcSetCF(line.secondWord, line.remainingWords.join(QLatin1Char(' ')), TextOutput); }},
        {"clear", SecondWord::Required, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcClearCF(line.secondWord, TextOutput); }},
        {"options", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcOptionsCF(line.secondWord, TextOutput); }},
        // A value given on the command line is the last word: it is never joined from several.
        {"org-set", SecondWord::Required, InputModifier::Required, remainingCount(1), [](const CommandLine &line) { return ipcISetByTemplateNameCF(line.secondWord, line.remainingWords.at(0), line.standardInputText, TextOutput); }},
        {"org-set", SecondWord::Required, InputModifier::Required, remainingCount(2), [](const CommandLine &line) { return ipcISetByDocumentNameCF(line.secondWord, line.remainingWords.at(0), line.remainingWords.at(1), line.standardInputText, TextOutput); }},
        {"org-set", SecondWord::Required, InputModifier::Required, anyWordCount, [](const CommandLine &line) { return wrongParamsCount(line.remainingWords); }},
        {"org-set", SecondWord::Required, InputModifier::Any, remainingCount(2), [](const CommandLine &line) { return ipcISetByTemplateNameCF(line.secondWord, line.remainingWords.at(0), line.remainingWords.at(1), TextOutput); }},
        {"org-set", SecondWord::Required, InputModifier::Any, remainingCount(3), [](const CommandLine &line) { return ipcISetByDocumentNameCF(line.secondWord, line.remainingWords.at(0), line.remainingWords.at(1), line.remainingWords.at(2), TextOutput); }},
        {"org-set", SecondWord::Required, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return wrongParamsCount(line.remainingWords); }},
        {"org-clear", SecondWord::Required, InputModifier::Any, remainingCount(1), [](const CommandLine &line) { return ipcIClearByTemplateNameCF(line.secondWord, line.remainingWords.at(0), TextOutput); }},
        {"org-clear", SecondWord::Required, InputModifier::Any, remainingCount(2), [](const CommandLine &line) { return ipcIClearByDocumentNameCF(line.secondWord, line.remainingWords.at(0), line.remainingWords.at(1), TextOutput); }},
        {"org-clear", SecondWord::Required, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return wrongParamsCount(line.remainingWords); }},
        {"org-options", SecondWord::Any, InputModifier::Any, remainingCount(1), [](const CommandLine &line) { return ipcIOptionsByTemplateNameCF(line.secondWord, line.remainingWords.at(0), TextOutput); }},
        {"org-options", SecondWord::Any, InputModifier::Any, remainingCount(2), [](const CommandLine &line) { return ipcIOptionsByDocumentNameCF(line.secondWord, line.remainingWords.at(0), line.remainingWords.at(1), TextOutput); }},
        {"org-options", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return wrongParamsCount(line.remainingWords); }},
        {"templates", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcTemplatesCF(TextOutput, line.modifier); }},
        {"documents", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcDocumentsCF(line.secondWord, TextOutput, line.modifier); }},
        {"tag-get", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &) { return ipcTagGet(TextOutput); }},
        {"tag-options", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &) { return ipcTagGetAll(TextOutput); }},
        {"tag-set", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcTagSet(line.secondWord, TextOutput); }},
        {"tag-clear", SecondWord::Any, InputModifier::Any, anyWordCount, [](const CommandLine &line) { return ipcTagClear(line.secondWord, TextOutput); }},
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
    // clang-format on
    return {rows, std::size(rows)};
}

} // namespace CFAdaptor
