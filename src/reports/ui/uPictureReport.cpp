/*
 * Builds the one-page picture report and shows it in the preview. PictureReport writes the page as
 * rich text whose image, named "picture", is supplied separately. PicturePrintImage resamples that
 * image so that it prints sharper. PrintPicture ties them together with the current date and time
 * and runs the preview modally.
 */
#include "uPictureReport.h"

#include "uReportPages.h"
#include "ufmPreviewReport.h"
#include "reports/ui/uGuiResultWindow.h"
#include "uElement.h"
#include "uHelpers.h"
#include "uReportServices.h"

#include <QDateTime>
#include <QGuiApplication>

#include <cmath>

namespace {

// Room for the picture on the page, in screen pixels, below the title and
// above the lines.
constexpr int MaxPictureHeight96 = 680;

}  // namespace

QImage PicturePrintImage(const QImage& picture, int viewWidth)
{
    // A null picture, a zero or negative view width, or a picture no wider than the view is
    // returned unchanged.
    if (picture.isNull() || viewWidth <= 0 || picture.width() <= viewWidth)
        return picture;
    // Example: view 600, picture 1200 x 800. The height is 600 * 800 / 1200 = 400, so the image
    // becomes 1020 x 680; the 64-bit product keeps the multiplication from overflowing.
    const int width = static_cast<int>(std::lround(1.7 * viewWidth));
    const int height = static_cast<int>(std::lround(
        1.7 * (static_cast<qint64>(viewWidth) * picture.height() / picture.width())));
    // std::max keeps at least one pixel of height for a very flat picture.
    return picture.scaled(width, std::max(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TCompositeReport PictureReport(const IReportServices& dm, const QString& title, const QImage& picture,
                               const QString& date, const QString& time)
{
    TCompositeReport c;
    c.Name = title;
    c.HeaderLeft = title;
    c.HeaderRight = dm.SoftwareLine();
    c.FooterSoftware = dm.OwnerLine();
    c.FooterFile = TdmReport3SIA380::FooterFileLine(dm);
    const QString printed = ResultText("RPT_PrintedOn", u"imprimé le");
    c.PrintedOn = printed + QLatin1Char(' ') + date;
    c.PageWord = ResultText("RPT_Page", u"page");
    c.OfWord = ResultText("RPT_PageOf", u"de");

    // Shown at the view's width when it was wider, else at its own size;
    // never taller than the page allows.
    const int view = TReportPages::BodyWidthPixels96();
    // Example: a picture of 1200 x 1500 and a view of 643 give width 643 and height 803.75, which
    // is above 680. The width then becomes 643 * 680 / 803.75 = 544 and the height 680.
    double width = picture.isNull() ? 0 : std::min(picture.width(), view);
    // std::max(1, ...) keeps a zero picture width from dividing by zero.
    double height = picture.isNull() ? 0 : width * picture.height() / std::max(1, picture.width());
    if (height > MaxPictureHeight96) {
        width *= MaxPictureHeight96 / height;
        height = MaxPictureHeight96;
    }
    // Title and lines are HTML-escaped; the time string is inserted as it is.
    QString html = QStringLiteral("<p align=\"center\" style=\"font-size:13pt; margin-bottom:8px\"><b>%1</b></p>")
                       .arg(title.toHtmlEscaped());
    // Without a picture no img tag is written, so the page holds the title and the lines only.
    if (!picture.isNull())
        html += QStringLiteral("<p align=\"center\"><img src=\"picture\" width=\"%1\" height=\"%2\"/></p>")
                    .arg(QString::number(qRound(width)), QString::number(qRound(height)));
    html += QStringLiteral("<p style=\"margin-top:10px\">%1<br/>%2<br/>%3<br/>%4</p>")
                .arg(dm.SoftwareLine().toHtmlEscaped(), dm.OwnerLine().toHtmlEscaped(),
                     TdmReport3SIA380::FooterFileLine(dm).toHtmlEscaped(),
                     TElement::TranslateText(QStringLiteral("CertificationText"), dm.CertificationText())
                         .toHtmlEscaped());
    // The date as the page foot gives it, then the hour.
    html += QStringLiteral("<p>%1 %2</p>").arg(c.PrintedOn.toHtmlEscaped(), time);
    c.Html = html;
    return c;
}

void PrintPicture(const IReportServices& dm, QWidget* parent, const QImage& picture, const QString& title)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TfmPreviewReport window(parent);
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const TCompositeReport report = PictureReport(dm, title, picture, now.toString(QStringLiteral("dd.MM.yyyy")),
                                                      now.toString(QStringLiteral("HH:mm")));
        // The image is registered under the name the img tag uses; the preview gets the resampled
        // image, while the HTML keeps the display size.
        window.SetReport(report, {{QStringLiteral("picture"),
                                   PicturePrintImage(picture, TReportPages::BodyWidthPixels96())}});
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    // The cursor is restored before exec, since the modal preview then waits for the user.
    QGuiApplication::restoreOverrideCursor();
    window.exec();
}
