#pragma once
// The project MATERIALS block of a material library: written, read into a
// new library, written again.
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

// The block of a library read back from a block.
inline QStringList ReadBackBlock(const QStringList& block)
{
    TBlockReader reader(block.mid(1), 2, QStringLiteral("block"));
    TMaterialList copy;
    try {
        copy.ReadBlock(reader, nullptr);
    } catch (const EHelvora& e) {
        Fail(__FILE__, __LINE__, "a written MATERIALS block reads back", e.message());
    }
    return MaterialsBlock(copy);
}

// Reading a block gives an empty name the first name of the material that is
// not empty; from the first reading on, the block stays the same.
inline void CheckMaterialsRoundTrip(const TMaterialList& list)
{
    const QStringList read = ReadBackBlock(MaterialsBlock(list));
    const QStringList again = ReadBackBlock(read);
    FUZZ_CHECK(again == read, read.join(u'\n') + QStringLiteral("\n--\n") + again.join(u'\n'));
}

} // namespace fuzz
