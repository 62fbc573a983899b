// Seeded random sequences of what a user and the program do with projects and
// the user's library: open, merge, save, save as, close without Confirm,
// Confirm, the library windows' add, change, rename and delete, a composite
// stored in the composite window, restart, a batch run, a write that fails, a damaged block, a row of
// a user's file damaged between two runs, a second program run over the same
// user's files (before this run's stores, or while they are made). Acts are
// drawn by weight, so that each sequence opens, merges, confirms, saves and
// closes many times; one act in five that writes meets a write that fails
// from its first bytes or half-way. The projects are small: blocks that agree
// with, differ from, are new to, or cannot be read by the library, walls three
// and four deep (the outer composite listed first), two heated zones, the
// shipped glazing given otherwise, figures no block may give. Each sequence
// begins with a few fixed steps (kFirstSteps) that reach states the drawn
// acts reach rarely. After every step:
//   (a) files    the user's files change only at a user's act, and then only in
//                the records that act touched;
//   (b) fresh    each open project's heating demand per zone, and at its
//                opening the lines told, equal those the same file gives when
//                it is the first opened in a fresh run over the same user's
//                files (a fresh run is a process of its own: this program,
//                started again in its child role); after a merge into a
//                project as its file holds it, the merged zones' demand and
//                the lines the merge tells equal those of a fresh run that
//                opens that file and merges the same;
//   (c) library  the run's user's library (a composite by the layers the user's
//                library gives it) is what a run that starts next reads from
//                the files; with no project open the run holds no entry
//                besides; each damaged row stays in its file as written;
//   (d) saved    a save after a merge writes each entry the open project's
//                file gave readable without a text that does not read;
//   (e) entered  an entry that enters the user's files at an opening or a
//                merge is named as it enters, and each such line names one;
//   (f) inplace  no figure put in place of one a block gave, nor a figure no
//                entry can have, is in a user's file;
//   confirmed    after a Confirm that meets no failing write nor a figure put
//                in place, no user's composite is held otherwise;
//   saved        every save writes the texts that do not read as the open
//                project's file gave them (unless a merged file gives the
//                entry too);
//   restart      after a restart the library holds what the run held; a
//                damaged row is told at start at its file and line.
//   stored       a composite stored through the composite window holds the
//                name and the layers the user gave it there, in the
//                window's group, and the materials list shows it;
//   kept         the open project that keeps its own layers of a composite
//                the user stores is marked changed, and its check list
//                names the layers the library holds now;
//   apart        an entry a merge kept apart from the open project's is
//                named with the merged file, and no other entry of its
//                kind shows its name in the lists the user picks from.
// A failure names the seed, the step, the acts up to it, the check and what
// differs. HELVORA_LIBRARYACTS_SEED and HELVORA_LIBRARYACTS_STEPS run another
// seed or a longer sequence, HELVORA_LIBRARYACTS_ACTS (comma-separated) only the
// acts named besides opening; HELVORA_LIBRARYACTS_ALL=1 switches on the acts,
// projects and checks left out below; HELVORA_LIBRARYACTS_COUNTS=1 prints how
// often each act was drawn.
#include "ShellFixture.h"
#include "LibraryProjects.h"

#include "libraries/uComposites.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "shell/uBatchCalc.h"
#include "uElemBuilding.h"
#include "uImportMarks.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "editors/ufmEditMaterials.h"
#include "editors/ufmGlazings.h"
#include "editors/ufmMatComposite.h"
#include "editors/ufmMaterials.h"
#include "editors/uNumericEdit.h"
#include "zones/uElemZoneHeated.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// ---- Acts and checks left out of the sequence -----------------------------------------------
// Each a path that is being mended elsewhere; one line each, saying which.
// HELVORA_LIBRARYACTS_ALL=1 runs them all the same.
const QSet<QString> kActsOff = {};
// Projects left out of the sequence.
const QSet<QString> kProjectsOff = {};
// A check left out after one act only ("check/act").
const QSet<QString> kChecksOff = {};

bool AllOn()
{
    return qEnvironmentVariableIntValue("HELVORA_LIBRARYACTS_ALL") != 0;
}

// ---- The projects -----------------------------------------------------------------------------
using namespace libraryprojects;

const char* const kWall = "{7E57C0DE-0000-4000-8000-00000000ACAC}";
const char* const kFreshEps = "{0F0F0F0F-1111-2222-3333-444455556666}";
const char* const kUnreadGlazing = "{0E0E0E0E-AAAA-2222-3333-444455556666}";
const char* const kUnreadMaterial = "{0D0D0D0D-AAAA-2222-3333-444455556666}";

QByteArray WithOwnWall(const QByteArray& thicknesses, const char* layerIds = nullptr)
{
    return MaisonWithOwnWall(kWall, thicknesses, layerIds);
}

// The composite "Mon mur" layered with an insulation new to the library,
// whose density is as given.
QByteArray WithOwnWallOfFreshEps(const QByteArray& density)
{
    QByteArray bytes = WithOwnWall("0.175,0.16");
    bytes.replace(kEps, kFreshEps);
    bytes.replace("    Density=18\r\n    Conductivity=0.031\r\n", "    Density=" + density + "\r\n    Conductivity=0.031\r\n");
    return bytes;
}

// A wall of the given depth: composite 1 is brick and EPS (the EPS as
// thick as given), composite n is plaster and composite n-1; the block lists
// the outer composite first. Its identities are new to the library.
QByteArray ByteId(int n)
{
    return QByteArray("{7E57C0DE-0000-4000-8000-0000000000") + QByteArray::number(n, 16).rightJustified(2, '0').toUpper() + "}";
}

QByteArray NestedWall(int depth, const QByteArray& eps, const QByteArray& base = Maison())
{
    QByteArray bytes = MaisonWithOwnWall(ByteId(depth).constData(), "0.015," + QByteArray::number(0.175 + eps.toDouble() + 0.015 * (depth - 2)),
                                         (QByteArray(kPlaster) + "," + ByteId(depth - 1)).constData(), base);
    QByteArray inner;
    for (int n = depth - 1; n >= 1; --n) {
        const QByteArray ids = n == 1 ? QByteArray(kBrick) + "," + kEps : QByteArray(kPlaster) + "," + ByteId(n - 1);
        const QByteArray thicknesses = n == 1 ? "0.175," + eps : "0.015," + QByteArray::number(0.175 + eps.toDouble() + 0.015 * (n - 2));
        inner += "  BEGIN " + ByteId(n) + "\r\n    GroupName=_Composite\r\n    display-fr=Couche " + QByteArray::number(n)
                 + "\r\n    IsComposite=1\r\n    UqNameList=" + ids + "\r\n    Thickness=" + thicknesses + "\r\n  END\r\n";
    }
    // After the wall's own sub-block, which MaisonWithOwnWall puts first.
    const qsizetype at = bytes.indexOf("  END\r\n", bytes.indexOf("BEGIN MATERIALS")) + 7;
    bytes.insert(at, inner);
    return bytes;
}

// The sample with its heated zone twice (the second copy's identities are
// made anew when it is read).
QByteArray TwoZones(const QByteArray& base)
{
    QByteArray bytes = base;
    const qsizetype from = bytes.indexOf("  BEGIN ZHABIT");
    const qsizetype to = bytes.lastIndexOf("  END\r\nEND\r\n");
    if (from < 0 || to < 0)
        return bytes;
    QByteArray zone = bytes.mid(from, to + 7 - from);
    zone.replace("Name             = Logement", "Name             = Logement 2");
    bytes.insert(to + 7, zone);
    return bytes;
}

// The projects of a sequence, by name: blocks that agree with the library,
// differ from it, are new to it, cannot be read, or give the user's
// composite, or the shipped my-wall, other layers.
QMap<QString, QByteArray> StartProjects()
{
    QByteArray differ = Maison();
    differ.replace("    Density=1800\r\n    Conductivity=2\r\n", "    Density=2000\r\n    Conductivity=1.5\r\n");
    return {{QStringLiteral("agree.bld"), Maison()},
            {QStringLiteral("differ.bld"), differ},
            {QStringLiteral("new.bld"), MaisonWithFreshEntries("1800", "1.1")},
            // Its glazing and gravel given by no other project, so that the
            // values put in place of theirs stay in the run.
            {QStringLiteral("unread.bld"), MaisonWithFreshEntries("abc", "abc").replace(kFreshGlazing, kUnreadGlazing).replace(kFreshMaterial, kUnreadMaterial)},
            // The same glazing and gravel readable: merged into the former,
            // they are kept apart from the entries put in place.
            {QStringLiteral("unreadok.bld"),
             MaisonWithFreshEntries("1800", "1.1").replace(kFreshGlazing, kUnreadGlazing).replace(kFreshMaterial, kUnreadMaterial)},
            // The glazing named without braces, in lower case, with another U.
            {QStringLiteral("bareglazing.bld"),
             MaisonWithFreshEntries("1800", "2.5").replace(kFreshGlazing, QByteArray(kFreshGlazing).mid(1, 36).toLower())},
            {QStringLiteral("wall16.bld"), WithOwnWall("0.175,0.16")},
            {QStringLiteral("wall8.bld"), WithOwnWall("0.175,0.08")},
            {QStringLiteral("wallabc.bld"), WithOwnWall("0.175,abc")},
            {QStringLiteral("wallempty.bld"), WithOwnWall("", "")},
            {QStringLiteral("epsabc.bld"), WithOwnWallOfFreshEps("abc")},
            {QStringLiteral("eps18.bld"), WithOwnWallOfFreshEps("18")},
            {QStringLiteral("shipped8.bld"), MaisonWithOwnWall(kShippedWall, "0.175,0.08")},
            {QStringLiteral("shipped.bld"), MaisonWithOwnWall(kShippedWall, "0.015,0.15,0.16,0.01", kShippedWallLayers)},
            // Walls three and four deep, the outer composite listed first,
            // one whose innermost layer differs, and two heated zones.
            {QStringLiteral("nest3.bld"), NestedWall(3, "0.16")},
            {QStringLiteral("nest4.bld"), NestedWall(4, "0.16")},
            {QStringLiteral("nest4thin.bld"), NestedWall(4, "0.08")},
            {QStringLiteral("zones2.bld"), TwoZones(NestedWall(3, "0.12"))},
            // The shipped glazing given otherwise; a composite flag and a
            // glazing figure that do not read; figures no block may give.
            {QStringLiteral("glazother.bld"), Maison().replace("    Kie=1.1\r\n", "    Kie=2.5\r\n")},
            {QStringLiteral("flagoui.bld"), WithOwnWall("0.175,0.16").replace("    IsComposite=1\r\n", "    IsComposite=oui\r\n")},
            {QStringLiteral("wallneg.bld"), WithOwnWall("0.175,-0.175")},
            {QStringLiteral("kie0.bld"), MaisonWithFreshEntries("1800", "0")}};
}

// The figures of the projects' blocks that no user's file may hold: those
// that do not read (a value is put in their place) and those no entry can
// have: (upper-cased identity, key) -> the text the block gives.
QMap<QPair<QString, QString>, QString> FiguresPutInPlace()
{
    return {{{QString::fromLatin1(kUnreadMaterial), QStringLiteral("Density")}, QStringLiteral("abc")},
            {{QString::fromLatin1(kUnreadGlazing), QStringLiteral("Kie")}, QStringLiteral("abc")},
            {{QString::fromLatin1(kFreshEps), QStringLiteral("Density")}, QStringLiteral("abc")},
            {{QString::fromLatin1(kFreshGlazing), QStringLiteral("Kie")}, QStringLiteral("0")},
            {{QString::fromLatin1(kWall), QStringLiteral("Layers")}, QStringLiteral("-0.175")}};
}

// Whether a project file gives a figure that does not read or that no entry
// can have (a Confirm of its project may then be refused with its reason).
bool GivesFigurePutInPlace(const QByteArray& bytes)
{
    for (const char* text : {"=abc\r", ",abc\r", "=oui\r", "-0.175", "Kie=0\r", "Thickness=\r", "UqNameList=\r"})
        if (bytes.contains(text))
            return true;
    return false;
}

