// The SBEM input file writer and the installation of the building's and the
// heated zone's SBEM objects.
#include "uSBEMData.h"

#include "uCoreServices.h"
#include "uCodepage.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uFileErrors.h"
#include "uHelpers.h"
#include "uProgramDir.h"
#include "uSBEMActivities.h"
#include "uSBEMDataReader.h"
#include "uSBEMLists.h"
#include "uSBEMZone.h"
#include "systems/uElemSysHVAC.h"
#include "zones/uElemZoneHeated.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

// These six come first in SBEMBlockTypeNames, so the reader skips SBEMFileExtensionCount entries
// to reach the object type words alone.
const char* const SBEMFileExtensions[SBEMFileExtensionCount] = {"inp", "bdl", "err",
                                                                "sim", "htm", "csv"};

const QStringList& SBEMBlockTypeNames()
{
    // Built once, on first use, from both tables in this order. Changing either table shifts the
    // positions that ReadBlockHeader and the object type index rely on.
    static const QStringList names = [] {
        QStringList list;
        for (const char* e : SBEMFileExtensions)
            list.append(QString::fromLatin1(e));
        for (const char* w : SBEMObjectTypeWords)
            list.append(QString::fromLatin1(w));
        return list;
    }();
    return names;
}

namespace {

// Kept in a function-local static so it exists before any caller, whatever order the static
// initialisers of other units run in. An empty std::function means no runner is installed.
TSBEMDataWriter::TRunFunction& RunFunction()
{
    static TSBEMDataWriter::TRunFunction f;
    return f;
}

// SBEM lines are joined and ended with CR LF; the reader's WrittenValues splits element text on
// the same pair.
const QString kLineEnd = QStringLiteral("\r\n");

// A comment line: "$" alone, or "$ " and the trimmed text.
QString CommentLine(const QString& text)
{
    const QString t = TrimBlanks(text);
    return t.isEmpty() ? QStringLiteral("$") : QStringLiteral("$ ") + t;
}

QString Rounded(double value, int decimals)
{
    return SBEMFloatText(RoundDecimals(value, decimals));
}

} // namespace

// ---- The file -----------------------------------------------------------------------------

QString TSBEMDataWriter::DefaultPath()
{
    const TCoreServices* core = Core();
    const QString project = core ? core->ProjectFileName() : QString();
    // Without a project file name the file takes a fresh GUID text as its base name, so each such
    // save goes to a new file.
    const QString base = project.isEmpty() ? NewGuidText() : QFileInfo(project).completeBaseName();
    return QDir(ProjectWorkFolder(project, QStringLiteral("SBEM"))).filePath(base + QStringLiteral(".inp"));
}

// Writes, in order: the header comment block, the project GENERAL object, the COMPLIANCE object,
// every collected construction and glass, and finally the element text gathered from the tree.
QString TSBEMDataWriter::FileText(const QDateTime& created) const
{
    QStringList lines;
    // Header.
    lines << CommentLine(QString())
          << CommentLine(QStringLiteral("Version ") + ProgramNameVersion())
          << CommentLine(QStringLiteral("Input file for SBEM created on ")
                         + created.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
          << CommentLine(QString());

    // Project keys.
    lines << ObjectHeaderLine(QStringLiteral("SBEM-PROJECT"), QStringLiteral("GENERAL"));
    // Each project key is held as one KEY=value string and split at its first '=', so the value
    // part may itself contain '='.
    for (const QString& entry : m_projectKeys) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        lines << PropertyLine(entry.left(eq), entry.mid(eq + 1));
    }
    lines << ObjectEndLine();

    // Compliance.
    lines << ObjectHeaderLine(QStringLiteral("SBEM"), QStringLiteral("COMPLIANCE"));
    lines << PropertyLine(QStringLiteral("TYPE"), SBEMListText(SBEMRegulationTypes(), RegulationIndex));
    lines << PropertyLine(QStringLiteral("BR-STAGE"), SBEMListText(SBEMBRStages(), BRStageIndex));
    lines << ObjectEndLine();

    for (const TSBEMConstruction& c : m_constructions) {
        lines << ObjectHeaderLine(c.Name, QStringLiteral("CONSTRUCTION"));
        lines << PropertyLine(QStringLiteral("TYPE"), QStringLiteral("U_VALUE"));
        lines << PropertyLine(QStringLiteral("U-VALUE"), Rounded(c.U, 2));
        // CM is written as a two-item brace list, the form ReadConstructionBlock parses back
        // through ReadFloatList.
        lines << PropertyLine(QStringLiteral("CM"), QStringLiteral("{ ") + Rounded(c.CM1, 2)
                                                        + QStringLiteral(", ") + Rounded(c.CM2, 2)
                                                        + QStringLiteral(" }"));
        lines << PropertyLine(QStringLiteral("METAL-CLADDING"), SBEMYesNo(c.MetalCladding));
        lines << ObjectEndLine();
    }
    for (const TSBEMGlass& g : m_glasses) {
        lines << ObjectHeaderLine(g.Name, QStringLiteral("GLASS"));
        lines << PropertyLine(QStringLiteral("U-VALUE"), Rounded(g.U, 3));
        lines << PropertyLine(QStringLiteral("TOT-SOL-TRANS"), Rounded(g.TotalSolarTransmittance, 3));
        lines << PropertyLine(QStringLiteral("LIG-SOL-TRANS"), Rounded(g.LightTransmittance, 3));
        lines << ObjectEndLine();
    }
    // The element objects, then one line end.
    return lines.join(kLineEnd) + kLineEnd + m_elementText + kLineEnd;
}

