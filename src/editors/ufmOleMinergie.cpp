/*
 * Opens a Minergie workbook in an interactive Calc process and keeps a small modal window up until
 * that process ends. On the first show, FormShow picks the document by mode and prepares a private
 * Calc profile. It then starts Calc in its own session, so that StopCalc can end Calc together
 * with all its child processes. Calc's end accepts the window. A start failure or a missing
 * document ends it through Fail, with a message that DefaultMinergieLink rethrows.
 * DefaultMinergieLink bundles the write, show, read and working-copy steps the heated-zone editor
 * calls.
 */
#include "ufmOleMinergie.h"

#include "model/uCoreServices.h"
#include "model/uTranslater.h"
#include "reports/uMinergieWorkbook.h"
#include "zones/uElemZoneHeated.h"
#include "model/ui/uGuiTranslater.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <csignal>
#include <unistd.h>

using window_texts::Tr;

namespace {

QString& CalcProgram()
{
    // This one program path is shared by every window. An empty value makes FormShow use the
    // installed Calc.
    static QString program;
    return program;
}

int CurrentLanguage()
{
    // Returns language 0 when there is no core service or translator.
    if (TCoreServices* core = Core())
        if (TTranslater* tr = core->Translater())
            return tr->Language();
    return 0;
}

// The wait cursor while a headless Calc works.
struct TWaitCursor {
    // The override cursor is restored in the destructor, so it is restored even when the workbook
    // call throws.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A new profile of the window's Calc starts without the tip of the day.
void PrepareProfile(const QString& profile)
{
    const QString file = profile + QStringLiteral("/user/registrymodifications.xcu");
    // The settings file is written only when it is missing, so the user's later Calc settings
    // survive. If the folder cannot be created, the profile is left as it is.
    if (QFileInfo::exists(file) || !QDir().mkpath(profile + QStringLiteral("/user")))
        return;
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                "<item oor:path=\"/org.openoffice.Office.Common/Misc\">"
                "<prop oor:name=\"ShowTipOfTheDay\" oor:op=\"fuse\"><value>false</value></prop></item>\n"
                "</oor:items>\n");
}

} // namespace

TfmOleMinergie::TfmOleMinergie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmOleMinergie"));
    setWindowTitle(QStringLiteral("Minergie"));
    auto* layout = new QVBoxLayout(this);
    laInfo = new QLabel(this);
    laInfo->setObjectName(QStringLiteral("laInfo"));
    laInfo->setWordWrap(true);
    laInfo->setText(Tr("OleMinergieInfo",
                       QStringLiteral("Le classeur Minergie est ouvert dans le tableur. Complétez-le, "
                                      "enregistrez-le dans son format et fermez le tableur\u00a0: le "
                                      "programme reprend alors les résultats.")));
    laDocument = new QLabel(this);
    laDocument->setObjectName(QStringLiteral("laDocument"));
    laDocument->setWordWrap(true);
    laDocument->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buAbandon = new QPushButton(Tr("OleMinergieAbandon", QStringLiteral("Abandonner")), this);
    buAbandon->setObjectName(QStringLiteral("buAbandon"));
    buAbandon->setToolTip(Tr("OleMinergieAbandonHint",
                             QStringLiteral("Ferme le tableur sans enregistrer les modifications.")));
    connect(buAbandon, &QPushButton::clicked, this, &TfmOleMinergie::reject);
    layout->addWidget(laInfo);
    layout->addWidget(laDocument);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buAbandon);
    layout->addLayout(buttons);
    m_language = CurrentLanguage();
    resize(520, sizeHint().height());
}

TfmOleMinergie::~TfmOleMinergie() { StopCalc(); }

void TfmOleMinergie::SetCalcProgram(const QString& program) { CalcProgram() = program; }

bool TfmOleMinergie::CalcRunning() const
{
    return m_calc && m_calc->state() != QProcess::NotRunning;
}

void TfmOleMinergie::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs once, from the event loop after the window is on screen, so a failure closes a
    // window that was already shown.
    if (!m_shown) {
        m_shown = true;
        QTimer::singleShot(0, this, &TfmOleMinergie::FormShow);
    }
}

void TfmOleMinergie::Fail(const QString& message)
{
    m_error = message;
    // Calls the base reject directly: at the two calls in FormShow Calc has not been started, and
    // after a failed start it is not running.
    QDialog::reject();
}

void TfmOleMinergie::FormShow()
{
    // A second call while a Calc process exists does nothing, so only one Calc is started.
    if (m_calc)
        return;
    try {
        // Mode 2 opens the base copy; any other mode opens the language's working copy. A lookup
        // error becomes the window's error.
        m_document = m_mode == 2 ? FindMinergieWorkbook(TMinergieFile::BaseCopy, m_language)
                                 : MinergieWorkingCopyPath(m_language);
    } catch (const EHelvora& e) {
        Fail(e.message());
        return;
    }
    laDocument->setText(QDir::toNativeSeparators(m_document));
    const QString program = CalcProgram().isEmpty() ? TCalcApplication::Executable() : CalcProgram();
    if (program.isEmpty()) {
        Fail(TCalcApplication::NotStartedMessage());
        return;
    }
    const QString profile = MinergieWorkFolder() + QStringLiteral("/calc-profile");
    PrepareProfile(profile);
    m_calc = new QProcess(this);
    m_calc->setProgram(program);
    // The user installation points Calc at the window's own profile as a file URL. The document is
    // the last argument.
    m_calc->setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--nologo"), QStringLiteral("--norestore"),
                          QStringLiteral("--nolockcheck"), m_document});
    // Running setsid in the child makes Calc the leader of a new process group, which StopCalc can
    // signal as a whole.
    m_calc->setChildProcessModifier([] { ::setsid(); });
    // However Calc ends, including a crash, the window is accepted and the results are read back
    // afterwards.
    connect(m_calc, &QProcess::finished, this, [this] { accept(); });
    connect(m_calc, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Fail(TCalcApplication::NotStartedMessage());
    });
    m_calc->start();
}

void TfmOleMinergie::StopCalc()
{
    if (!CalcRunning())
        return;
    // Disconnecting first keeps the finished signal from accepting a window that is being
    // rejected.
    m_calc->disconnect(this);
    ::kill(-pid_t(m_calc->processId()), SIGKILL);
    m_calc->kill();
    // Waits up to 5 seconds for the process to be reaped.
    m_calc->waitForFinished(5000);
}

void TfmOleMinergie::reject()
{
    StopCalc();
    QDialog::reject();
}

TfmZoneHeated::TMinergieLink DefaultMinergieLink()
{
    TfmZoneHeated::TMinergieLink link;
    // Each step has a wait cursor while the workbook is written.
    link.Write = [](TElemZoneHeated& zone) {
        TWaitCursor wait;
        WriteMinergieWorkbook(zone, CurrentLanguage());
    };
    link.Show = [](TElemZoneHeated& zone) {
        TfmOleMinergie form;
        form.SetZone(&zone);
        form.SetMode(1);
        form.exec();
        // A start failure or workbook lookup failure reaches the caller as an exception after the
        // window closes. Abandoning with "Abandonner" leaves the error empty.
        if (!form.Error().isEmpty())
            throw EHelvora(form.Error());
    };
    link.Read = [](TElemZoneHeated& zone) {
        TWaitCursor wait;
        return ReadMinergieWorkbook(zone, CurrentLanguage());
    };
    link.WorkingCopy = [](int language) { return MinergieWorkingCopyPath(language); };
    return link;
}