// The identities a project file's library blocks carry, upper-cased.
QSet<QString> BlockIdentities(const QByteArray& bytes)
{
    QSet<QString> ids;
    bool inLibrary = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "BEGIN MATERIALS" || line == "BEGIN GLAZINGS") {
            inLibrary = true;
        } else if (line.startsWith("BEGIN ") && inLibrary) {
            QString id = QString::fromLatin1(line.mid(6)).trimmed().toUpper();
            ids.insert(id);
            // Glazings are written without braces in the user's file.
            if (id.startsWith(u'{') && id.endsWith(u'}'))
                ids.insert(id.mid(1, id.size() - 2));
        } else if (line.startsWith("BEGIN ")) {
            inLibrary = false;
        }
    }
    return ids;
}

// The sub-blocks of a project file's library blocks, by upper-cased
// identity.
QMap<QString, QByteArray> LibrarySubBlocks(const QByteArray& bytes)
{
    QMap<QString, QByteArray> blocks;
    bool inLibrary = false;
    QString id;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "BEGIN MATERIALS" || line == "BEGIN GLAZINGS") {
            inLibrary = true;
        } else if (line.startsWith("BEGIN ") && inLibrary) {
            id = QString::fromLatin1(line.mid(6)).trimmed().toUpper();
        } else if (line.startsWith("BEGIN ")) {
            inLibrary = false;
        } else if (line == "END") {
            if (id.isEmpty())
                inLibrary = false;
            id.clear();
        } else if (!id.isEmpty()) {
            blocks[id] += line + '\n';
        }
    }
    return blocks;
}

// An identity as the program makes them, from the sequence's own numbers so
// that a seed runs again alike.
QString SeededId(QRandomGenerator& random)
{
    const auto hex = [&random](int digits) {
        return QStringLiteral("%1").arg(random.generate64() & ((quint64(1) << (4 * digits)) - 1), digits, 16,
                                        QLatin1Char('0'));
    };
    return (u'{' + hex(8) + u'-' + hex(4) + QStringLiteral("-4") + hex(3) + QStringLiteral("-8") + hex(3) + u'-' + hex(12)
            + u'}')
        .toUpper();
}

// ---- The user's files ---------------------------------------------------------------------------
const char* const kUserFiles[] = {"MCT/matcust.mt2", "MCT/compcust.cmt", "GLZ/customs.GL3"};

QMap<QString, QByteArray> UserFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const char* name : kUserFiles)
        files.insert(QLatin1String(name), testsupport::ReadBytes(QDir(folder).filePath(QLatin1String(name))));
    return files;
}

QByteArray FilesKey(const QMap<QString, QByteArray>& files)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto f = files.begin(); f != files.end(); ++f) {
        hash.addData(f.key().toUtf8());
        hash.addData(QByteArray::number(f.value().size()));
        hash.addData(f.value());
    }
    return hash.result().toHex();
}

// The records of a table file (one per line after the field line), by the
// identity in their first field, upper-cased and without braces.
QMap<QString, QByteArray> TableRecords(const QByteArray& bytes)
{
    QMap<QString, QByteArray> records;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        QString id = QString::fromLatin1(line.left(line.indexOf(',')).replace('"', "")).trimmed().toUpper();
        if (id.startsWith(u'{') && id.endsWith(u'}'))
            id = id.mid(1, id.size() - 2);
        records[id] += line + "\n";
    }
    return records;
}

// ---- What a run holds and tells ------------------------------------------------------------------
// One entry of the user's library as the run holds it.
// A composite by its names and its layers as the user's library holds them
// (not those an open project serves it with); a plain material by its
// values.
QString MaterialText(const TMaterial& m)
{
    QStringList values{m.names.join(u'|')};
    if (m.HoldsLayers()) {
        std::vector<TLibraryLayer> layers;
        for (const TMaterialRef& layer : m.Owner()->LibraryLayers(&m))
            layers.push_back(TLibraryLayer{layer.Material ? layer.Material->uqID.toUpper() : QString(), layer.Thickness, QString()});
        values << QStringLiteral("Layers=") + LibraryLayersValue(layers);
        return values.join(u';');
    }
    for (const QString& key : TMaterial::PlainValueKeys())
        values << key + u'=' + m.ValueText(key);
    return values.join(u';');
}

// An entry by its names and values, a composite by what its layers
// resolve to at any depth (not by their identities).
QString ResolvedText(const TMaterial* m, int level = 0)
{
    if (!m)
        return QString();
    if (!m->HoldsLayers() || level > TMaterial::MaxNesting)
        return MaterialText(*m);
    QStringList layers;
    for (const TMaterialRef& layer : m->Layers())
        layers << u'(' + ResolvedText(layer.Material, level + 1) + QStringLiteral(")*") + QString::number(layer.Thickness, 'g', 12);
    return m->names.join(u'|') + QStringLiteral(";Layers=") + layers.join(u'+');
}

// A composite that waits, in the run, for a layer its user's files cannot
// take: one that holds, at any depth, a value put in place.
bool WaitsForLayer(const TMaterial& m, int level = 0)
{
    if (level > TMaterial::MaxNesting)
        return false;
    for (const TMaterialRef& layer : m.Owner()->LibraryLayers(&m))
        if (layer.Material && (layer.Material->HoldsUnreadValue || WaitsForLayer(*layer.Material, level + 1)))
            return true;
    return false;
}

QString GlazingText(const TGlazing& g)
{
    QStringList values{g.Names.join(u'|')};
    for (const QString& key : TGlazing::ValueKeys())
        values << key + u'=' + g.ValueText(key);
    return values.join(u';');
}

// A glazing's identity as the library compares it: with or without its
// braces (the glazing files write it without them), letter case ignored.
QString GlazingKey(const QString& uqID)
{
    QString id = uqID.trimmed().toUpper();
    if (id.startsWith(u'{') && id.endsWith(u'}'))
        id = id.mid(1, id.size() - 2);
    return id;
}

// The user's entries of the run ("M id" / "G id" -> values): what a library
// window shows as the user's.
QMap<QString, QString> UserLibrary(TdmHelvora& dm)
{
    QMap<QString, QString> entries;
    for (int i = 0; i < dm.Materials().Count(); ++i) {
        const TMaterial* m = dm.Materials().Material(i);
        if (!m->StandardFileEntry && !m->HoldsUnreadValue && !WaitsForLayer(*m))
            entries.insert(QStringLiteral("M ") + m->uqID.toUpper(), MaterialText(*m));
    }
    for (int i = 0; i < dm.Glazings().Count(); ++i) {
        const TGlazing* g = dm.Glazings().Glazing(i);
        if (!g->Standard() && !g->HoldsUnreadValue)
            entries.insert(QStringLiteral("G ") + GlazingKey(g->uqID), GlazingText(*g));
    }
    return entries;
}

// Every entry of the run, the shipped ones too.
QMap<QString, QString> WholeLibrary(TdmHelvora& dm)
{
    QMap<QString, QString> entries;
    for (int i = 0; i < dm.Materials().Count(); ++i) {
        const TMaterial* m = dm.Materials().Material(i);
        entries.insert(QStringLiteral("M ") + m->uqID.toUpper(), MaterialText(*m));
    }
    for (int i = 0; i < dm.Glazings().Count(); ++i) {
        const TGlazing* g = dm.Glazings().Glazing(i);
        entries.insert(QStringLiteral("G ") + GlazingKey(g->uqID), GlazingText(*g));
    }
    return entries;
}

// The heating demand of each heated zone [MJ/m²], in the building's order.
QList<double> ZoneDemands(TdmHelvora& dm)
{
    QList<double> demands;
    TElemBuilding* building = dm.ProjectBuilding();
    if (!building)
        return demands;
    building->ResetResultsTree();
    for (TElement* zone : building->HeatedZones()) {
        try {
            demands << testsupport::ZoneDemand(*static_cast<TElemZoneHeated*>(zone)).qh;
        } catch (...) {
            demands << qQNaN();
        }
    }
    return demands;
}

QString DemandsText(const QList<double>& demands)
{
    QStringList texts;
    for (double d : demands)
        texts << QString::number(d, 'g', 12);
    return texts.join(QStringLiteral(", "));
}

bool SameDemands(const QList<double>& a, const QList<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(std::abs(a[i] - b[i]) <= 1e-9 * std::max(1.0, std::abs(b[i]))))
            return false;
    return true;
}

// The lines with the identities a run makes for itself (none of those the
// files give, known) written alike, so that two runs' lines compare.
QStringList WithMadeIds(QStringList lines, const QSet<QString>& known)
{
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}"));
    for (QString& line : lines) {
        QString out;
        qsizetype from = 0;
        for (auto match = id.globalMatch(line); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            out += line.mid(from, found.capturedStart() - from);
            out += known.contains(found.captured().toUpper()) ? found.captured() : QStringLiteral("{made}");
            from = found.capturedEnd();
        }
        line = out + line.mid(from);
    }
    return lines;
}

// ---- A fresh run ----------------------------------------------------------------------------------
// What a run that starts over the user's files tells and holds: its start's
// lines, its user's library, and for a project opened first the lines told,
// the demands, or the reason it was refused.
struct TFresh {
    QStringList startLines;
    QMap<QString, QString> library;
    QSet<QString> all;   // every entry of the run, the shipped ones too
    QStringList told;
    QList<double> demands;
    QString refused;
    QString fault;   // the child run itself failed
    int firstZones = 0;   // with a merge: the zones of the project opened first
};

// The child's own lines, tab-separated: kind, then the text.
void WriteChildLines(const QString& file, const QStringList& lines)
{
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(lines.join(u'\n').toUtf8());
}

TFresh ReadChildLines(const QString& file)
{
    TFresh fresh;
    const QString text = QString::fromUtf8(testsupport::ReadBytes(file));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString kind = line.section(u'\t', 0, 0);
        const QString rest = line.section(u'\t', 1);
        if (kind == QLatin1String("START"))
            fresh.startLines << rest;
        else if (kind == QLatin1String("ALL"))
            fresh.all.insert(rest);
        else if (kind == QLatin1String("ENTRY"))
            fresh.library.insert(rest.section(u'\t', 0, 0), rest.section(u'\t', 1));
        else if (kind == QLatin1String("TOLD"))
            fresh.told << rest;
        else if (kind == QLatin1String("ZONE"))
            fresh.demands << rest.toDouble();
        else if (kind == QLatin1String("REFUSED"))
            fresh.refused = rest;
        else if (kind == QLatin1String("FIRST"))
            fresh.firstZones = rest.toInt();
    }
    return fresh;
}

// Lines that name the run's folder, written for any folder.
QStringList Folderless(QStringList lines, const QString& folder)
{
    for (QString& line : lines)
        line.replace(folder, QStringLiteral("{folder}"));
    return lines;
}

QString OneLine(QString text)
{
    return text.replace(u'\n', QStringLiteral("\\n")).replace(u'\t', u' ');
}

// Runs this program again in a child role over a folder; false with the
// reason when the child failed.
// during (when given) runs in this program while the child runs.
bool RunChild(const QString& role, const QString& folder, const QString& project, const QString& out, QString& fault,
              quint32 ids = 0, const QString& merged = QString(), const std::function<void()>& during = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HELVORA_LIBRARYACTS_CHILD"), role);
    env.insert(QStringLiteral("HELVORA_LIBRARYACTS_DIR"), folder);
    env.insert(QStringLiteral("HELVORA_LIBRARYACTS_PROJECT"), project);
    env.insert(QStringLiteral("HELVORA_LIBRARYACTS_OUT"), out);
    env.insert(QStringLiteral("HELVORA_LIBRARYACTS_IDS"), QString::number(ids & 0x7fffffff));
    env.insert(QStringLiteral("HELVORA_LIBRARYACTS_MERGED"), merged);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=LibraryActsChild.DISABLED_Run")});
    if (during) {
        child.waitForStarted();
        during();
    }
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        fault = QStringLiteral("the %1 child run failed: ").arg(role) + QString::fromUtf8(child.readAll().right(2000));
        return false;
    }
    return true;
}

