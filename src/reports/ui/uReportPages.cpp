#include "uReportPages.h"

#include "uHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double PaperWidthMm = 210;
constexpr double PaperHeightMm = 297;
constexpr double LeftMm = 25;     // binding side
constexpr double RightMm = 15;
constexpr double TopMm = 12;
constexpr double BottomMm = 12;
constexpr double HeaderMm = 12;   // header band above the text
constexpr double FooterMm = 14;   // footer band below the text

double Px(double mm) { return mm / MmPerInch * TReportPages::LayoutDpi; }

// The device on which the text is laid out: its resolution fixes the
// layout, whatever device the pages are painted on later.
QPaintDevice* LayoutDevice()
{
    static QImage device = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        const int dpm = qRound(TReportPages::LayoutDpi / MmPerInch * 1000);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &device;
}

// The text font; pageFont: sized in layout units for the page header and
// footer, which are painted on devices of any resolution.
QFont ReportFont(double points, bool bold = false, bool pageFont = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    if (pageFont)
        font.setPixelSize(qRound(points * TReportPages::LayoutDpi / 72));
    else
        font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: the words of the PDF stay searchable and copyable as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace

TReportPages::TReportPages(const TCompositeReport& report, const std::map<QString, QImage>& images)
    : m_report(report), m_doc(std::make_unique<QTextDocument>())
{
    for (const auto& [name, image] : images)
        m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    m_doc->documentLayout()->setPaintDevice(LayoutDevice());
    m_doc->setDefaultFont(ReportFont(9));
    m_doc->setDocumentMargin(0);
    m_doc->setUndoRedoEnabled(false);
    m_doc->setHtml(m_report.Html);
    const QRectF body = BodyRect();
    m_doc->setPageSize(body.size());
}

TReportPages::~TReportPages() = default;

QRectF TReportPages::BodyRect() const
{
    return QRectF(Px(LeftMm), Px(TopMm + HeaderMm), Px(PaperWidthMm - LeftMm - RightMm),
                  Px(PaperHeightMm - TopMm - HeaderMm - FooterMm - BottomMm));
}

int TReportPages::BodyWidthPixels96()
{
    return qRound((PaperWidthMm - LeftMm - RightMm) / MmPerInch * 96);
}

int TReportPages::PageCount() const { return std::max(1, m_doc->pageCount()); }

void TReportPages::PaintPage(QPainter& painter, int page) const
{
    const QRectF body = BodyRect();
    const double left = body.left();
    const double width = body.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, Px(PaperWidthMm), Px(PaperHeightMm)), Qt::white);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), Px(0.2)));

    // Header: the program's icon, the project and the calculation type.
    const double headerTop = Px(TopMm);
    const double headerBottom = body.top() - Px(3);
    const QIcon icon = QGuiApplication::windowIcon();
    double textLeft = left;
    if (!icon.isNull()) {
        const double side = Px(7);
        const QImage logo = icon.pixmap(128, 128).toImage();
        painter.drawImage(QRectF(left, headerBottom - side - Px(1), side, side), logo);
        textLeft += side + Px(2);
    }
    painter.setFont(ReportFont(9, true, true));
    QFontMetricsF fm(painter.font(), painter.device());
    const QRectF headerText(textLeft, headerTop, left + width - textLeft, headerBottom - headerTop - Px(1));
    painter.drawText(headerText, Qt::AlignLeft | Qt::AlignBottom,
                     fm.elidedText(m_report.HeaderLeft, Qt::ElideRight, headerText.width() * 0.5));
    painter.setFont(ReportFont(9, false, true));
    fm = QFontMetricsF(painter.font(), painter.device());
    painter.drawText(headerText, Qt::AlignRight | Qt::AlignBottom,
                     fm.elidedText(m_report.HeaderRight, Qt::ElideLeft, headerText.width() * 0.48));
    painter.drawLine(QPointF(left, headerBottom), QPointF(left + width, headerBottom));

    // The text of the page.
    painter.save();
    painter.translate(body.left(), body.top() - page * body.height());
    const QRectF clip(0, page * body.height(), body.width(), body.height());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_doc->documentLayout()->draw(&painter, context);
    painter.restore();

    // Footer: program and version, project file, print date and page.
    const double footerTop = body.bottom() + Px(3);
    painter.drawLine(QPointF(left, footerTop), QPointF(left + width, footerTop));
    painter.setFont(ReportFont(7, false, true));
    fm = QFontMetricsF(painter.font(), painter.device());
    const double line = fm.height();
    const QString pageText = m_report.PageWord + QLatin1Char(' ') + QString::number(page + 1) + QLatin1Char(' ')
                             + m_report.OfWord + QLatin1Char(' ') + QString::number(PageCount());
    const QRectF row1(left, footerTop + Px(1), width, line);
    const QRectF row2(left, footerTop + Px(1) + line, width, line);
    const double pageWidth = fm.horizontalAdvance(pageText) + Px(2);
    painter.drawText(row1, Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(m_report.FooterSoftware, Qt::ElideRight, width - pageWidth));
    painter.drawText(row1, Qt::AlignRight | Qt::AlignVCenter, pageText);
    const double dateWidth = fm.horizontalAdvance(m_report.PrintedOn) + Px(2);
    painter.drawText(row2, Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(m_report.FooterFile, Qt::ElideMiddle, width - dateWidth));
    painter.drawText(row2, Qt::AlignRight | Qt::AlignVCenter, m_report.PrintedOn);
    painter.restore();
}

void TReportPages::PaintAll(QPagedPaintDevice& device, double deviceDpi) const
{
    QPainter painter(&device);
    const double scale = deviceDpi / LayoutDpi;
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
    }
}

void TReportPages::Print(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(m_report.Name);
    PaintAll(printer, printer.resolution());
}

bool TReportPages::ExportPdf(const QString& fileName, QString* error) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(LayoutDpi));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(m_report.Name);
        writer.setCreator(ProgramName());
        PaintAll(writer, LayoutDpi);
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
