#pragma once
// What the tests of the composed pages share: the report runs of the sample
// house with the real dictionary and layouts beside the program, and the text
// of a written PDF as pdftotext lays it out.
#include "../composition_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>

#include "reports/ui/uReportPages.h"

#include <algorithm>
#include <vector>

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

// A word of a PDF and its box, in PDF points.
struct TPdfWord {
    QRectF Box;
    QString Text;
};

// The words of a PDF with their boxes, a list per page (pdftotext -bbox);
// false when the PDF cannot be read.
inline bool PdfWordBoxes(const QString& pdf, QList<std::vector<TPdfWord>>& pages)
{
    pages.clear();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return false;
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
    for (auto m = item.globalMatch(boxes); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(std::vector<TPdfWord>());
            continue;
        }
        if (pages.isEmpty())
            continue;
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        pages.back().push_back({QRectF(topLeft, bottomRight), match.captured(5)});
    }
    return true;
}

// The words of a PDF painted over another word (a line hidden under
// another text is found by a search or a copy all the same), or outside the
// text of its page but for the header's and the footer's own words (above
// the header's rule and below the footer's, 3 mm off the text): "page N:
// word". body: the rectangle of the text in the pages' units.
inline QStringList WordsPaintedTwiceOrOutsideTheText(const QString& pdf, const QRectF& body, const TCompositeReport& report)
{
    QList<std::vector<TPdfWord>> pages;
    if (!PdfWordBoxes(pdf, pages))
        return {QStringLiteral("pdftotext failed")};
    const double pt = 72.0 / TReportPages::LayoutDpi;   // PDF points per unit
    const double mm = 72.0 / 25.4;
    const QRectF text(body.left() * pt - 1, body.top() * pt - 1, body.width() * pt + 2, body.height() * pt + 2);
    const double headerRule = body.top() * pt - 3 * mm, footerRule = body.bottom() * pt + 3 * mm;
    // A no-break space (the French colon's) parts two words of the PDF's text
    // as a blank does.
    static const QRegularExpression blanks(QStringLiteral(u"[ \u00a0]+"));
    const QStringList headerWords = (report.HeaderLeft + u' ' + report.HeaderRight).split(blanks, Qt::SkipEmptyParts);
    const QStringList footerWords = (report.FooterSoftware + u' ' + report.FooterFile + u' ' + report.PrintedOn + u' '
                                     + report.PageWord + u' ' + report.OfWord)
                                        .split(blanks, Qt::SkipEmptyParts);
    QStringList found;
    for (int page = 1; page <= pages.size(); ++page) {
        const std::vector<TPdfWord>& words = pages[page - 1];
        QStringList header = headerWords;
        for (size_t i = 0; i < words.size(); ++i) {
            const auto& [box, word] = words[i];
            const QString plain = QString(word).replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                                      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            const bool elided = plain.contains(QChar(0x2026));
            if (box.bottom() <= headerRule) {
                if (!header.removeOne(plain) && !elided)
                    found << QStringLiteral("page %1: %2 under the header").arg(page).arg(word);
            } else if (box.top() >= footerRule) {
                bool number = false;
                plain.toInt(&number);
                if (!footerWords.contains(plain) && !number && !elided)
                    found << QStringLiteral("page %1: %2 under the footer").arg(page).arg(word);
            } else if (!text.contains(box)) {
                found << QStringLiteral("page %1: %2 outside the text").arg(page).arg(word);
            }
            for (size_t j = i + 1; j < words.size(); ++j) {
                // Over another word: more than a third of the smaller box
                // covered (neighbours touch, they do not cover each other).
                const QRectF both = box & words[j].Box;
                const double smaller = std::min(box.width() * box.height(),
                                                words[j].Box.width() * words[j].Box.height());
                if (!both.isEmpty() && both.width() * both.height() > smaller / 3)
                    found << QStringLiteral("page %1: %2 over %3").arg(page).arg(word, words[j].Text);
            }
        }
    }
    return found;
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