// ---- The sequence ---------------------------------------------------------------------------------
// The acts and how often each is drawn, with no project open and with one.
struct TActWeight {
    const char* name;
    int closed;
    int open;
};
const TActWeight kActWeights[] = {
    {"open", 8, 2},           {"merge", 0, 6},          {"confirm", 0, 5},        {"close", 0, 4},
    {"save", 0, 4},           {"save-as", 0, 1},        {"library-add", 1, 1},    {"library-change", 1, 1},
    {"library-rename", 1, 1}, {"library-delete", 1, 1}, {"library-composite", 2, 2},
    {"write-fails", 1, 1},    {"damaged-block", 1, 1},  {"second-run", 1, 1},     {"second-overlap", 1, 1},
    {"restart", 1, 1},
    {"batch", 1, 0},          {"damage-files", 2, 0},   {"unreadable-file", 1, 0},
};
// The acts a failing write may meet (any write beyond a size drawn, from
// the first bytes to past half the file, fails as on a full disk).
const QSet<QString> kWriteActs = {QStringLiteral("open"),  QStringLiteral("merge"),   QStringLiteral("confirm"),
                                  QStringLiteral("save"),  QStringLiteral("save-as"), QStringLiteral("library-composite"),
                                  QStringLiteral("batch"), QStringLiteral("library-add"), QStringLiteral("library-change"),
                                  QStringLiteral("library-rename"), QStringLiteral("library-delete")};

// Each sequence begins with these steps, so that every seed meets the states
// the drawn acts reach rarely: the user's composite given other layers by a
// project, stored again in the composite window while the project keeps its
// own, and confirmed; stored again while a project whose file gives the
// library's layers is open; a project whose values do not read saved, and a
// file merged into it that gives its entry readable (kept apart); entries
// an opening could not write (its writes fail) left in the run while a
// library window stores another entry.
struct TForcedStep {
    const char* act;
    const char* project;   // the project opened, or "material"/"glazing" for a library act
    bool fails;            // its writes fail from the first bytes
};
const TForcedStep kFirstSteps[] = {
    {"open", "wall16.bld", false},    {"open", "wall8.bld", false},    {"library-composite", "wall", false},
    {"confirm", "", false},           {"open", "wall8.bld", false},    {"library-composite", "wall", false},
    {"open", "unread.bld", false},    {"save", "", false},             {"merge", "unreadok.bld", false},
    {"open", "epsabc.bld", false},    {"merge", "eps18.bld", false},   {"save-as", "", false},
    {"open", "new.bld", true},
    {"library-add", "material", false}, {"library-add", "glazing", false},
};

enum TActKind { akUser, akReading, akNone };

struct TAct {
    QString name;
    TActKind kind;
};

class LibraryActsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The glazing window's refusals are read from what it did, not shown.
        TfmGlazings::ShowMessage() = [](QWidget*, const QString&) {};
        testsupport::CopySampleLibraries(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("p"));
        QDir(dir.path()).mkpath(QStringLiteral("bld"));
    }

    // One sequence; the first failure ends it (empty: none).
    QString RunSequence(quint32 seed, int steps);

private:
    QString Project(const QString& name) const { return dir.file(QStringLiteral("p/") + name); }
    QStringList Projects() const
    {
        return QDir(dir.file(QStringLiteral("p"))).entryList({QStringLiteral("*.bld")}, QDir::Files, QDir::Name);
    }
    // A fresh run over a copy of the user's folder as given, opening project
    // (none when empty) first, then merging merged into it when given (the
    // lines told are then the merge's); cached by what it reads.
    TFresh Fresh(const QMap<QString, QByteArray>& userFiles, const QString& project,
                 const QString& merged = QString());
    // The second program run: another copy of the program stores a material
    // and a glazing in the same user's files; their identities, and the
    // entries as a run that starts next holds them (into stored).
    // during runs in this run meanwhile.
    QSet<QString> SecondRun(QString& fault, quint32 idSeed, QMap<QString, QString>& stored,
                            const std::function<void()>& during);

    // (a): the files changed only in the records the act may touch.
    QString CheckFiles(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after,
                       const QSet<QString>& allowed, bool onlyAdded);

    int m_freshRuns = 0;
    QHash<QByteArray, TFresh> m_fresh;
public:
    QMap<QString, int> m_counts;   // the acts drawn, for HELVORA_LIBRARYACTS_COUNTS
};

TFresh LibraryActsTest::Fresh(const QMap<QString, QByteArray>& userFiles, const QString& project,
                              const QString& merged)
{
    const QByteArray projectBytes = project.isEmpty() ? QByteArray() : testsupport::ReadBytes(project);
    QByteArray key = FilesKey(userFiles) + '/' + project.toUtf8() + '/'
                     + QCryptographicHash::hash(projectBytes, QCryptographicHash::Sha1).toHex();
    if (!merged.isEmpty())
        key += '/' + merged.toUtf8() + '/'
               + QCryptographicHash::hash(testsupport::ReadBytes(merged), QCryptographicHash::Sha1).toHex();
    if (const auto found = m_fresh.constFind(key); found != m_fresh.constEnd())
        return found.value();
    const QString folder = dir.file(QStringLiteral("fresh%1").arg(++m_freshRuns));
    testsupport::CopySampleLibraries(folder);
    for (const char* name : kUserFiles)
        QFile::remove(QDir(folder).filePath(QLatin1String(name)));
    for (auto f = userFiles.begin(); f != userFiles.end(); ++f)
        if (!f.value().isEmpty())
            testsupport::WriteBytes(QDir(folder).filePath(f.key()), f.value());
    testsupport::WriteBytes(QDir(folder).filePath(QStringLiteral("dico.kbm")), EmptyDictionary());
    const QString out = QDir(folder).filePath(QStringLiteral("out.txt"));
    TFresh fresh;
    if (RunChild(QStringLiteral("fresh"), folder, project, out, fresh.fault, 0, merged))
        fresh = ReadChildLines(out);
    QDir(folder).removeRecursively();
    m_fresh.insert(key, fresh);
    return fresh;
}

QSet<QString> LibraryActsTest::SecondRun(QString& fault, quint32 idSeed, QMap<QString, QString>& stored,
                                         const std::function<void()>& during)
{
    const QString out = dir.file(QStringLiteral("second.txt"));
    QSet<QString> ids;
    if (RunChild(QStringLiteral("second"), dir.path(), QString(), out, fault, idSeed, QString(), during)) {
        for (const QString& line : QString::fromUtf8(testsupport::ReadBytes(out)).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("ID\t")))
                ids.insert(line.mid(3).toUpper());
        const TFresh lines = ReadChildLines(out);
        for (auto e = lines.library.begin(); e != lines.library.end(); ++e)
            stored.insert(e.key(), e.value());
    }
    return ids;
}

QString LibraryActsTest::CheckFiles(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after,
                                    const QSet<QString>& allowed, bool onlyAdded)
{
    QStringList faults;
    for (const char* name : kUserFiles) {
        const QString file = QLatin1String(name);
        const QByteArray was = before.value(file);
        const QByteArray now = after.value(file);
        if (was == now)
            continue;
        if (allowed.isEmpty()) {
            faults << file + QStringLiteral(" rewritten (%1 -> %2 bytes)").arg(was.size()).arg(now.size());
            continue;
        }
        if (file.endsWith(QLatin1String(".cmt"))) {
            // Binary records: the composites as a fresh run reads them.
            continue;
        }
        const QMap<QString, QByteArray> r0 = TableRecords(was);
        const QMap<QString, QByteArray> r1 = TableRecords(now);
        QSet<QString> ids(r0.keyBegin(), r0.keyEnd());
        ids.unite(QSet<QString>(r1.keyBegin(), r1.keyEnd()));
        for (const QString& id : std::as_const(ids)) {
            if (r0.value(id) == r1.value(id))
                continue;
            const bool added = !r0.contains(id);
            QString bare = id;
            if (!allowed.contains(bare) && !allowed.contains(QLatin1Char('{') + bare + QLatin1Char('}')))
                faults << file + QStringLiteral(": record %1 %2, which the act did not touch")
                                      .arg(id, added ? QStringLiteral("added") : r1.contains(id) ? QStringLiteral("changed") : QStringLiteral("removed"));
            else if (onlyAdded && !added)
                faults << file + QStringLiteral(": record %1 %2 by a reading").arg(id, r1.contains(id) ? QStringLiteral("changed") : QStringLiteral("removed"));
        }
        if (TableRecords(was).isEmpty() == false && was.left(was.indexOf('\n')) != now.left(now.indexOf('\n')))
            faults << file + QStringLiteral(": field line changed");
    }
    // The composite file, record by record as a fresh run reads it.
    if (before.value(QStringLiteral("MCT/compcust.cmt")) != after.value(QStringLiteral("MCT/compcust.cmt"))
        && !allowed.isEmpty()) {
        const TFresh was = Fresh(before, QString());
        const TFresh now = Fresh(after, QString());
        QSet<QString> ids(was.library.keyBegin(), was.library.keyEnd());
        ids.unite(QSet<QString>(now.library.keyBegin(), now.library.keyEnd()));
        for (const QString& entry : std::as_const(ids)) {
            if (!entry.startsWith(QLatin1String("M ")) || was.library.value(entry) == now.library.value(entry))
                continue;
            const QString id = entry.mid(2);
            if (onlyAdded && was.library.contains(entry))
                faults << QStringLiteral("MCT/compcust.cmt or matcust.mt2: entry %1 (%2) %3 by a reading")
                              .arg(id, was.library.value(entry).section(u';', 0, 0),
                                   now.library.contains(entry) ? QStringLiteral("changed") : QStringLiteral("removed"));
            else if (!allowed.contains(id))
                faults << QStringLiteral("MCT/compcust.cmt or matcust.mt2: entry %1 (%2) changed, which the act did not touch")
                              .arg(id, now.library.value(entry, was.library.value(entry)).section(u';', 0, 0));
        }
    }
    return faults.join(QStringLiteral("; "));
}

