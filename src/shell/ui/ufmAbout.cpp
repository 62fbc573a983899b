/*
 * Shows the program's about box as a frameless white dialog. It works either as a splash, modeless
 * and closed by a click or a timer, or from the menu, modal with its own close button. The
 * constructor builds the logo, the product name, the version line and the credits label. It keeps
 * their untranslated texts in m_versionText and m_creditHeads and has the TdmHelvora translator
 * translate the form, after which AfterTranslate reloads those texts. ShowTexts runs on every
 * show: it composes the version line and keeps only the credit heads that have a value from
 * Credits.
 */
#include "ufmAbout.h"

#include "shell/udmHelvora.h"
#include "model/ui/uGuiTranslater.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setStyleSheet(QStringLiteral("TfmAbout { background: white; }"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(TdmHelvora::ProductNameVersion(), this);
    product->setObjectName(QStringLiteral("laProduct"));
    QFont f = product->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    product->setFont(f);
    // The program's logo beside its name.
    auto* imLogo = new QLabel(this);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setPixmap(QIcon(QStringLiteral(":/images/helvora.svg")).pixmap(QSize(64, 64)));
    auto* heading = new QHBoxLayout();
    heading->addWidget(imLogo);
    heading->addWidget(product, 1);
    layout->addLayout(heading);
    // This is only the head of the line; ShowTexts appends the version number to it.
    laPrgVer = new QLabel(QStringLiteral("Version du programme\u00a0:"), this);
    laPrgVer->setObjectName(QStringLiteral("laPrgVer"));
    layout->addWidget(laPrgVer);
    // Two heads on two lines, matched by position with the values of Credits.
    la__DataAbout = new QLabel(QStringLiteral("Chef de projet\u00a0:\r\nAuteurs\u00a0:"), this);
    la__DataAbout->setObjectName(QStringLiteral("la__DataAbout"));
    layout->addWidget(la__DataAbout);
    layout->addStretch(1);
    // Shown when the box is opened from the menu: a window without frame
    // needs a button of its own to close.
    bb__close = new QPushButton(QStringLiteral("Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    bb__close->hide();
    connect(bb__close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(bb__close);
    layout->addLayout(buttons);
    // Labels let clicks through to the window, which closes.
    for (QLabel* l : findChildren<QLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The heads are kept apart because ShowTexts overwrites the labels with the composed lines.
    m_versionText = laPrgVer->text();
    m_creditHeads = la__DataAbout->text();
    tmCloseDelayed = new QTimer(this);
    tmCloseDelayed->setObjectName(QStringLiteral("tmCloseDelayed"));
    tmCloseDelayed->setSingleShot(true);
    connect(tmCloseDelayed, &QTimer::timeout, this, [this] {
        tmCloseDelayed->stop();
        close();
    });
    if (TdmHelvora* dm = TdmHelvora::Instance())
        TGuiTranslater(dm->Translator()).TranslateForm(this);
    else
        ShowTexts();
    resize(420, 260);
}

QStringList TfmAbout::Credits()
{
    // The program names no project lead and no authors.
    return {QString(), QString()};
}

void TfmAbout::AfterTranslate(int /*language*/)
{
    TdmHelvora* dm = TdmHelvora::Instance();
    if (dm) {
        m_versionText = dm->TranslateKey(QStringLiteral("PrgVer"), QStringLiteral("Version du programme\u00a0:"));
        // At this point the label holds the heads the translator has just set, before ShowTexts
        // replaces them with the composed lines.
        m_creditHeads = la__DataAbout->text();
    }
    ShowTexts();
}

void TfmAbout::ShowTexts()
{
    laPrgVer->setText(m_versionText + u' ' + TdmHelvora::VersionText());
    // Each head of the credits with its value; heads without value go.
    const QStringList heads = QString(m_creditHeads).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    const QStringList values = Credits();
    QStringList lines;
    for (int i = 0; i < heads.size(); ++i) {
        // A Credits list shorter than the heads counts as empty values. With both values empty,
        // the label is hidden.
        const QString value = i < values.size() ? values.at(i).trimmed() : QString();
        if (!value.isEmpty())
            lines << heads.at(i).trimmed() + u' ' + value;
    }
    la__DataAbout->setText(lines.join(u'\n'));
    la__DataAbout->setVisible(!lines.isEmpty());
}

void TfmAbout::showEvent(QShowEvent* event)
{
    ShowTexts();
    QDialog::showEvent(event);
}

void TfmAbout::mousePressEvent(QMouseEvent* event)
{
    // Any mouse press closes the box, whether it is the splash or the menu dialog.
    event->accept();
    close();
}

void TfmAbout::ShowAbout(bool splash)
{
    QApplication::processEvents();
    PrepareShow(splash);
    if (splash) {
        setModal(false);
        show();
    } else {
        // exec blocks until the box is closed.
        exec();
    }
}

void TfmAbout::PrepareShow(bool splash)
{
    bb__close->setVisible(!splash);
    bb__close->setDefault(!splash);
}

void TfmAbout::CloseDelayed(int elapsedMs)
{
    // The splash stays at least three seconds from the start of the loading.
    if (elapsedMs > SplashMinimumMs || elapsedMs < 0) {
        close();
        return;
    }
    tmCloseDelayed->start(SplashMinimumMs - elapsedMs);
}
