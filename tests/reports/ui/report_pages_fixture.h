#pragma once
// What the tests of the composed pages share: the report runs of the sample
// house with the real dictionary and layouts beside the program, and the text
// of a written PDF as pdftotext lays it out.
#include "../composition_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// The text of a PDF, laid out as on the page (pdftotext -layout); empty when
// it cannot be read.
inline QString PdfLayoutText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportPagesTest : public ReportCompositionTest {
protected:
    void LayFiles() override
    {
        ReportCompositionTest::LayFiles();
        QFile::remove(File(QStringLiteral("dico.kbm")));
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")),
                                File(QStringLiteral("dico.kbm"))));
        const QDir from(testsupport::SourcePath(QStringLiteral("data/reports")));
        QDir().mkpath(File(QStringLiteral("reports")));
        for (const QString& name : from.entryList({QStringLiteral("*.xml")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name), File(QStringLiteral("reports/") + name)));
    }
};