QString LibraryActsTest::RunSequence(quint32 seed, int steps)
{
    QRandomGenerator random(seed);
    port.saveAnswer = TFakePort::anNo;
    const QMap<QString, QByteArray> start = StartProjects();
    for (const QString& name : Projects())
        QFile::remove(Project(name));
    for (auto p = start.begin(); p != start.end(); ++p)
        if (AllOn() || !kProjectsOff.contains(p.key()))
            testsupport::WriteBytes(Project(p.key()), p.value());
    for (const char* name : kUserFiles)
        QFile::remove(dir.file(QLatin1String(name)));
    dm.reset();
    Module().LoadLibraries();

    QStringList done;            // the acts so far
    QString openFile;            // the file the open project was read from or last saved to
    int zonesOfFile = 0;         // the open project's zones that file gives
    QSet<QString> openIds;       // the identities the open project's files carry
    QMultiMap<QString, QByteArray> damagedRows;   // user's file -> a damaged row it must keep as written
    // Entries an opening or a merge whose write failed left in the run and
    // not in the files (the library keeps them to be written by a later
    // save): not compared until the next start.
    QSet<QString> pending;
    QSet<QString> notTaken;   // entries of the open project a user's file that cannot be read did not take
    QMap<QString, QString> others;  // entries another copy stored since the start
    bool mergedSince = false;    // a file merged since the open project was read or saved
    QSet<QString> mergedIds;     // the identities the files merged since then carry
    bool givesPutInPlace = false;   // a file read into the open project gives a figure put in place
    // Entries a merge kept apart from the open project's ("M id" / "G id")
    // -> the merged file's name.
    QMap<QString, QString> apart;
    int saved = 0;
    QString act;                 // the act of the step, and what it acted on
    QString detail;
    const auto fail = [&](int step, const QString& check, const QString& what) {
        QStringList acts = done;
        if (acts.size() < step)
            acts << (detail.isEmpty() ? act : act + u' ' + detail);
        return QStringLiteral("seed %1, step %2, check %3: %4\n  acts: %5")
            .arg(seed)
            .arg(step)
            .arg(check, what, acts.join(QStringLiteral(" | ")));
    };
    const auto off = [](const QString& check, const QString& act) {
        return !AllOn() && kChecksOff.contains(check + u'/' + act);
    };
    const auto pick = [&](const QStringList& list) { return list.at(int(random.bounded(quint32(list.size())))); };

    for (int step = 1; step <= steps; ++step) {
        TdmHelvora& m = Module();
        const bool open = m.ProjectBuilding() != nullptr;
        // Each act as often as its weight says, with a project open or not:
        // every sequence opens, merges, confirms, saves and closes often.
        QStringList acts;
        for (const TActWeight& w : kActWeights)
            for (int k = 0; k < (open ? w.open : w.closed); ++k)
                acts << QLatin1String(w.name);
        if (!AllOn())
            acts.removeIf([](const QString& a) { return kActsOff.contains(a); });
        // Only the acts named, when named (and "open" to have projects).
        if (const QString only = qEnvironmentVariable("HELVORA_LIBRARYACTS_ACTS"); !only.isEmpty()) {
            const QStringList named = only.split(u',', Qt::SkipEmptyParts);
            acts.removeIf([&named](const QString& a) { return !named.contains(a) && a != QLatin1String("open"); });
        }
        act = pick(acts);
        const TForcedStep* forced = step <= int(std::size(kFirstSteps)) ? &kFirstSteps[step - 1] : nullptr;
        // (An act on the open project only while one is open.)
        if (forced
            && (open || std::any_of(std::begin(kActWeights), std::end(kActWeights),
                                    [&forced](const TActWeight& w) { return w.closed > 0 && QByteArray(w.name) == forced->act; })))
            act = QLatin1String(forced->act);
        else
            forced = nullptr;
        ++m_counts[act];
        detail.clear();
        QMap<QString, QByteArray> filesBefore = UserFiles(dir.path());
        // One act in five that writes meets a write that fails: from the
        // first bytes, or half-way through the largest user's file.
        rlim_t failAt = 0;
        if (kWriteActs.contains(act) && random.bounded(5) == 0) {
            qsizetype largest = 64;
            for (const QByteArray& bytes : std::as_const(filesBefore))
                largest = std::max(largest, bytes.size());
            failAt = random.bounded(2) == 0 ? 16 : rlim_t(16 + random.bounded(quint32(largest)));
        }
        if (forced)
            failAt = forced->fails ? 16 : 0;
        // The project a step acts on: drawn, or the first steps' own.
        const auto pickProject = [&] {
            const QString drawn = pick(Projects());
            return forced && QByteArray(forced->project).endsWith(".bld") ? QString::fromLatin1(forced->project) : drawn;
        };
        const auto failing = [&failAt] { return failAt ? std::make_unique<TShortWrites>(failAt) : nullptr; };
        QSet<QString> allowed;      // records the act may touch
        bool onlyAdded = false;     // a reading: whole new entries only
        QString faultNow;
        QString readFile;           // a file opened first by this act
        QStringList toldNow;        // the lines an opening or a merge told
        bool reading = false;       // a file was opened or merged
        // A reading of a project of the sequence: it may add the whole new
        // entries the file's blocks carry, nothing else.
        const auto Reading = [&] {
            const QString file = Project(pickProject());
            detail = QFileInfo(file).fileName();
            allowed = BlockIdentities(testsupport::ReadBytes(file));
            onlyAdded = true;
            return file;
        };

        if (act == QLatin1String("open") || act == QLatin1String("damaged-block")) {
            QString file = Project(pickProject());
            if (act == QLatin1String("damaged-block")) {
                QByteArray bytes = testsupport::ReadBytes(file);
                const qsizetype materials = bytes.indexOf("BEGIN MATERIALS");
                // A damaged line in the middle of the block, or its END gone.
                if (random.bounded(2) == 0 && materials >= 0) {
                    const qsizetype at = bytes.indexOf("\r\n", materials + (bytes.indexOf("\r\nEND\r\n", materials) - materials) / 2);
                    bytes.insert(at + 2, "    Conductivity 1.8\r\n");
                } else {
                    bytes.replace(bytes.indexOf("\r\nEND\r\nBEGIN METEO"), 7, "\r\n");
                }
                // Its glazing and gravel new to the library: the refused
                // reading must take them out again.
                bytes.replace(kGlazing, SeededId(random).toLatin1());
                bytes.replace(kFreshGlazing, SeededId(random).toLatin1());
                bytes.replace(kGravel, SeededId(random).toLatin1());
                file = dir.file(QStringLiteral("damaged.bld"));
                testsupport::WriteBytes(file, bytes);
            }
            detail = QFileInfo(file).fileName();
            m.CloseProject(false);
            const QMap<QString, QString> libraryClosed = WholeLibrary(m);
            allowed = BlockIdentities(testsupport::ReadBytes(file));
            onlyAdded = true;
            bool refused = false;
            try {
                const auto writes = failing();
                m.OpenProject(file, 0);
            } catch (...) {
                refused = true;
            }
            if (act == QLatin1String("damaged-block")) {
                allowed.clear();
                if (!refused || m.ProjectBuilding())
                    faultNow = QStringLiteral("a damaged block opened");
                else if (WholeLibrary(m) != libraryClosed && !off(QStringLiteral("library"), act))
                    return fail(step, QStringLiteral("library"),
                                QStringLiteral("a refused opening changed the run's library"));
                openFile.clear();
            } else if (m.ProjectBuilding()) {
                openFile = file;
                // After a failed write the run holds what a fresh run would
                // not: a merge is not compared with one until the next save.
                mergedSince = failAt != 0;
                mergedIds.clear();
                givesPutInPlace = GivesFigurePutInPlace(testsupport::ReadBytes(file));
                readFile = file;
                zonesOfFile = int(m.ProjectBuilding()->HeatedZones().size());
                openIds = allowed;
                toldNow = Folderless(m.Warnings(), dir.path());
                reading = true;
            } else {
                openFile.clear();
            }
        } else if (act == QLatin1String("merge")) {
            const QString file = Reading();
            const QList<double> ownBefore = ZoneDemands(m).mid(0, zonesOfFile);
            // The open project as its file holds it: the merge is compared
            // with a fresh run that opens that file and merges the same.
            // (Not while a user's file cannot be read: what a merge then
            // tells depends on what the run could not write before.)
            const bool asFile = !openFile.isEmpty() && !mergedSince
                                && std::none_of(damagedRows.begin(), damagedRows.end(),
                                                [](const QByteArray& row) { return row.startsWith("champs illisibles"); });
            const qsizetype toldBefore = m.Warnings().size();
            const qsizetype zonesBefore = m.ProjectBuilding()->HeatedZones().size();
            const QMap<QString, QString> entriesBefore = WholeLibrary(m);
            bool refused = false;
            try {
                const auto writes = failing();
                m.ImportZones(file);
            } catch (...) {
                refused = true;
            }
            reading = !refused;
            toldNow = Folderless(m.Warnings().mid(toldBefore), dir.path());
            // An entry the merge added under an identity the file does not
            // give is one it kept apart from the open project's.
            const QMap<QString, QString> entriesAfter = WholeLibrary(m);
            for (auto e = entriesAfter.begin(); e != entriesAfter.end(); ++e)
                if (!entriesBefore.contains(e.key()) && !allowed.contains(e.key().mid(2)))
                    apart.insert(e.key(), QFileInfo(file).fileName());
            mergedSince = true;
            const QSet<QString> known = openIds + allowed;
            openIds.unite(allowed);
            mergedIds.unite(allowed);
            givesPutInPlace = givesPutInPlace || GivesFigurePutInPlace(testsupport::ReadBytes(file));
            const QList<double> ownAfter = ZoneDemands(m).mid(0, zonesOfFile);
            if (asFile && !failAt && !off(QStringLiteral("fresh"), act)) {
                const TFresh fresh = Fresh(filesBefore, openFile, file);
                if (!fresh.fault.isEmpty())
                    return fail(step, QStringLiteral("fresh"), fresh.fault);
                const bool freshRefused = !fresh.refused.isEmpty();
                if (fresh.firstZones != zonesBefore)
                    return fail(step, QStringLiteral("fresh"),
                                QStringLiteral("a fresh run opens %1 with %2 heated zones, the open project holds %3")
                                    .arg(QFileInfo(openFile).fileName())
                                    .arg(fresh.firstZones)
                                    .arg(zonesBefore));
                if (refused != freshRefused)
                    return fail(step, QStringLiteral("fresh"),
                                QStringLiteral("merging %1 is %2 here, %3 in a fresh run (%4)")
                                    .arg(detail, refused ? QStringLiteral("refused") : QStringLiteral("taken"),
                                         freshRefused ? QStringLiteral("refused") : QStringLiteral("taken"),
                                         OneLine(fresh.refused)));
                if (!refused) {
                    const QList<double> merged = ZoneDemands(m).mid(zonesBefore);
                    if (!SameDemands(merged, fresh.demands.mid(zonesBefore)))
                        return fail(step, QStringLiteral("fresh"),
                                    QStringLiteral("the zones merged from %1 give %2, merged in a fresh run %3")
                                        .arg(detail, DemandsText(merged), DemandsText(fresh.demands.mid(zonesBefore))));
                    const QStringList told = WithMadeIds(toldNow, known);
                    const QStringList freshTold = WithMadeIds(fresh.told, known);
                    if (told != freshTold) {
                        // The lines one tells and the other does not.
                        QStringList only = told, freshOnly = freshTold;
                        for (const QString& line : freshTold)
                            only.removeOne(line);
                        for (const QString& line : told)
                            freshOnly.removeOne(line);
                        return fail(step, QStringLiteral("fresh"),
                                    QStringLiteral("merging %1 tells\n    %2\n  a fresh run merging it tells instead\n    %3")
                                        .arg(detail, OneLine(only.join(QStringLiteral("\n    "))),
                                             OneLine(freshOnly.join(QStringLiteral("\n    ")))));
                    }
                }
            }
            // With the check left out, the merged project is not compared
            // again until a project is opened.
            if (off(QStringLiteral("fresh"), act))
                openFile.clear();
            if (!SameDemands(ownAfter, ownBefore) && !off(QStringLiteral("fresh"), act))
                return fail(step, QStringLiteral("fresh"),
                            QStringLiteral("merging %1 moved the open project's own zones: %2 -> %3")
                                .arg(detail, DemandsText(ownBefore), DemandsText(ownAfter)));
        } else if (act == QLatin1String("save") || act == QLatin1String("save-as")) {
            QString file = openFile.isEmpty() ? m.ProjectFileName() : openFile;
            if (act == QLatin1String("save-as"))
                file = Project(QStringLiteral("saved%1.bld").arg(++saved));
            detail = QFileInfo(file).fileName();
            // After a merge, the open project's entries as its file gave
            // them readable: the save writes no merged file's text that did
            // not read over them.
            const QMap<QString, QByteArray> own = mergedSince && !openFile.isEmpty()
                                                      ? LibrarySubBlocks(testsupport::ReadBytes(openFile))
                                                      : QMap<QString, QByteArray>();
            // A value put in place of a text the open project's file gave is
            // never written as a figure: the save writes that text again.
            // (An entry a merged file gives too is written as the run holds it.)
            QMap<QString, QByteArray> unreadTexts;   // identity -> the file's lines that do not read
            if (!openFile.isEmpty()) {
                const QMap<QString, QByteArray> blocks = LibrarySubBlocks(testsupport::ReadBytes(openFile));
                for (auto entry = blocks.begin(); entry != blocks.end(); ++entry) {
                    if (mergedIds.contains(entry.key()))
                        continue;
                    const TMaterial* mat = m.Materials().FindMaterial(entry.key());
                    const TGlazing* gl = m.Glazings().FindGlazing(entry.key());
                    if (!(mat && mat->HoldsUnreadValue) && !(gl && gl->HoldsUnreadValue))
                        continue;
                    for (const QByteArray& line : entry.value().split('\n'))
                        if (line.endsWith("=abc") || line.endsWith("=oui"))
                            unreadTexts[entry.key()] += line + '\n';
                }
            }
            bool wrote = false;
            try {
                const auto writes = failing();
                wrote = m.SaveProject(file);
            } catch (...) {
            }
            if (wrote && !off(QStringLiteral("saved"), act)) {
                const QMap<QString, QByteArray> written = LibrarySubBlocks(testsupport::ReadBytes(file));
                for (auto entry = unreadTexts.begin(); entry != unreadTexts.end(); ++entry)
                    for (const QByteArray& line : entry.value().split('\n'))
                        if (!line.isEmpty() && !written.value(entry.key()).split('\n').contains(line))
                            return fail(step, QStringLiteral("saved"),
                                        QStringLiteral("the save writes %1 without \"%2\", which its file gave and the run put a value in place of:\n    %3")
                                            .arg(entry.key(), QString::fromLatin1(line), OneLine(QString::fromLatin1(written.value(entry.key())))));
            }
            if (wrote) {
                const QMap<QString, QByteArray> written = LibrarySubBlocks(testsupport::ReadBytes(file));
                for (auto entry = own.begin(); entry != own.end(); ++entry)
                    if (!entry.value().contains("abc") && written.value(entry.key()).contains("abc")
                        && !off(QStringLiteral("saved"), act))
                        return fail(step, QStringLiteral("saved"),
                                    QStringLiteral("the save writes %1 as\n    %2\n  the open project's file gave it\n    %3")
                                        .arg(entry.key(), OneLine(QString::fromLatin1(written.value(entry.key()))),
                                             OneLine(QString::fromLatin1(entry.value()))));
                openFile = file;
                mergedSince = false;
                mergedIds.clear();
                zonesOfFile = int(m.ProjectBuilding()->HeatedZones().size());
            }
        } else if (act == QLatin1String("close")) {
            m.CloseProject(false);
            openFile.clear();
        } else if (act == QLatin1String("confirm")) {
            allowed = openIds;
            {
                const auto writes = failing();
                m.ProjectBuilding()->ConfirmImportCheck();
            }
            // A Confirm that meets no failing write and no figure put in place
            // makes the layers the project gives the user's composites the
            // user's: none is held otherwise after it ((c) then finds them in
            // the user's files as the run holds them).
            // (Nor while the user's materials file cannot be read: a layer
            // new to it cannot enter it, and the composite waits for it.)
            const QList<QByteArray> materialRows = damagedRows.values(QStringLiteral("MCT/matcust.mt2"));
            const bool materialsUnreadable = std::any_of(materialRows.begin(), materialRows.end(),
                                                         [](const QByteArray& row) { return row.startsWith("champs illisibles"); });
            if (!failAt && !givesPutInPlace && !materialsUnreadable && !off(QStringLiteral("confirmed"), act)) {
                const TMaterialList& materials = m.Materials();
                for (int i = 0; i < materials.Count(); ++i) {
                    const TMaterial* c = materials.Material(i);
                    if (c->StandardFileEntry || c->HoldsUnreadValue || !materials.HoldsProjectLayers(c)
                        || !materials.LayersRefusal(c->DisplayName(), c->Layers()).isEmpty())
                        continue;
                    std::vector<TLibraryLayer> layers;
                    for (const TMaterialRef& layer : c->Layers())
                        layers.push_back(TLibraryLayer{layer.Material ? layer.Material->uqID.toUpper() : QString(), layer.Thickness, QString()});
                    return fail(step, QStringLiteral("confirmed"),
                                QStringLiteral("after a Confirm the user's composite %1 (%2) is still held otherwise: the project gives %3, the user's library %4")
                                    .arg(c->uqID, c->DisplayName(), LibraryLayersValue(layers), MaterialText(*c)));
                }
            }
        } else if (act == QLatin1String("library-composite")) {
            // Through the composite window, as the user stores a composite:
            // the entry chosen in its list (the user's or a shipped one that
            // is not locked) or a new one, its layers changed in the
            // wall-layer editor (the last layer of a free thickness made as
            // thick as drawn), OK pressed; written, or refused with nothing
            // moved.
            TMaterialList& materials = m.Materials();
            QList<TMaterial*> composites;
            for (int i = 0; i < materials.Count(); ++i) {
                TMaterial* c = materials.Material(i);
                if (!c->HoldsUnreadValue && c->IsComposite() && !c->Locked
                    && (c->idGroup == materials.CompositeGroup() || c->idGroup == materials.MyWallsGroup()))
                    composites << c;
            }
            TMaterial* composite = composites.isEmpty() || random.bounded(3) == 0
                                       ? nullptr
                                       : composites.at(int(random.bounded(quint32(composites.size()))));
            if (forced && QByteArray(forced->project) == "wall") {
                TMaterial* wall = materials.FindMaterial(QLatin1String(kWall));
                composite = composites.contains(wall) ? wall : composite;
            }
            const double insulation = 4.0 + random.bounded(20);
            const bool compositeMode = composite ? composite->idGroup == materials.CompositeGroup() : random.bounded(2) == 0;
            // The layers the user gives in the wall-layer editor, and those
            // the composite must hold after OK (a material of one thickness
            // keeps it).
            std::vector<TMatLayer> given;
            const std::vector<TMaterialRef> libraryBefore = materials.LibraryLayers(composite);
            TMaterialEditInfo seen;
            SetWallLayersRunner([&](const QString&, unsigned char, unsigned char, TMaterialEditInfo& info, int&, int) {
                seen = info;
                given.clear();
                if (composite) {
                    if (!info.Sections.empty())
                        given = info.Sections.front();
                    for (auto layer = given.rbegin(); layer != given.rend(); ++layer)
                        if (layer->Material && layer->Material->GetThickness() <= 0) {
                            layer->Thickness = insulation / 100;
                            break;
                        }
                } else {
                    given = {TMatLayer{materials.FindMaterial(QLatin1String(kBrick)), 0.175},
                             TMatLayer{materials.FindMaterial(QLatin1String(kEps)), insulation / 100}};
                }
                info.Sections = {given};
                return true;
            });
            const QString name = composite ? composite->DisplayName() : QStringLiteral("Mur %1").arg(int(insulation));
            TMaterial* const before = composite;
            bool stored = false;
            QString windowFault;
            {
                TfmMatComposite form(materials, &m.MaterialTable());
                form.SetCompositeMode(compositeMode);
                if (composite) {
                    form.LocateMaterial(composite);
                    if (form.SelectedMaterial() != composite || !form.bb__Modify->isEnabled())
                        windowFault = QStringLiteral("the composite window does not offer %1 (%2) to change")
                                          .arg(composite->uqID, name);
                    form.bb__Modify->click();
                } else {
                    form.bb__Add->click();
                    form.edName->setText(name);
                }
                if (windowFault.isEmpty() && (!form.Editing || !form.bb__Ok->isVisibleTo(&form)))
                    windowFault = QStringLiteral("the composite window does not open %1 for editing").arg(name);
                // The layers the window hands the editor are those it shows:
                // the user's library's.
                form.bb__ModifyLayers->click();
                if (windowFault.isEmpty() && composite) {
                    std::vector<TMatLayer> shown = seen.Sections.empty() ? std::vector<TMatLayer>() : seen.Sections.front();
                    bool same = shown.size() == libraryBefore.size();
                    for (size_t i = 0; same && i < shown.size(); ++i)
                        same = shown[i].Material == libraryBefore[i].Material
                               && std::abs(shown[i].Thickness - libraryBefore[i].GetThickness()) < 1e-9;
                    if (!same)
                        windowFault = QStringLiteral("the composite window hands the wall-layer editor other layers of %1 (%2) "
                                                     "than the user's library holds")
                                          .arg(composite->uqID, name);
                }
                {
                    const auto writes = failing();
                    form.bb__Ok->click();
                }
                // Stored, the window leaves its edit state; refused, it
                // keeps the entry open as typed.
                stored = form.EditedMaterial && !form.Editing;
                if (stored) {
                    composite = form.EditedMaterial;
                    if (windowFault.isEmpty() && form.SelectedMaterial() != composite)
                        windowFault = QStringLiteral("after OK the composite window does not show %1 as its current entry").arg(name);
                } else {
                    composite = before;
                    form.bb__Cancel->click();
                }
            }
            SetWallLayersRunner(nullptr);
            if (stored) {
                detail = QStringLiteral("composite ") + composite->uqID;
                allowed.insert(composite->uqID.toUpper());
            } else {
                detail = QStringLiteral("composite ") + (before ? before->uqID : name) + QStringLiteral(" refused");
            }
            if (!windowFault.isEmpty() && !off(QStringLiteral("window"), act))
                return fail(step, QStringLiteral("window"), windowFault);
            // What OK stored: the name and the layers the user gave, in
            // the window's group, as the user's library's composite.
            if (stored && !off(QStringLiteral("stored"), act)) {
                std::vector<TMaterialRef> expected;
                for (const TMatLayer& layer : given)
                    if (layer.Material)
                        expected.emplace_back(layer.Material, layer.Material->GetThickness() > 0 ? layer.Material->GetThickness()
                                                                                                 : layer.Thickness);
                const std::vector<TMaterialRef> now = materials.LibraryLayers(composite);
                bool same = now.size() == expected.size();
                for (size_t i = 0; same && i < now.size(); ++i)
                    same = now[i].Material == expected[i].Material && std::abs(now[i].Thickness - expected[i].Thickness) < 1e-9;
                const auto words = [](const std::vector<TMaterialRef>& layers) {
                    std::vector<TLibraryLayer> items;
                    for (const TMaterialRef& layer : layers)
                        items.push_back(TLibraryLayer{layer.Material ? layer.Material->uqID : QString(), layer.Thickness, QString()});
                    return LibraryLayersValue(items);
                };
                if (!same)
                    return fail(step, QStringLiteral("stored"),
                                QStringLiteral("after OK in the composite window %1 (%2) holds the layers %3, the user gave %4")
                                    .arg(composite->uqID, name, words(now), words(expected)));
                if (composite->idGroup != (compositeMode ? materials.CompositeGroup() : materials.MyWallsGroup()))
                    return fail(step, QStringLiteral("stored"),
                                QStringLiteral("the %1 window stored %2 (%3) in the group %4")
                                    .arg(compositeMode ? QStringLiteral("composite") : QStringLiteral("my-walls"), composite->uqID,
                                         name, materials.GetGroupKey(composite->idGroup)));
                if (std::any_of(composite->names.begin(), composite->names.end(), [&name](const QString& n) { return n != name; }))
                    return fail(step, QStringLiteral("stored"),
                                QStringLiteral("the composite window stored %1 named %2, the user typed %3")
                                    .arg(composite->uqID, composite->names.join(u'|'), name));
                // The list the other windows pick materials from shows it.
                const TMemTable& list = m.MaterialTable();
                int rows = 0;
                for (int row = 0; row < list.rowCount(); ++row)
                    if (list.rowObject(row) == composite) {
                        ++rows;
                        if (list.asText(row, QStringLiteral("name")) != name)
                            return fail(step, QStringLiteral("stored"),
                                        QStringLiteral("the materials list shows %1 (%2) as %3")
                                            .arg(composite->uqID, name, list.asText(row, QStringLiteral("name"))));
                    }
                if (rows != 1)
                    return fail(step, QStringLiteral("stored"),
                                QStringLiteral("the materials list shows %1 (%2) %3 times").arg(composite->uqID, name).arg(rows));
            }
            // The open project that keeps its own layers of the composite
            // stored is told what a reopening of it would tell: its check
            // list names the layers the library holds now (which a Confirm
            // replaces), and it is marked changed.
            TElemBuilding* building = m.ProjectBuilding();
            if (stored && building && materials.HoldsProjectLayers(composite)
                && !off(QStringLiteral("kept"), act)) {
                const std::vector<TMaterialRef> library = materials.LibraryLayers(composite);
                const std::vector<TMaterialRef>& project = composite->Layers();
                bool differ = library.size() != project.size();
                for (size_t i = 0; !differ && i < library.size(); ++i)
                    differ = library[i].Material != project[i].Material
                             || std::abs(library[i].Thickness - project[i].Thickness) > 1e-9;
                if (differ) {
                    QStringList names;
                    std::vector<double> thicknesses;
                    for (const TMaterialRef& layer : library) {
                        names << (layer.Material ? layer.Material->DisplayName() : QString());
                        thicknesses.push_back(layer.Thickness);
                    }
                    const QString held =
                        QStringLiteral(u"(la bibliothèque tenait\u00a0: ") + LibraryLayersText(names, thicknesses) + u')';
                    const QString entry = QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: ").arg(composite->DisplayName());
                    const QStringList lines = building->ImportCheckMessages(building->CalcType());
                    bool told = false;
                    for (const QString& line : lines) {
                        const qsizetype at = line.indexOf(entry);
                        if (at < 0)
                            continue;
                        // The entry's values run to the next entry.
                        const qsizetype next = line.indexOf(QStringLiteral(u"\u00a0; «"), at);
                        told = told || line.mid(at, next < 0 ? -1 : next - at).contains(held);
                    }
                    if (!told)
                        return fail(step, QStringLiteral("kept"),
                                    QStringLiteral("after %1 (%2) was stored with other layers than the open project keeps, "
                                                   "its check list does not name the layers the library holds now %3: %4")
                                        .arg(composite->uqID, composite->DisplayName(), held,
                                             OneLine(lines.join(QStringLiteral(" / ")))));
                    if (!building->IsTreeModified())
                        return fail(step, QStringLiteral("kept"),
                                    QStringLiteral("after %1 (%2) was stored with other layers than the open project keeps, "
                                                   "the project is not marked changed")
                                        .arg(composite->uqID, composite->DisplayName()));
                }
            }
            // With the check left out, the open project is not compared
            // again until a project is opened.
            if (off(QStringLiteral("fresh"), act))
                openFile.clear();
        } else if (act.startsWith(QLatin1String("library-")) || act == QLatin1String("write-fails")) {
            // What the user does in the library windows, through the windows
            // themselves: a glazing added, changed, renamed or deleted in the
            // glazing window, a plain material added, changed or renamed in
            // the materials window (no window deletes a material).
            TMaterialList& materials = m.Materials();
            TGlazingList& glazings = m.Glazings();
            // By name and identity, so that a seed draws alike whatever
            // identities the windows made.
            const auto byName = [](const auto* x, const auto* y) { return x->GetName(0) + x->uqID < y->GetName(0) + y->uqID; };
            QList<TMaterial*> userMaterials;
            for (int i = 0; i < materials.Count(); ++i) {
                TMaterial* x = materials.Material(i);
                if (!x->StandardFileEntry && !x->HoldsUnreadValue && !x->HoldsLayers())
                    userMaterials << x;
            }
            std::sort(userMaterials.begin(), userMaterials.end(), byName);
            QList<TGlazing*> userGlazings;
            for (int i = 0; i < glazings.Count(); ++i)
                if (!glazings.Glazing(i)->Standard() && !glazings.Glazing(i)->HoldsUnreadValue)
                    userGlazings << glazings.Glazing(i);
            std::sort(userGlazings.begin(), userGlazings.end(), byName);
            QString what = act == QLatin1String("write-fails") ? QStringLiteral("library-change") : act;
            bool glazing = what == QLatin1String("library-delete") || random.bounded(2) == 0;
            if (forced)
                glazing = QByteArray(forced->project) == "glazing";
            if ((what != QLatin1String("library-add")) && (glazing ? userGlazings.isEmpty() : userMaterials.isEmpty()))
                what = QStringLiteral("library-add");
            std::unique_ptr<TShortWrites> full;
            if (act == QLatin1String("write-fails"))
                full = std::make_unique<TShortWrites>(16);
            else
                full = failing();
            const int number = int(random.bounded(1000u));
            bool written = true;
            bool stored = true;   // the window took the entry (OK enabled)
            const auto nameAll = [](QTableWidget* names, const QString& name) {
                for (int i = 0; i < names->rowCount(); ++i)
                    names->item(i, 1)->setText(name);
            };
            if (glazing) {
                TfmGlazings form(glazings);
                TGlazing* g = what == QLatin1String("library-add") ? nullptr
                                                                   : userGlazings.at(int(random.bounded(quint32(userGlazings.size()))));
                if (g) {
                    form.LocateGlazing(g);
                    detail = QStringLiteral("glazing ") + g->uqID;
                    allowed.insert(g->uqID.toUpper());
                }
                if (what == QLatin1String("library-delete")) {
                    written = form.DeleteCurrent();
                } else {
                    if (g)
                        form.bb__ModifyClick();
                    else
                        form.bb__AddClick();
                    if (!g) {
                        nameAll(form.sgNames, QStringLiteral("Vitrage %1").arg(number));
                        form.deU->SetValue(1.3);
                        form.degg->SetValue(0.6);
                        form.degp->SetValue(0.6);
                        form.deTLum->SetValue(0.7);
                    } else if (what == QLatin1String("library-change")) {
                        // A change changes something (a number drawn again
                        // would leave nothing to write).
                        form.deU->SetValue(0.5 + (std::abs(g->U - (0.5 + number / 1000.0)) < 1e-9 ? number + 1 : number) / 1000.0);
                    } else {
                        nameAll(form.sgNames, QStringLiteral("Vitrage renommé %1")
                                                  .arg(g->Names.value(0) == QStringLiteral("Vitrage renommé %1").arg(number) ? number + 1000 : number));
                    }
                    written = form.bb__OkClick();
                    if (form.StoredGlazing()) {
                        detail = QStringLiteral("glazing ") + form.StoredGlazing()->uqID;
                        allowed.insert(form.StoredGlazing()->uqID.toUpper());
                    }
                    if (!written)
                        form.bb__CancelClick();
                }
            } else {
                TfmMaterials form(materials, &m.MaterialTable());
                TMaterial* mat = what == QLatin1String("library-add") || what == QLatin1String("library-delete")
                                     ? nullptr
                                     : userMaterials.at(int(random.bounded(quint32(userMaterials.size()))));
                if (mat) {
                    form.LocateMaterial(mat);
                    form.Modify();
                    if (what == QLatin1String("library-rename"))
                        nameAll(form.sgNames, QStringLiteral("Renommé %1")
                                                  .arg(mat->names.value(0) == QStringLiteral("Renommé %1").arg(number) ? number + 1000 : number));
                    else
                        form.deConductivity->setText(QString::number(
                            0.03 + (std::abs(mat->Conductivity - (0.03 + number / 10000.0)) < 1e-12 ? number + 1 : number) / 10000.0, 'g', 6));
                } else {
                    form.Add();
                    nameAll(form.sgNames, QStringLiteral("Matériau %1").arg(number));
                    form.deGroup->setCurrentIndex(form.deGroup->findData(6));
                    form.deConductivity->setText(QStringLiteral("0.035"));
                    form.deMu_Min->setText(QStringLiteral("1"));
                    form.deMu_Max->setText(QStringLiteral("2"));
                    form.deDensity->setText(QStringLiteral("30"));
                    form.deSpec_Heat->setText(QStringLiteral("1400"));
                }
                form.ValidateEntry();
                // A material given without vapour resistance is refused by
                // the window until the user gives it one.
                // the window until the user gives it one (and a group).
                if (!form.bb__Ok->isEnabled()) {
                    form.deMu_Min->setText(QStringLiteral("1"));
                    form.deMu_Max->setText(QStringLiteral("2"));
                    if (form.deGroup->currentData().toInt() < 0)
                        form.deGroup->setCurrentIndex(form.deGroup->findData(6));
                    form.ValidateEntry();
                }
                form.Ok();
                if (form.PostedMaterial) {
                    detail = QStringLiteral("material ") + form.PostedMaterial->uqID;
                    allowed.insert(form.PostedMaterial->uqID.toUpper());
                }
                if (form.Editing()) {
                    form.Cancel();
                    detail += QStringLiteral("(the window's OK stays disabled)");
                    stored = false;
                }
                written = form.CloseWindow();
            }
            full.reset();
            if (act == QLatin1String("write-fails")) {
                // Refused with its reason and nothing moved.
                allowed.clear();
                if (written && stored && !off(QStringLiteral("files"), act))
                    return fail(step, QStringLiteral("files"), QStringLiteral("a write on a full disk reported success"));
            }
            if (act == QLatin1String("write-fails"))
                detail = what + u' ' + detail;
        } else if (act == QLatin1String("restart") || act == QLatin1String("damage-files")
                   || act == QLatin1String("unreadable-file")) {
            m.CloseProject(false);
            openFile.clear();
            // Between two runs a row of a user's table file is damaged (cut
            // short in a copy of a row under an identity of its own): the
            // start tells it, at its line, and every write keeps it.
            QString damagedFile;
            int damagedLine = 0;
            if (act == QLatin1String("unreadable-file")) {
                // Or its field line: the file cannot be read, is told, and
                // no write touches it.
                const QStringList tables{QStringLiteral("MCT/matcust.mt2"), QStringLiteral("GLZ/customs.GL3")};
                damagedFile = pick(tables);
                QByteArray bytes = filesBefore.value(damagedFile);
                if (bytes.isEmpty() || damagedRows.contains(damagedFile)) {
                    damagedFile.clear();
                } else {
                    bytes.replace(0, bytes.indexOf('\n'), "champs illisibles\r");
                    testsupport::WriteBytes(dir.file(damagedFile), bytes);
                    damagedRows.insert(damagedFile, bytes);
                    detail = damagedFile;
                    filesBefore = UserFiles(dir.path());
                }
            } else if (act == QLatin1String("damage-files")) {
                const QStringList tables{QStringLiteral("MCT/matcust.mt2"), QStringLiteral("GLZ/customs.GL3")};
                damagedFile = pick(tables);
                QByteArray bytes = filesBefore.value(damagedFile);
                QList<QByteArray> lines = bytes.split('\n');
                if (lines.size() < 3 || (damagedRows.value(damagedFile).startsWith("champs illisibles"))) {
                    damagedFile.clear();
                } else {
                    // Cut at a field's end (a quote left open would run on to
                    // the end of the file, as the format reads it).
                    const QByteArray& model = lines.at(1);
                    QByteArray row = '"' + SeededId(random).mid(1, 36).toLatin1() + '"' + model.mid(model.indexOf(','));
                    QList<qsizetype> ends;
                    bool quoted = false;
                    for (qsizetype i = 0; i < row.size(); ++i) {
                        if (row.at(i) == '"')
                            quoted = !quoted;
                        else if (row.at(i) == ',' && !quoted)
                            ends << i;
                    }
                    row = row.left(ends.value(std::min<qsizetype>(3, ends.size() - 1), row.size()));
                    damagedLine = 2 + int(random.bounded(quint32(lines.size() - 2)));
                    lines.insert(damagedLine - 1, row + '\r');
                    testsupport::WriteBytes(dir.file(damagedFile), lines.join('\n'));
                    damagedRows.insert(damagedFile, row);
                    detail = QStringLiteral("%1 line %2").arg(damagedFile).arg(damagedLine);
                    filesBefore = UserFiles(dir.path());
                }
            }
            // The run held its own entries; the files hold besides those
            // another copy of the program stored meanwhile.
            QMap<QString, QString> held = UserLibrary(m);
            held.insert(others);
            others.clear();
            for (const QString& key : std::as_const(pending))
                held.remove(key);
            dm.reset();
            const QStringList startLines = Module().LoadLibraries();
            if (!damagedFile.isEmpty() && !off(QStringLiteral("start"), act)) {
                const QString place = damagedLine ? QStringLiteral(u"%1\u00a0», ligne %2,").arg(QFileInfo(damagedFile).fileName()).arg(damagedLine)
                                                  : QStringLiteral(u"%1\u00a0»").arg(QFileInfo(damagedFile).fileName());
                bool told = false;
                for (const QString& line : startLines)
                    told = told || line.contains(place);
                if (!told)
                    return fail(step, QStringLiteral("start"),
                                QStringLiteral("the start does not tell the damaged row at %1: ").arg(place)
                                    + OneLine(startLines.join(QStringLiteral(" / "))));
            }
            QMap<QString, QString> now = UserLibrary(Module());
            for (const QString& key : std::as_const(pending))
                now.remove(key);
            pending.clear();
            // (A user's file made unreadable takes its entries out of the
            // next run: that start is checked by what it tells.)
            if (held != now && act != QLatin1String("unreadable-file") && !off(QStringLiteral("restart"), act)) {
                QStringList differ;
                QSet<QString> keys(held.keyBegin(), held.keyEnd());
                keys.unite(QSet<QString>(now.keyBegin(), now.keyEnd()));
                for (const QString& key : std::as_const(keys))
                    if (held.value(key) != now.value(key))
                        differ << key + QStringLiteral(": held ") + OneLine(held.value(key, QStringLiteral("(none)")))
                                  + QStringLiteral(", after the restart ") + OneLine(now.value(key, QStringLiteral("(none)")));
                return fail(step, QStringLiteral("restart"), differ.join(QStringLiteral("; ")));
            }
        } else if (act == QLatin1String("batch")) {
            const QString file = Reading();
            TBatchCalc batch(m);
            QList<double> demands;
            batch.SetCalculateFunction([&demands](TdmHelvora& d) {
                demands = ZoneDemands(d);
                return QString();
            });
            {
                const auto writes = failing();
                batch.RunProject(file, QString(), -1);
            }
            const TFresh fresh = Fresh(filesBefore, file);
            if (!fresh.fault.isEmpty())
                return fail(step, QStringLiteral("fresh"), fresh.fault);
            if (fresh.refused.isEmpty() && !failAt && !off(QStringLiteral("fresh"), act)) {
                if (!SameDemands(demands, fresh.demands))
                    return fail(step, QStringLiteral("fresh"),
                                QStringLiteral("the batch calculates %1 with %2, a fresh run opens it with %3")
                                    .arg(detail, DemandsText(demands), DemandsText(fresh.demands)));
                const QStringList log = Folderless(batch.LogLines(), dir.path());
                for (const QString& line : fresh.told)
                    if (!log.contains(line))
                        return fail(step, QStringLiteral("fresh"),
                                    QStringLiteral("the batch log does not say what a fresh opening of %1 tells: %2")
                                        .arg(detail, OneLine(line)));
            }
        } else if (act == QLatin1String("second-run") || act == QLatin1String("second-overlap")) {
            // Meanwhile this run stores a material, a glazing and a
            // composite of its own, as the library windows do.
            QSet<QString> ours;
            QStringList refused;
            const int number = int(random.bounded(1000u));
            const QString materialId = SeededId(random);
            const QString glazingId = SeededId(random);
            const auto during = [&] {
                TMaterialList& materials = m.Materials();
                auto created = std::make_unique<TMaterial>(&materials);
                created->uqID = materialId;
                created->SrcType = srcUser;
                created->names = QStringList(4, QStringLiteral("Matériau pendant %1").arg(number));
                created->Density = 25;
                created->Conductivity = 0.036;
                created->Spec_Heat = 1300;
                TMaterial* added = materials.Add(std::move(created));
                ours.insert(materialId.toUpper());
                if (!materials.SaveUserEntries({materialId})) {
                    refused << QStringLiteral("material");
                    materials.Delete(materials.IndexOf(added));
                    added = nullptr;
                }
                TGlazingList& glazings = m.Glazings();
                auto glazing = std::make_unique<TGlazing>(&glazings);
                glazing->uqID = glazingId;
                glazing->SrcType = gsUser;
                glazing->Names = QStringList(4, QStringLiteral("Vitrage pendant %1").arg(number));
                glazing->U = 0.9;
                glazing->Gg = 0.5;
                glazing->Gp = 0.5;
                glazing->TLum = 0.7;
                glazing->Type = gtWindow;
                ours.insert(glazingId.toUpper());
                if (glazings.SaveUserGlazing(*glazing))
                    glazings.AddObject(glazingId, std::move(glazing));
                else
                    refused << QStringLiteral("glazing");
                if (added) {
                    TMemTable layers;
                    layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
                    layers.setRowObject(layers.appendRow({Variant(17.5)}), materials.FindMaterial(QLatin1String(kBrick)));
                    layers.setRowObject(layers.appendRow({Variant(10.0)}), added);
                    TMaterial* composite = nullptr;
                    if (materials.StoreUserComposite(QStringLiteral("Mur pendant %1").arg(number), QString(), false, composite,
                                                     layers, nullptr))
                        ours.insert(composite->uqID.toUpper());
                    else
                        refused << QStringLiteral("composite");
                }
            };
            // The second copy runs before, or (overlap) while this run stores.
            const bool overlap = act == QLatin1String("second-overlap");
            allowed = SecondRun(faultNow, random.generate(), others, overlap ? std::function<void()>(during) : std::function<void()>());
            if (!overlap)
                during();
            allowed += ours;
            if (!refused.isEmpty())
                detail = QStringLiteral("(this run's ") + refused.join(QStringLiteral(", ")) + QStringLiteral(" refused)");
        }
        if (failAt)
            detail += QStringLiteral(" (writes fail past %1 bytes)").arg(qulonglong(failAt));
        done << (detail.isEmpty() ? act : act + u' ' + detail);
        if (!faultNow.isEmpty())
            return fail(step, QStringLiteral("act"), faultNow);

        // Entries kept apart at a merge are told apart: each is named with
        // the merged file it came from (the name its file gives, then the
        // file's), and no other entry of its kind shows its name in the
        // lists the user picks from. (Until the user's own act on it in a
        // library window, or it leaves the run.)
        if (!off(QStringLiteral("apart"), act)) {
            const bool libraryAct = act.startsWith(QLatin1String("library-")) || act == QLatin1String("write-fails");
            for (auto e = apart.begin(); e != apart.end();) {
                const QString id = e.key().mid(2);
                const bool glazing = e.key().startsWith(u'G');
                TMaterial* mat = glazing ? nullptr : Module().Materials().FindMaterial(id);
                TGlazing* gl = glazing ? Module().Glazings().FindGlazing(id) : nullptr;
                if ((mat && mat->uqID.toUpper() != id) || (gl && GlazingKey(gl->uqID) != id))
                    mat = nullptr, gl = nullptr;
                if ((!mat && !gl) || (libraryAct && (allowed.contains(id) || allowed.contains(u'{' + id + u'}')))) {
                    e = apart.erase(e);
                    continue;
                }
                // " (file)", or " (file, 2)" for a second entry of that file
                // given otherwise under the same name.
                const QRegularExpression suffix(QStringLiteral(" \\(") + QRegularExpression::escape(e.value())
                                                + QStringLiteral("(, [0-9]+)?\\)$"));
                const auto given = [&suffix](const QString& name) {
                    const QRegularExpressionMatch m = suffix.match(name);
                    return m.hasMatch() ? name.left(m.capturedStart()) : QString();
                };
                const QStringList names = mat ? mat->names : gl->Names;
                const QString shownName = mat ? mat->DisplayName() : gl->GetName(Module().Glazings().CurrentLanguage());
                for (const QString& name : names)
                    if (!name.isEmpty() && !suffix.match(name).hasMatch())
                        return fail(step, QStringLiteral("apart"),
                                    QStringLiteral("%1, kept apart at the merge of %2, is named %3, without its file")
                                        .arg(e.key(), e.value(), names.join(u'|')));
                // Right after the merge: the name its file gives it.
                if (act == QLatin1String("merge") && e.value() == QFileInfo(detail).fileName()) {
                    QSet<QString> fileNames;
                    const QMap<QString, QByteArray> blocks = LibrarySubBlocks(testsupport::ReadBytes(Project(e.value())));
                    for (const QByteArray& block : blocks)
                        for (const QByteArray& line : block.split('\n'))
                            if (line.startsWith("display-"))
                                fileNames.insert(QString::fromLatin1(line.mid(line.indexOf('=') + 1)).trimmed());
                    if (!fileNames.contains(given(shownName)))
                        return fail(step, QStringLiteral("apart"),
                                    QStringLiteral("%1, kept apart at the merge of %2, is named %3: no entry of the file is named so")
                                        .arg(e.key(), e.value(), shownName));
                }
                TMemTable& list = mat ? Module().MaterialTable() : Module().GlazingTable();
                const QString field = mat ? QStringLiteral("name") : QStringLiteral("Name");
                void* const object = mat ? static_cast<void*>(mat) : static_cast<void*>(gl);
                int shown = 0;
                for (int row = 0; row < list.rowCount(); ++row) {
                    const QString text = list.asText(row, field);
                    if (list.rowObject(row) == object) {
                        ++shown;
                        if (text != shownName)
                            return fail(step, QStringLiteral("apart"),
                                        QStringLiteral("%1, kept apart at the merge of %2 as %3, shows as %4 in the list the "
                                                       "user picks from")
                                            .arg(e.key(), e.value(), shownName, text));
                    } else if (text.compare(shownName, Qt::CaseInsensitive) == 0
                               // (The same file's entry kept apart again at
                               // another merge of it is the same entry.)
                               && (mat ? ResolvedText(static_cast<const TMaterial*>(list.rowObject(row))) != ResolvedText(mat)
                                       : GlazingText(*static_cast<const TGlazing*>(list.rowObject(row))) != GlazingText(*gl))) {
                        return fail(step, QStringLiteral("apart"),
                                    QStringLiteral("%1, kept apart at the merge of %2, and another entry both show as %3 in the "
                                                   "list the user picks from")
                                        .arg(e.key(), e.value(), shownName));
                    }
                }
                if (shown == 0)
                    return fail(step, QStringLiteral("apart"),
                                QStringLiteral("%1 (%2), kept apart at the merge of %3, is missing from the list the user picks from")
                                    .arg(e.key(), shownName, e.value()));
                ++e;
            }
        }

        // (a) The user's files.
        const QMap<QString, QByteArray> filesAfter = UserFiles(dir.path());
        if (!off(QStringLiteral("files"), act)) {
            if (off(QStringLiteral("files"), QStringLiteral("pending")) && !allowed.isEmpty())
                for (const QString& key : std::as_const(pending))
                    allowed.insert(key.mid(2));
            const QString changed = CheckFiles(filesBefore, filesAfter, allowed, onlyAdded);
            if (!changed.isEmpty())
                return fail(step, QStringLiteral("files"), changed);
        }

        // (c) The run holds what the files hold: its user's library (with
        // the entries another copy stored since it started) is what a run
        // that starts next reads; with no project open, the run holds no
        // entry besides (nothing put in place, nothing of a closed or
        // refused project). Each damaged row stays as written.
        const TFresh filed = Fresh(filesAfter, QString());
        if (!filed.fault.isEmpty())
            return fail(step, QStringLiteral("library"), filed.fault);
        if (!off(QStringLiteral("library"), act)) {
            QMap<QString, QString> held = UserLibrary(Module());
            held.insert(others);
            QMap<QString, QString> files = filed.library;
            // (Or that a user's file that cannot be read did not take: they
            // serve the open project and leave with it.)
            const bool unreadable = std::any_of(damagedRows.begin(), damagedRows.end(),
                                                [](const QByteArray& row) { return row.startsWith("champs illisibles"); });
            if ((failAt || unreadable) && reading)
                for (auto e = held.begin(); e != held.end(); ++e)
                    if (files.value(e.key()) != e.value())
                        (failAt ? pending : notTaken).insert(e.key());
            if (!Module().ProjectBuilding())
                notTaken.clear();
            for (const QString& key : std::as_const(notTaken)) {
                held.remove(key);
                files.remove(key);
            }
            for (const QString& key : std::as_const(pending)) {
                held.remove(key);
                files.remove(key);
            }
            if (held != files) {
                QStringList differ;
                QSet<QString> keys(held.keyBegin(), held.keyEnd());
                keys.unite(QSet<QString>(files.keyBegin(), files.keyEnd()));
                for (const QString& key : std::as_const(keys))
                    if (held.value(key) != files.value(key))
                        differ << key + QStringLiteral(": the run holds ") + OneLine(held.value(key, QStringLiteral("(none)")))
                                  + QStringLiteral(", the user's files ") + OneLine(files.value(key, QStringLiteral("(none)")));
                return fail(step, QStringLiteral("library"), differ.join(QStringLiteral("; ")));
            }
            if (!Module().ProjectBuilding()) {
                const QMap<QString, QString> whole = WholeLibrary(Module());
                QSet<QString> keys(whole.keyBegin(), whole.keyEnd());
                for (auto o = others.begin(); o != others.end(); ++o)
                    keys.insert(o.key());
                const QSet<QString> extra = keys - filed.all - pending;
                if (!extra.isEmpty())
                    return fail(step, QStringLiteral("library"),
                                QStringLiteral("with no project open the run holds entries no file gives: ")
                                    + QStringList(extra.begin(), extra.end()).join(QStringLiteral(", ")));
            }
            for (auto row = damagedRows.begin(); row != damagedRows.end(); ++row)
                if (!filesAfter.value(row.key()).contains(row.value()))
                    return fail(step, QStringLiteral("library"),
                                row.key() + QStringLiteral(" no longer holds its damaged row as written: ")
                                    + OneLine(QString::fromLatin1(row.value())));
        }

        // (e) An entry new to the user's files by an opening or a merge is
        // named as it enters, and each such line names one that entered.
        if (reading && !off(QStringLiteral("entered"), act)) {
            const TFresh was = Fresh(filesBefore, QString());
            const QString enters = QStringLiteral(u"nouveau pour la bibliothèque de l'utilisateur");
            QStringList entering = toldNow;
            entering.removeIf([&enters](const QString& line) { return !line.contains(enters); });
            for (auto e = filed.library.begin(); e != filed.library.end(); ++e) {
                // (An entry a failed write left in the run is written by a
                // later act, unnamed: the path of "files/pending".)
                if (was.library.contains(e.key()) || (pending.contains(e.key()) && off(QStringLiteral("files"), QStringLiteral("pending"))))
                    continue;
                const QString name = e.value().section(u';', 0, 0).section(u'|', 0, 0);
                const QString named = QStringLiteral(u"«\u00a0%1\u00a0»").arg(name.isEmpty() ? e.key().mid(2) : name);
                qsizetype at = 0;
                while (at < entering.size() && !entering.at(at).contains(named))
                    ++at;
                if (at == entering.size())
                    at = -1;
                if (at < 0)
                    return fail(step, QStringLiteral("entered"),
                                e.key() + QStringLiteral(" (") + name + QStringLiteral(") entered the user's files, no line names it: ")
                                    + OneLine(toldNow.join(QStringLiteral(" / "))));
                entering.removeAt(at);
            }
            if (!entering.isEmpty())
                return fail(step, QStringLiteral("entered"),
                            QStringLiteral("told as entering, not in the user's files: ") + OneLine(entering.join(QStringLiteral(" / "))));
        }

        // (f) No figure put in place of one a block gave, nor one no entry
        // can have, is in the user's files.
        if (!off(QStringLiteral("inplace"), act)) {
            const auto figures = FiguresPutInPlace();
            for (auto f = figures.begin(); f != figures.end(); ++f) {
                const QString id = f.key().first.toUpper();
                const bool glazing = f.key().second == QLatin1String("Kie");
                const QString entry = filed.library.value(glazing ? QStringLiteral("G ") + GlazingKey(id) : QStringLiteral("M ") + id);
                if (entry.isEmpty())
                    continue;
                const bool put = f.key().second == QLatin1String("Layers")
                                     ? entry.contains(QStringLiteral("*-"))
                                     : entry.section(f.key().second + u'=', 1).section(u';', 0, 0).toDouble() == 0;
                if (put)
                    return fail(step, QStringLiteral("inplace"),
                                QStringLiteral("the user's files hold %1 with %2 in place of \"%3\": %4")
                                    .arg(id, f.key().second, f.value(), OneLine(entry)));
            }
        }

        // (b) The open project against a fresh run over the same user's files.
        if (!readFile.isEmpty() && !failAt && !off(QStringLiteral("fresh"), act)) {
            const TFresh fresh = Fresh(filesBefore, readFile);
            if (!fresh.fault.isEmpty())
                return fail(step, QStringLiteral("fresh"), fresh.fault);
            if (toldNow != fresh.told)
                return fail(step, QStringLiteral("fresh"),
                            QStringLiteral("opening %1 tells\n    %2\n  a fresh run tells\n    %3")
                                .arg(detail, OneLine(toldNow.join(QStringLiteral("\n    "))),
                                     OneLine(fresh.told.join(QStringLiteral("\n    ")))));
        }
        // (Entries a failed write left in the run serve its projects as a
        // fresh run cannot: the path of "files/pending".)
        if (Module().ProjectBuilding() && !openFile.isEmpty() && !off(QStringLiteral("fresh"), act)
            && (pending.isEmpty() || !off(QStringLiteral("files"), QStringLiteral("pending")))) {
            const TFresh fresh = Fresh(filesAfter, openFile);
            if (!fresh.fault.isEmpty())
                return fail(step, QStringLiteral("fresh"), fresh.fault);
            const QList<double> demands = ZoneDemands(Module()).mid(0, zonesOfFile);
            if (fresh.refused.isEmpty() && !SameDemands(demands, fresh.demands.mid(0, zonesOfFile)))
                return fail(step, QStringLiteral("fresh"),
                            QStringLiteral("the open project (%1) gives %2, a fresh run opening it %3")
                                .arg(QFileInfo(openFile).fileName(), DemandsText(demands), DemandsText(fresh.demands)));
        }
    }
    Module().CloseProject(false);
    return QString();
}

} // namespace

