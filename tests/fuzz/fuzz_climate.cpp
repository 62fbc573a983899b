// Climate files ".CLM" (ini text, one section per station). Every station
// read writes a project METEO block that reads back to the same block.
#include "FuzzSupport.h"

#include "libraries/uMeteos.h"
#include "uElementFile.h"

namespace {

QStringList BlockOf(const TMeteo& station, const QString& name)
{
    TBlockWriter writer;
    writer.WriteLine(QStringLiteral("station=") + name);
    station.WriteBlock(writer);
    writer.WriteLine(QStringLiteral("END"));
    return writer.Lines();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.CLM"), fuzz::Bytes(data, size));
    TMeteoList list;
    QStringList errors;
    list.LoadFromFile(path, errors);
    for (int i = 0; i < std::min(list.Count(), 4); ++i) {
        const TMeteo& station = *list.GetMeteo(i);
        (void)station.GetAnnualMeanTe();
        const QStringList block = BlockOf(station, list.Name(i));
        TBlockReader reader(block, 2, QStringLiteral("block"));
        TMeteo copy;
        QString name;
        try {
            copy.ReadBlock(reader, name);
        } catch (const EHelvora& e) {
            fuzz::Fail(__FILE__, __LINE__, "a written METEO block reads back", e.message());
        }
        FUZZ_CHECK(BlockOf(copy, name) == block, block.join(u'\n'));
    }
    return 0;
}
