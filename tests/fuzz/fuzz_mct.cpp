// Material import files ".MCT" (ini text, one section per material). What
// they add writes a project MATERIALS block that reads back the same.
#include "MaterialsRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.MCT"), fuzz::Bytes(data, size));
    TMaterialList list;
    QStringList errors;
    list.ImportMctFile(path, errors, false);
    fuzz::CheckMaterialsRoundTrip(list);
    return 0;
}