bool TSBEMDataWriter::SaveToFile(const QString& path)
{
    const QString target = path.isEmpty() ? DefaultPath() : path;
    // The target path is recorded before any writing, so OutputPath names it even when a later
    // step throws.
    m_outputPath = target;
    const QString folder = QFileInfo(target).absolutePath();
    // errno is cleared so that a failure message reports this call's error and not one left over
    // from earlier.
    errno = 0;
    if (!QDir().mkpath(folder))
        throw EFileError(FolderFailureMessage(folder, errno));
    QString error;
    errno = 0;
    // The text is encoded as Windows-1252 and handed to WriteFileAtomic in one step. Its own error
    // text is preferred, with the errno-based message as the fallback.
    if (!WriteFileAtomic(target, EncodeCp1252(FileText(QDateTime::currentDateTime())), &error))
        throw EFileError(error.isEmpty() ? FileFailureMessage(TFileAccess::Write, target, errno) : error);
    return true;
}

bool TSBEMDataWriter::Run(int mode, const QString& path)
{
    const TRunFunction& run = RunFunction();
    // When no runner is installed the engine cannot be started, so the call returns false without
    // trying.
    if (!run)
        return false;
    return run(path.isEmpty() ? m_outputPath : path, mode, true);
}

void TSBEMDataWriter::SetRunFunction(TRunFunction function)
{
    RunFunction() = std::move(function);
}

// ---- Installation ---------------------------------------------------------------------------

void InstallSBEMData()
{
    // Each service block is fetched, only its SBEM fields are replaced, and it is stored back, so
    // fields set by other units survive. Running this again stores the same pointers.
    TBuildingSBEMServices building = TElemBuilding::SBEMServices();
    building.BuildingTypeName = &SBEMBuildingTypeName;
    building.BuildingTypeCode = &SBEMBuildingTypeCode;
    building.WeatherSites = &SBEMWeatherSites;
    building.WriteZonesWithoutHVAC = &TElemSysHVAC::WriteSBEMZonesWithoutHVAC;
    TElemBuilding::SetSBEMServices(building);

    TZoneHeatedServices zone = TElemZoneHeated::Services();
    zone.SBEMActivityNumber = &ZoneSBEMActivityNumber;
    zone.SBEMActivityName = &ZoneSBEMActivityName;
    // True when the zone's building type has no activity in the matrix, for example a DWELLING
    // zone or an unknown code.
    zone.SBEMActivitiesMissing = [](const TElemZoneHeated& z) {
        return !SBEMBuildingTypeHasActivities(z.GetSBEMBatType());
    };
    // Only a linked element that is an HVAC system moving air counts; no link, or any other kind
    // of element, gives false.
    zone.ServedByAirSystem = [](const TElemZoneHeated& z) {
        const auto* hvac = dynamic_cast<const TElemSysHVAC*>(z.FindLinkedHVAC());
        return hvac && hvac->IsAirSystem();
    };
    zone.WriteSBEMObject = &WriteZoneSBEMObject;
    zone.ReadSBEMProperty = &ReadZoneSBEMProperty;
    TElemZoneHeated::SetServices(zone);

}

namespace {
// Installed whenever this unit is part of the program.
const bool g_installed = (InstallSBEMData(), true);
} // namespace
