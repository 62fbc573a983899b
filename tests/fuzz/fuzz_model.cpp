// Model files: a list of model blocks. Every model read writes a model file
// that reads back and writes the same file.
#include "FuzzSupport.h"

#include "shell/udmHelvora.h"
#include "uElement.h"
#include "uModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    fuzz::DataModule();   // the element classes, the core and its libraries
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.mdl"), fuzz::Bytes(data, size));
    TModelList models;
    try {
        models.ReadModelFile(path);
    } catch (const EHelvora&) {
    }
    for (int i = 0; i < std::min(models.Count(), 4); ++i) {
        TElement* model = models.Entry(i)->Model();
        const QString first = fuzz::WorkFile(QStringLiteral("first.mdl"));
        QString error;
        FUZZ_CHECK(models.WriteModelFile(first, model, &error), error);
        TModelList again;
        try {
            again.ReadModelFile(first);
        } catch (const EHelvora& e) {
            fuzz::Fail(__FILE__, __LINE__, "a written model file reads back", e.message());
        }
        FUZZ_CHECK(again.Count() == 1, QString::number(again.Count()));
        const QString second = fuzz::WorkFile(QStringLiteral("second.mdl"));
        FUZZ_CHECK(again.WriteModelFile(second, again.Entry(0)->Model(), &error), error);
        FUZZ_CHECK(fuzz::ReadFile(second) == fuzz::ReadFile(first),
                   QString::fromLatin1(fuzz::ReadFile(first).left(1500)) + QStringLiteral("\n--\n")
                       + QString::fromLatin1(fuzz::ReadFile(second).left(1500)));
    }
    models.Clear();
    return 0;
}
