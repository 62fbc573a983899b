// Glazing files ".GL3" (a table stream of glazings). Every glazing read
// writes a project sub-block that reads back to a block that stays the same,
// and a row of the user file "customs.GL3" that reads back to the same
// glazing.
#include "FuzzSupport.h"

#include "libraries/uGlazings.h"
#include "libraries/uTableFileRecords.h"
#include "uElementFile.h"

#include <QFile>

namespace {

QStringList BlockOf(const TGlazing& glazing)
{
    TBlockWriter writer;
    glazing.WriteBlock(writer);
    return writer.Lines();
}

std::unique_ptr<TGlazing> ReadBack(const QStringList& block, const TGlazing& original)
{
    TBlockReader reader(block.mid(1), 2, QStringLiteral("block"));
    static TGlazingList owner;
    std::unique_ptr<TGlazing> copy;
    try {
        copy = TGlazing::CreateFromBlock(&owner, reader, original.uqID);
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "a written glazing block reads back", e.message());
    }
    FUZZ_CHECK(copy, original.uqID);
    copy->SrcType = original.SrcType;   // a block read from a project takes its own origin
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.GL3"), fuzz::Bytes(data, size));
    TGlazingList list;
    QStringList errors;
    list.LoadFromFile(path, &errors);
    (void)list.FindGlazing(QStringLiteral("Double"));

    const QString customs = list.Folder() + QStringLiteral("customs.GL3");
    for (int i = 0; i < std::min(list.Count(), 4); ++i) {
        const TGlazing& glazing = *list.Glazing(i);
        const QStringList block = BlockOf(glazing);
        // The project sub-block (the reader gets the lines after BEGIN).
        // Reading gives an empty name the first name that is not empty;
        // from the first reading on, the block stays the same.
        const QStringList read = BlockOf(*ReadBack(block, glazing));
        FUZZ_CHECK(BlockOf(*ReadBack(read, glazing)) == read, read.join(u'\n'));

        // The user file.
        QFile::remove(customs);
        QString error;
        if (!list.SaveUserGlazing(glazing, &error))
            continue;   // an identity the file format cannot hold is refused, not written
        TGlazingList reread;
        QStringList messages;
        reread.LoadFromFile(customs, &messages);
        const TGlazing* back = reread.FindGlazing(glazing.uqID);
        FUZZ_CHECK(back, glazing.uqID + QStringLiteral(": ") + messages.join(u'\n'));
        TGlazing same(*back);
        same.SrcType = glazing.SrcType;
        FUZZ_CHECK(BlockOf(same) == block, block.join(u'\n') + QStringLiteral("\n--\n")
                                                + BlockOf(same).join(u'\n'));
    }
    QFile::remove(customs);

    // The file as a user's file: read record by record, it gives back its
    // bytes; a glazing saved into it leaves every row that read where it
    // reads, and reads itself.
    TTableFileRecords records;
    try {
        records.Load(path);
    } catch (const EHelvora&) {
        return 0;
    }
    FUZZ_CHECK(records.Bytes() == fuzz::Bytes(data, size), QStringLiteral("records"));
    FUZZ_CHECK(!records.Changed(), QStringLiteral("records"));
    QFile::copy(path, customs);
    TGlazingList user;
    user.LoadFromFile(customs);
    TGlazing added(&user);
    added.uqID = QStringLiteral("{FUZZ-ADDED}");
    added.U = 1.1;
    if (user.SaveUserGlazing(added)) {
        TGlazingList reread;
        reread.LoadFromFile(customs);
        FUZZ_CHECK(reread.FindGlazing(added.uqID), QString::fromLatin1(fuzz::ReadFile(customs).left(600)));
        for (int i = 0; i < user.Count(); ++i)
            FUZZ_CHECK(reread.FindGlazing(user.Glazing(i)->uqID), user.Glazing(i)->uqID);
    }
    QFile::remove(customs);
    return 0;
}