// The child roles of the sequence (run only as a child, by RunChild).
TEST(LibraryActsChild, DISABLED_Run)
{
    const QString role = qEnvironmentVariable("HELVORA_LIBRARYACTS_CHILD");
    const QString folder = qEnvironmentVariable("HELVORA_LIBRARYACTS_DIR");
    const QString project = qEnvironmentVariable("HELVORA_LIBRARYACTS_PROJECT");
    const QString out = qEnvironmentVariable("HELVORA_LIBRARYACTS_OUT");
    ASSERT_FALSE(folder.isEmpty());
    RegisterElementClasses();
    SetProgramDir(folder);
    SetUserDataDir(folder);
    SetSettingsFile(QDir(folder).filePath(QStringLiteral("settings-%1.ini").arg(role)));
    TFakePort port;
    QStringList lines;
    {
        TdmHelvora dm;
        dm.SetPort(&port);
        dm.SetHeaderProgramName(QStringLiteral("helvora"));
        for (const QString& line : dm.LoadLibraries())
            lines << QStringLiteral("START\t") + OneLine(line);
        if (role == QLatin1String("second")) {
            QRandomGenerator ids(quint32(qEnvironmentVariableIntValue("HELVORA_LIBRARYACTS_IDS")));
            // Another copy of the program stores a material, a glazing and a
            // composite of that material, three times over.
            for (int round = 0; round < 3; ++round) {
            auto material = std::make_unique<TMaterial>(&dm.Materials());
            material->uqID = SeededId(ids);
            material->SrcType = srcUser;
            material->names = QStringList(4, QStringLiteral("Laine de l'autre poste"));
            material->Density = 20;
            material->idGroup = 6;
            material->Conductivity = 0.04;
            material->Spec_Heat = 1000;
            lines << QStringLiteral("ID\t") + material->uqID;
            TMaterial* stored = dm.Materials().Add(std::move(material));
            // (A user's file that cannot be read takes nothing.)
            const bool materialStored = dm.Materials().SaveUserFiles();
            TGlazing glazing(&dm.Glazings());
            glazing.uqID = SeededId(ids);
            glazing.SrcType = gsUser;
            glazing.Names = QStringList(4, QStringLiteral("Vitrage de l'autre poste"));
            glazing.U = 0.7;
            glazing.Gg = 0.5;
            glazing.Gp = 0.5;
            glazing.TLum = 0.7;
            glazing.Type = gtWindow;
            lines << QStringLiteral("ID\t") + glazing.uqID;
            if (dm.Glazings().SaveUserGlazing(glazing))
                lines << QStringLiteral("ENTRY\tG ") + GlazingKey(glazing.uqID) + u'\t' + OneLine(GlazingText(glazing));
            if (!materialStored) {
                dm.Materials().Delete(dm.Materials().IndexOf(stored));
                continue;
            }
            lines << QStringLiteral("ENTRY\tM ") + stored->uqID.toUpper() + u'\t' + OneLine(MaterialText(*stored));
            TMemTable layers;
            layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
            layers.setRowObject(layers.appendRow({Variant(17.5)}), dm.Materials().FindMaterial(QLatin1String(kBrick)));
            layers.setRowObject(layers.appendRow({Variant(12.0)}), dm.Materials().FindMaterial(stored->uqID));
            TMaterial* composite = nullptr;
            dm.Materials().StoreUserComposite(QStringLiteral("Mur de l'autre poste %1").arg(round), QString(), false, composite,
                                              layers, nullptr);
            if (composite) {
                lines << QStringLiteral("ID\t") + composite->uqID;
                lines << QStringLiteral("ENTRY\tM ") + composite->uqID.toUpper() + u'\t' + OneLine(MaterialText(*composite));
            }
            }
        } else {
            const QMap<QString, QString> library = UserLibrary(dm);
            for (auto e = library.begin(); e != library.end(); ++e)
                lines << QStringLiteral("ENTRY\t") + e.key() + u'\t' + OneLine(e.value());
            const QMap<QString, QString> whole = WholeLibrary(dm);
            for (auto e = whole.begin(); e != whole.end(); ++e)
                lines << QStringLiteral("ALL\t") + e.key();
            if (!project.isEmpty()) {
                const QString merged = qEnvironmentVariable("HELVORA_LIBRARYACTS_MERGED");
                try {
                    dm.OpenProject(project, 0);
                    qsizetype told = 0;
                    if (!merged.isEmpty()) {
                        lines << QStringLiteral("FIRST\t")
                                     + QString::number(dm.ProjectBuilding()->HeatedZones().size());
                        told = dm.Warnings().size();
                        dm.ImportZones(merged);
                    }
                    // The fresh run's folder lies in the sequence's, which
                    // holds the projects.
                    for (const QString& line : Folderless(Folderless(dm.Warnings().mid(told), folder), QFileInfo(folder).path()))
                        lines << QStringLiteral("TOLD\t") + OneLine(line);
                    for (double d : ZoneDemands(dm))
                        lines << QStringLiteral("ZONE\t") + QString::number(d, 'g', 17);
                } catch (...) {
                    lines << QStringLiteral("REFUSED\t") + OneLine(dm.ExceptionMessage(std::current_exception()));
                }
                dm.CloseProject(false);
            }
        }
    }
    SetSettingsFile(QString());
    WriteChildLines(out, lines);
}

// Several seeds over a bounded number of steps; each failure with its seed,
// step, acts and check.
TEST_F(LibraryActsTest, EveryPathKeepsTheUsersFilesAndTheProjectsFigures)
{
    std::vector<quint32> seeds{20261216, 20261217, 20261218, 20261219, 20261220, 20261221};
    int steps = 80;
    if (const char* s = std::getenv("HELVORA_LIBRARYACTS_SEED"))
        seeds = {static_cast<quint32>(std::strtoul(s, nullptr, 10))};
    if (const char* n = std::getenv("HELVORA_LIBRARYACTS_STEPS"))
        steps = std::atoi(n);
    for (const quint32 seed : seeds) {
        m_counts.clear();
        const QString failure = RunSequence(seed, steps);
        if (qEnvironmentVariableIsSet("HELVORA_LIBRARYACTS_COUNTS")) {
            QStringList counts;
            for (auto c = m_counts.begin(); c != m_counts.end(); ++c)
                counts << c.key() + u'=' + QString::number(c.value());
            std::printf("seed %u: %s\n", seed, qPrintable(counts.join(u' ')));
        }
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
}
