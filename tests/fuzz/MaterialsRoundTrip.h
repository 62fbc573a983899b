#pragma once
// The project MATERIALS block of a material library: written, read into a
// new library, written again; the two blocks must be equal.
#include "FuzzSupport.h"

#include "libraries/uMaterials.h"
#include "uElementFile.h"

namespace fuzz {

inline QStringList MaterialsBlock(const TMaterialList& list)
{
    TBlockWriter writer;
    writer.WriteLine(QStringLiteral("BEGIN MATERIALS"));
    for (int i = 0; i < list.Count(); ++i)
        list.Material(i)->WriteBlock(writer);
    writer.WriteLine(QStringLiteral("END"));
    return writer.Lines();
}

inline void CheckMaterialsRoundTrip(const TMaterialList& list)
{
    const QStringList block = MaterialsBlock(list);
    TBlockReader reader(block.mid(1), 2, QStringLiteral("block"));
    TMaterialList copy;
    try {
        copy.ReadBlock(reader, nullptr);
    } catch (const EHelvora& e) {
        Fail(__FILE__, __LINE__, "a written MATERIALS block reads back", e.message());
    }
    const QStringList again = MaterialsBlock(copy);
    FUZZ_CHECK(again == block, block.join(u'\n') + QStringLiteral("\n--\n") + again.join(u'\n'));
}

} // namespace fuzz
