#pragma once
// What the fuzz targets share: one input per call of LLVMFuzzerTestOneInput,
// a scratch folder that stands in for the program folder (with the sample
// libraries and an empty dictionary), the program's element classes, a data
// module whose questions are all answered "no", and the check that stops the
// run when a property of a reader does not hold.
//
// A target accepts every refusal the reader gives for bad input (EHelvora and
// its kinds, a false result); anything else that escapes, a sanitizer report
// or a failed FUZZ_CHECK is a fault.
#include "uErrors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

class TdmHelvora;
class TMemTable;

namespace fuzz {

// The input as bytes.
QByteArray Bytes(const uint8_t* data, size_t size);

// The scratch program folder, made once per process: "CLM", "GLZ", "MCT"
// with the sample libraries, "dico.kbm" with the dictionary fields only.
QString ProgramFolder();
// A file of the scratch work folder (emptied at each call of WorkFolder()).
QString WorkFolder();
QString WorkFile(const QString& name);
// Writes bytes to a file of the work folder and returns its path.
QString WriteWorkFile(const QString& name, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// Registers the program's element classes and calculations (once).
void RegisterProgram();
// The data module over the scratch program folder, with its libraries
// loaded, made once and reused; the open project is closed first.
TdmHelvora& DataModule();

// Lines of a written file without the header line that carries the time of
// writing, so that two writes of the same content compare equal.
QByteArray WithoutTimestamp(const QByteArray& bytes);

// The table writes a stream that reads back into a table writing the same
// stream; returns that stream.
QByteArray CheckStreamRoundTrip(const TMemTable& table);

// Stops the run with a message naming the property that failed.
[[noreturn]] void Fail(const char* file, int line, const char* what, const QString& detail);

} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                                           \
    do {                                                                                       \
        if (!(condition))                                                                      \
            ::fuzz::Fail(__FILE__, __LINE__, #condition, (detail));                            \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
