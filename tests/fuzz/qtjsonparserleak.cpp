// Qt 5.15's JSON parser loses the earlier value of a key that an object repeats when that
// value is an array or an object: {"a":[1],"a":[2]} leaks the first array. The leak is
// Qt's, bounded by the text parsed, and its stack cannot be told apart from others, as Qt
// keeps no frame pointers. This definition takes the place of Qt's for the code linked into
// a fuzz target: it runs Qt's own with what the parser allocates left out of leak detection,
// so that the fuzz runs still catch every leak of the tool's own.

#include <QJsonDocument>

#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>

QJsonDocument QJsonDocument::fromJson(const QByteArray &json, QJsonParseError *error)
{
    using Parser = QJsonDocument (*)(const QByteArray &, QJsonParseError *);
    static const auto qtParser = reinterpret_cast<Parser>(
        dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError"));
    __lsan::ScopedDisabler parserAllocations;
    return qtParser(json, error);
}
