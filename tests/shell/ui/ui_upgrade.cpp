// The update wizard against a small HTTP server of the test on the loopback
// address: what it lists, what it refuses, what a failed or cancelled
// transfer leaves, and the hand-over to the updater; the proxy dialog and the
// publisher's package tool.
#include "../ShellFixture.h"

#include "shell/uPrepareUpgrade.h"
#include "shell/uProxyParams.h"
#include "shell/uUpgrade.h"
#include "shell/uUpgradeSignature.h"
#include "shell/ui/ufmPrepareUpgrade.h"
#include "shell/ui/ufmProxyParams.h"
#include "shell/ui/ufmUpgrade.h"
#include "shell/ui/uUpgradeDownload.h"
#include "uTranslater.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <tuple>
#include <map>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// An HTTP server on the loopback address that answers GET from a table of
// paths; it also plays a proxy that asks for basic authentication. It stops
// answering after a bounded number of requests.
class TTestHttpServer : public QObject {
public:
    // One canned reply for a path: the status code, the body, and two ways of breaking the
    // transfer. With the defaults (cutAfter -1, stall false) the whole body is sent.
    struct TAnswer {
        int status = 200;
        QByteArray body;
        int cutAfter = -1;   // close the connection after so many body bytes
        bool stall = false;  // send half the body, then nothing more
    };
    // Keyed by the URL path alone, because Answer reduces the request target with QUrl::path(). A
    // path missing from the table gets a 404 with the body "not here".
    std::map<QString, TAnswer> routes;
    // Every path that got past the proxy check, in arrival order, repeats included.
    QStringList asked;
    // Filled only while requiredProxyAuthorization is set: one entry per request, and an empty
    // entry when the request carried no Proxy-Authorization header.
    QList<QByteArray> proxyAuthorizations;
    QByteArray requiredProxyAuthorization;   // empty: no proxy authentication
    // Counted over all connections together. Once the count passes this bound, the listener closes
    // and the socket is aborted, so a client that keeps retrying cannot keep the test running.
    int maxRequests = 40;

    // Listens on a free port of the loopback address. A failure to listen is reported as a test
    // failure, not thrown, and Base() and Port() then give port 0.
    TTestHttpServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection in one signal. Parenting each socket to the server
            // object ties its lifetime to the server, and each socket gets its own reader.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
    }
    // Ends with a slash, so tests append file names directly to it.
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    quint16 Port() const { return m_server.serverPort(); }

private:
    // Bytes pile up per socket because a request head may arrive over several readyRead signals.
    // The loop also handles several heads that arrive in one chunk. Only the header block up to
    // the blank line is taken; whatever follows is kept as the start of the next request.
    void Read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (int end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray head = buffer.left(end);
            // The extra 4 drops the CRLF CRLF that ends the head, so the next search starts on the
            // following request.
            buffer.remove(0, end + 4);
            // Pre-increment: with maxRequests 40, requests 1 to 40 are answered and the 41st shuts
            // everything down.
            if (++m_count > maxRequests) {
                m_server.close();
                socket->abort();
                return;
            }
            Answer(socket, head);
        }
    }
    void Answer(QTcpSocket* socket, const QByteArray& head)
    {
        // Splitting on '\n' leaves a '\r' at the end of each line. The trimmed() calls below
        // remove it from the request line and from the header value.
        const QList<QByteArray> lines = head.split('\n');
        // A request line such as "GET /x HTTP/1.1" splits into three words. value(1) is the
        // target, and it is empty if the line is short.
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        QByteArray authorization;
        // The header name is matched case-insensitively. If the header appears more than once, the
        // last one wins.
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("proxy-authorization:"))
                authorization = line.mid(line.indexOf(':') + 1).trimmed();
        // In proxy mode every request must carry exactly the expected credentials. Anything else
        // gets a 407 with a Basic challenge and Content-Length 0, which leaves the connection
        // usable for the client's second try with credentials.
        if (!requiredProxyAuthorization.isEmpty()) {
            proxyAuthorizations << authorization;
            if (authorization != requiredProxyAuthorization) {
                socket->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"t\"\r\n"
                              "Content-Length: 0\r\n\r\n");
                return;
            }
        }
        const QString path = QUrl(QString::fromLatin1(request.value(1))).path();
        asked << path;
        const auto found = routes.find(path);
        TAnswer answer = found != routes.end() ? found->second : TAnswer{404, "not here"};
        // The status text is "OK" for 200 and "Error" for everything else. Content-Length always
        // gives the full body size, even when the body is cut or stalled. For example, a 300-byte
        // body with cutAfter 100 advertises 300 and delivers 100, so the client sees a premature
        // end.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error")
            + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(answer.body.size()) + "\r\n\r\n";
        // Sends half the body and keeps the connection open, so the client waits indefinitely. The
        // cancel test relies on this.
        if (answer.stall) {
            socket->write(reply + answer.body.left(answer.body.size() / 2));
            return;
        }
        // flush() before disconnectFromHost() pushes out the partial body first, so the client
        // gets some data and then a closed connection short of Content-Length.
        if (answer.cutAfter >= 0) {
            socket->write(reply + answer.body.left(answer.cutAfter));
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        socket->write(reply + answer.body);
    }

    QTcpServer m_server;
    // A partial head is kept per socket until its blank line arrives.
    std::map<QTcpSocket*, QByteArray> m_buffers;
    int m_count = 0;
};

// A fresh signing pair for each instance. The fixture owns the publisher's pair, and a test can
// make a second pair for a stranger.
struct Keys {
    QByteArray publicKey;
    QByteArray secretKey;
    Keys() { GenerateSigningKeyPair(publicKey, secretKey); }
};

class UpgradeWizardTest : public ShellTest {
protected:
    // Each test gets a program name made of "hv" and the first 12 hex digits of a new UUID. This
    // keeps the lock files and catalogue names of different tests apart.
    void SetUp() override
    {
        ShellTest::SetUp();
        // The proxy key file lives in the test folder, so storing proxy settings never touches the
        // user's own file.
        SetProxyKeyFile(File(QStringLiteral("proxy.key")));
        programName = QStringLiteral("hv") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        source = publisher.filePath(QStringLiteral("src"));
        destination = publisher.filePath(QStringLiteral("pub"));
        QDir().mkpath(destination);
        // The package content: a tiny script as the updater and a dictionary of 100 000 bytes
        // ("dico " is 5 bytes, repeated 20 000 times). The package is large enough to be cut or
        // stalled mid-transfer and to report progress.
        ASSERT_TRUE(WriteBytes(source + QStringLiteral("/update.exe"), "#!/bin/sh\necho updating\n"));
        ASSERT_TRUE(WriteBytes(source + QStringLiteral("/dico.kbm"), QByteArray("dico ").repeated(20000)));
        // Replaces the real launch. The program, its arguments and its folder are appended flat
        // into started, and success is reported without running anything.
        SetUpdaterStarter([this](const QString& program, const QStringList& arguments, const QString& folder) {
            started << program << arguments << folder;
            return true;
        });
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order. The lock is released because the good-package test leaves
        // it held for the updater.
        SetUpdaterStarter(nullptr);
        ReleaseUpgradeLock();
        SetProxyKeyFile(QString());
        ShellTest::TearDown();
    }

    // Publishes a package of version 0.minor.build and serves the
    // publisher's folder as it stands.
    QString Publish(int minor, int build, int minBuild = 0, bool beta = false)
    {
        // Setup's last argument is 4 here, and four info texts are passed below; the package tool
        // test finds four info editors after the same call.
        TPrepareUpgrade tool;
        tool.Setup(programName, 0, minor, build, 4);
        tool.SetBaseFolder(source);
        tool.SetDestination(destination);
        tool.SetSigningKey(keys.secretKey);
        tool.AddFile(source + QStringLiteral("/update.exe"));
        tool.AddFile(source + QStringLiteral("/dico.kbm"));
        // Reading the existing catalogue before creating the package is what lets successive calls
        // accumulate entries. The first test publishes three versions and expects all of them to
        // be listed.
        tool.LoadCatalogue();
        // Info texts in four languages. The first and third carry the build number, so tests can
        // tell the entries apart by their tooltips.
        const QString package = tool.CreatePackage(minBuild, beta,
                                                   {QStringLiteral("fr %1").arg(build), QStringLiteral("de"),
                                                    QStringLiteral("en %1").arg(build), QStringLiteral("it")});
        // Republishes the whole folder after each package, so the new catalogue, its signature and
        // the package are served at once.
        Serve();
        // Only the file name is returned, because tests address packages relative to the download
        // base.
        return QFileInfo(package).fileName();
    }
    // Overwrites the route of every file in the publisher's folder with its bytes on disk. A
    // hand-altered route for one of these names is reset, while routes for other names stay
    // untouched.
    void Serve()
    {
        for (const QString& name : QDir(destination).entryList(QDir::Files))
            http.routes[QLatin1Char('/') + name] = {200, ReadBytes(destination + QLatin1Char('/') + name)};
    }

    std::unique_ptr<TfmUpgrade> Wizard()
    {
        auto wizard = std::make_unique<TfmUpgrade>();
        // The running version is 0.1.0 and the program file is inside the test folder, so
        // Publish(1, 0) is the installed version.
        wizard->SetProgram(programName, dir.path(), File(programName), 0, 1, 0);
        wizard->SetDownloadBase(http.Base());
        wizard->SetPublicKey(keys.publicKey);
        // Index 2 picks the third info text, the English one. The first test checks this through
        // the "en " tooltip.
        wizard->SetLanguageIndex(2);
        // Messages are collected instead of being shown, so tests can compare them and no dialog
        // blocks.
        wizard->OnError = [this](const QString& text) { errors << text; };
        // With a data module the wizard speaks its language, as in the program.
        if (dm)
            wizard->SetTranslate([this](const QString& key, const QString& text) { return dm->Translate(key, text); });
        // Shown, so the isVisible() checks on pages and buttons reflect what the user would see.
        wizard->show();
        return wizard;
    }
    // The entry buttons from top to bottom.
    static std::vector<QRadioButton*> TopDown(TfmUpgrade& wizard)
    {
        // EntryButtons() gives no order the tests rely on. Sorting by vertical position gives the
        // order on screen.
        std::vector<QRadioButton*> buttons = wizard.EntryButtons();
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return buttons;
    }
    // True when neither the downloaded package nor the extracted updater remains in the program
    // folder.
    bool NothingLeft() const
    {
        return !QFile::exists(File(QStringLiteral("update.bin"))) && !QFile::exists(File(QStringLiteral("update.exe")));
    }

    QTemporaryDir publisher;
    QString source;
    QString destination;
    QString programName;
    Keys keys;
    TTestHttpServer http;
    QStringList errors;
    QStringList started;
};

} // namespace

TEST_F(UpgradeWizardTest, NewerPackagesListedNewestFirstWithBetasAndAllOnRequest)
{
    // Version 0.1.0 equals the running version, so by default it is not offered.
    Publish(1, 0);          // the running version
    Publish(2, 5);
    Publish(3, 0, 0, true); // a beta
    struct Case {
        bool betas;
        bool all;
        QStringList versions;   // top to bottom
    };
    // Default: only the newer non-beta entry. With betas, 0.3 joins at the top. With all, the
    // running 0.1 appears below 0.2, but the beta stays hidden because betas are off.
    const Case cases[] = {
        {false, false, {QStringLiteral("v. 0.2 build 5")}},
        {true, false, {QStringLiteral("v. 0.3 build 0 (beta)"), QStringLiteral("v. 0.2 build 5")}},
        {false, true, {QStringLiteral("v. 0.2 build 5"), QStringLiteral("v. 0.1 build 0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versions.join(u',').toStdString());
        auto wizard = Wizard();
        wizard->ckShowBeta->setChecked(c.betas);
        wizard->ckShowAllUpgrades->setChecked(c.all);
        // The check of currentId and of the buttons right after next() relies on the search
        // finishing before next() returns.
        wizard->next();
        ASSERT_EQ(wizard->currentId(), TfmUpgrade::wpVerifUpgradeId);
        const auto buttons = TopDown(*wizard);
        ASSERT_EQ(int(buttons.size()), c.versions.size());
        for (int i = 0; i < c.versions.size(); ++i) {
            EXPECT_TRUE(buttons[size_t(i)]->text().endsWith(c.versions.at(i))) << buttons[size_t(i)]->text().toStdString();
            EXPECT_TRUE(buttons[size_t(i)]->isVisible());
        }
        // The newest entry is preselected. Its tooltip is the English text chosen by language
        // index 2.
        EXPECT_TRUE(buttons.front()->isChecked());
        EXPECT_TRUE(buttons.front()->toolTip().startsWith(QStringLiteral("en ")));
        EXPECT_TRUE(wizard->button(QWizard::NextButton)->isVisible());
        EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isVisible());
        EXPECT_FALSE(wizard->la__NoUpdateAvaible->isVisible());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(UpgradeWizardTest, EntryNeedingANewerBuildIsDisabledAndFinishClosesAsCancel)
{
    // A minimum build of 99 is above the running build 0, so the only entry cannot be chosen.
    Publish(2, 5, 99);
    auto wizard = Wizard();
    wizard->next();
    ASSERT_EQ(wizard->EntryButtons().size(), 1u);
    QRadioButton* entry = wizard->EntryButtons().front();
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(entry->isChecked());
    EXPECT_TRUE(entry->text().endsWith(
        QStringLiteral(" (pas disponible, vous devez d'abord utilisé les mise à jour précédante)")));
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
    EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
    // With nothing to choose, Finish is the way out. It closes the wizard as a rejection and never
    // starts the updater.
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_TRUE(started.isEmpty());

    // Without a catalogue there is nothing to offer, and the page says that
    // the search failed rather than that no update exists.
    http.routes.clear();
    auto empty = Wizard();
    empty->next();
    EXPECT_TRUE(empty->EntryButtons().empty());
    EXPECT_FALSE(empty->la__NoUpdateAvaible->isVisible());
    // CheckFailed() separates a search that read no catalogue from one that found nothing newer.
    EXPECT_TRUE(empty->CheckFailed());
    EXPECT_TRUE(empty->button(QWizard::FinishButton)->isVisible());
}

// A search that gets no catalogue says so, why, in the user's language, and
// offers to try again or to set the proxy; "no update available" is said
// only of a catalogue that was read and holds nothing newer.
TEST_F(UpgradeWizardTest, FailedSearchIsToldWithItsReasonAndCanBeRunAgain)
{
    // The real dictionary makes the messages come out in the language that SetLanguage picks
    // below.
    UseRealDictionary();
    TdmHelvora& dm = Module();
    // The probe takes a free port and releases it when it goes out of scope. A connection to that
    // port is then very likely refused, which stands in for a server that is down.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QString closedBase = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
    const QString catalogue = QLatin1Char('/') + UpgradeCatalogueName(programName);
    Publish(1, 0);   // the running version only: nothing newer
    // A copy of the served catalogue, restored before each case and after each repair.
    const TTestHttpServer::TAnswer good = http.routes[catalogue];
    QTemporaryDir noFolder;
    // A file: address of a folder that is never created inside a temporary directory.
    const QString missingFolder = QUrl::fromLocalFile(noFolder.filePath(QStringLiteral("gone"))).toString();

    enum TSetUp { ClosedPort, ClosedProxy, ServerError, NotOnServer, NoFolder, NotACatalogue };
    const struct {
        int language;
        // The expected texts for each language: the search-failure prefix, one reason per case,
        // the refusal prefix, the retry button label and the no-update label.
        QString failed, refused, proxyRefused, status500, notThere, notACatalogue, retry, none;
    } languages[] = {
        {0, QStringLiteral("La recherche des mises à jour n'a pas abouti\u00a0: "), QStringLiteral("le serveur refuse la connexion"),
         QStringLiteral("le proxy refuse la connexion"), QStringLiteral("le serveur répond par le code 500"),
         QStringLiteral("le fichier n'existe pas sur le serveur"), QStringLiteral("Mise à jour refusée\u00a0: "),
         QStringLiteral("Réessayer"), QStringLiteral("Il n'y a pas de mise à jour disponible pour votre version du logiciel")},
        {1, QStringLiteral("Die Suche nach Aktualisierungen ist fehlgeschlagen: "),
         QStringLiteral("der Server verweigert die Verbindung"), QStringLiteral("der Proxy verweigert die Verbindung"),
         QStringLiteral("der Server antwortet mit dem Code 500"), QStringLiteral("die Datei existiert nicht auf dem Server"),
         QStringLiteral("Aktualisierung abgelehnt: "), QStringLiteral("Erneut versuchen"),
         QStringLiteral("Für Ihre Version der Software ist keine Aktualisierung verfügbar")},
    };
    for (const auto& l : languages) {
        dm.Translator().SetLanguage(l.language);
        const struct {
            TSetUp setUp;
            QString says;
        } cases[] = {
            {ClosedPort, l.refused},   {ClosedProxy, l.proxyRefused}, {ServerError, l.status500},
            {NotOnServer, l.notThere}, {NoFolder, l.notThere},        {NotACatalogue, QString()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << l.language << " case " << int(c.setUp));
            // Restored at the start of every case, because the previous case may have changed or
            // erased the route.
            http.routes[catalogue] = good;
            auto wizard = Wizard();
            switch (c.setUp) {
            case ClosedPort: wizard->SetDownloadBase(closedBase); break;
            case ClosedProxy:
                // A site that only the proxy could reach (the loopback
                // address itself is reached without a proxy).
                wizard->SetDownloadBase(QStringLiteral("http://updates.invalid/"));
                // An unauthenticated proxy on the closed port. Judging by the later call, the
                // arguments are basic, port, password, user and server.
                wizard->ApplyProxy(false, closedPort, QString(), QString(), QStringLiteral("127.0.0.1"));
                break;
            case ServerError: http.routes[catalogue] = {500, "oops"}; break;
            case NotOnServer: http.routes.erase(catalogue); break;
            case NoFolder: wizard->SetDownloadBase(missingFolder); break;
            case NotACatalogue: {
                // Signed by the publisher, but not a catalogue.
                const QByteArray text = "this is not a catalogue";
                http.routes[catalogue] = {200, text};
                // The text is signed with the publisher's own key, so the signature check passes
                // and the refusal has to come from reading the content. Serve() below puts back
                // the real signature file.
                http.routes[catalogue + QStringLiteral(".sig")] = {200, SignBytes(text, keys.secretKey)};
                break;
            }
            }
            wizard->next();
            ASSERT_EQ(wizard->currentId(), TfmUpgrade::wpVerifUpgradeId);
            EXPECT_TRUE(wizard->EntryButtons().empty());
            EXPECT_FALSE(wizard->CatalogueRead());
            EXPECT_TRUE(wizard->CheckFailed());
            EXPECT_FALSE(wizard->la__NoUpdateAvaible->isVisible());
            EXPECT_TRUE(wizard->laProblem->isVisible());
            if (c.setUp == NotACatalogue) {
                EXPECT_TRUE(wizard->Problem().startsWith(l.notACatalogue)) << wizard->Problem().toStdString();
            } else {
                EXPECT_TRUE(wizard->Problem().startsWith(l.failed)) << wizard->Problem().toStdString();
                EXPECT_TRUE(wizard->Problem().contains(c.says)) << wizard->Problem().toStdString();
            }
            EXPECT_TRUE(wizard->bbRetry->isVisible());
            EXPECT_EQ(wizard->bbRetry->text(), l.retry);
            EXPECT_TRUE(wizard->bbCheckProxy->isVisible());
            EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
            // Pictures are saved only when the grab folder variable is set, and only for the proxy
            // case.
            if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty() && c.setUp == ClosedProxy)
                wizard->grab().save(grabs + QStringLiteral("/upgrade-failed-%1.png").arg(l.language));

            // The cause mended, Try again reads the catalogue: nothing newer.
            http.routes[catalogue] = good;
            // Serve() restores the catalogue signature that the not-a-catalogue case replaced. The
            // base is set back because three of the cases changed it.
            Serve();
            wizard->SetDownloadBase(http.Base());
            // A stub for the proxy dialog that answers "no proxy": authentication off, port 80,
            // empty server. In the proxy case the proxy button goes through this stub, and the
            // search is expected to run again afterwards.
            wizard->OnEditProxy = [](bool& basic, int& port, QString& server, QString& password, QString& user) {
                basic = false;
                port = 80;
                server.clear();
                password.clear();
                user.clear();
                return true;
            };
            if (c.setUp == ClosedProxy)
                wizard->bbCheckProxy->click();
            else
                wizard->bbRetry->click();
            // After the repair the catalogue holds only the running version, so the page switches
            // from the problem text to the no-update label.
            EXPECT_TRUE(wizard->CatalogueRead());
            EXPECT_FALSE(wizard->CheckFailed());
            EXPECT_TRUE(wizard->la__NoUpdateAvaible->isVisible());
            EXPECT_EQ(wizard->la__NoUpdateAvaible->text(), l.none);
            EXPECT_FALSE(wizard->laProblem->isVisible());
            EXPECT_FALSE(wizard->bbRetry->isVisible());
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(UpgradeWizardTest, FailedTransferKeepsTheWizardOnItsPageAndLeavesNoFile)
{
    const QString package = Publish(2, 5);
    const QByteArray bytes = http.routes[QLatin1Char('/') + package].body;
    struct Case {
        const char* what;
        TTestHttpServer::TAnswer answer;
    };
    // A plain 404, and a 200 whose connection closes after a third of the bytes, so the body falls
    // short of its advertised length.
    const Case cases[] = {
        {"404", {404, "gone"}},
        {"server stops mid-transfer", {200, bytes, int(bytes.size() / 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http.routes[QLatin1Char('/') + package] = c.answer;
        auto wizard = Wizard();
        wizard->next();
        ASSERT_EQ(wizard->EntryButtons().size(), 1u);
        // The second next() starts the transfer. On failure the wizard stays on the choice page
        // and shows the reason.
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpVerifUpgradeId);
        EXPECT_FALSE(wizard->Problem().isEmpty());
        EXPECT_TRUE(NothingLeft());
        // Hidden files are included in the check, so no partial download under any name beginning
        // with update.bin is left behind.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("update.bin*")}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_FALSE(wizard->UpdateReady());
    }
    EXPECT_TRUE(started.isEmpty());
}

// A refusal is shown on the page and as a message, in the user's language.
TEST_F(UpgradeWizardTest, PackageOrCatalogueWithoutThePublishersSignatureIsRefused)
{
    UseRealDictionary();
    TdmHelvora& dm = Module();
    const QString package = Publish(2, 5);
    const QString path = QLatin1Char('/') + package;
    const TTestHttpServer::TAnswer good = http.routes[path];
    const TTestHttpServer::TAnswer goodSignature = http.routes[path + QStringLiteral(".sig")];
    const QString catalogue = QLatin1Char('/') + UpgradeCatalogueName(programName);
    const TTestHttpServer::TAnswer goodCatalogueSignature = http.routes[catalogue + QStringLiteral(".sig")];
    Keys stranger;
    TTestHttpServer::TAnswer changed = good;
    // XOR with 0x20 flips one bit of the middle byte. The signature published for the original
    // bytes then no longer matches.
    changed.body[changed.body.size() / 2] = char(changed.body[changed.body.size() / 2] ^ 0x20);
    const struct {
        int language;
        QString foreign, unsigned_, catalogue;
    } languages[] = {
        {0, QStringLiteral("Mise à jour refusée\u00a0: Le paquet de mise à jour %1 ne porte pas la signature de l'éditeur.").arg(package),
         QStringLiteral("Mise à jour refusée\u00a0: Le paquet de mise à jour %1 n'est pas signé.").arg(package),
         QStringLiteral("Mise à jour refusée\u00a0: Le catalogue des mises à jour ne porte pas la signature de l'éditeur.")},
        {1, QStringLiteral("Aktualisierung abgelehnt: Das Aktualisierungspaket %1 trägt nicht die Signatur des "
                           "Herausgebers.").arg(package),
         QStringLiteral("Aktualisierung abgelehnt: Das Aktualisierungspaket %1 ist nicht signiert.").arg(package),
         QStringLiteral("Aktualisierung abgelehnt: Der Aktualisierungskatalog trägt nicht die Signatur des Herausgebers.")},
    };
    for (const auto& l : languages) {
        dm.Translator().SetLanguage(l.language);
        struct Case {
            const char* what;
            TTestHttpServer::TAnswer package;
            TTestHttpServer::TAnswer signature;
            QString says;
        };
        const Case cases[] = {
            {"a changed byte", changed, goodSignature, l.foreign},
            {"no signature", good, {404, "none"}, l.unsigned_},
            {"signed by someone else", good, {200, SignBytes(good.body, stranger.secretKey)}, l.foreign},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            errors.clear();
            // The catalogue signature is reset in every case, because the end of the previous
            // language loop left a stranger's signature in place.
            http.routes[catalogue + QStringLiteral(".sig")] = goodCatalogueSignature;
            http.routes[path] = c.package;
            http.routes[path + QStringLiteral(".sig")] = c.signature;
            auto wizard = Wizard();
            wizard->next();
            ASSERT_EQ(wizard->EntryButtons().size(), 1u);
            wizard->next();
            EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpVerifUpgradeId);
            // Exactly one message, and the page shows the same text.
            EXPECT_EQ(errors, QStringList{c.says});
            EXPECT_EQ(wizard->Problem(), c.says);
            EXPECT_TRUE(wizard->findChild<QLabel*>(QStringLiteral("laProblem"))->isVisible());
            EXPECT_TRUE(NothingLeft());
            if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
                wizard->grab().save(grabs + QStringLiteral("/upgrade-refused-%1.png").arg(l.language));
        }

        // A catalogue signed by someone else offers nothing and says why.
        http.routes[catalogue + QStringLiteral(".sig")] = {200, SignBytes(http.routes[catalogue].body, stranger.secretKey)};
        // With the catalogue signed by a stranger, no entry is offered and the page names the
        // catalogue, not a package.
        auto wizard = Wizard();
        wizard->next();
        EXPECT_TRUE(wizard->EntryButtons().empty());
        EXPECT_EQ(wizard->Problem(), l.catalogue);
    }
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpgradeWizardTest, SecondInstanceHoldingTheLockStopsThePreparation)
{
    Publish(2, 5);
    // Another holder takes the program's upgrade lock. tryLock(0) does not wait.
    QLockFile other(UpgradeLockFile(programName));
    ASSERT_TRUE(other.tryLock(0));
    auto wizard = Wizard();
    wizard->next();
    // Choosing the entry must fail at preparation. The message tells the user to run the updater
    // by hand, and the update is not made ready.
    wizard->next();
    EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpVerifUpgradeId);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Impossible d'executer la mise à jour\u00a0: quittez l'application et "
                                                 "executez update.exe dans le dossier d'installation de l'application")});
    EXPECT_FALSE(wizard->UpdateReady());
}

TEST_F(UpgradeWizardTest, CancelStopsATransferAndTheWizardStays)
{
    UseRealDictionary();
    TdmHelvora& dm = Module();
    const QString package = Publish(2, 5);
    // The package stalls after half its bytes, so the transfer can only end by being cancelled.
    http.routes[QLatin1Char('/') + package].stall = true;
    const QString address = http.Base() + package;
    const struct {
        int language;
        QString says;
    } cases[] = {{0, QStringLiteral("Le téléchargement de %1 a été annulé.").arg(address)},
                 {1, QStringLiteral("Das Herunterladen von %1 wurde abgebrochen.").arg(address)}};
    for (const auto& c : cases) {
        dm.Translator().SetLanguage(c.language);
        auto wizard = Wizard();
        wizard->next();
        bool clicked = false;
        // The wizard's own progress handler is kept and called first, so the progress bar still
        // updates inside the wrapper.
        const auto progress = wizard->Downloader().OnProgress;
        wizard->Downloader().OnProgress = [&](qint64 received, qint64 total) {
            progress(received, total);
            // Cancel is clicked once, on the first report with bytes received, while the transfer
            // is visibly running and Next is disabled.
            if (received > 0 && !clicked) {
                clicked = true;
                EXPECT_TRUE(wizard->pbTransfer->isVisible());
                EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
                wizard->button(QWizard::CancelButton)->click();
            }
        };
        // This returns once the cancelled transfer ends. The wizard stays open with the
        // cancellation message and no file left.
        wizard->next();
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpVerifUpgradeId);
        EXPECT_EQ(wizard->Problem(), c.says);
        EXPECT_TRUE(NothingLeft());
        EXPECT_FALSE(wizard->pbTransfer->isVisible());
        EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
        // Without a transfer, Cancel closes the wizard.
        wizard->button(QWizard::CancelButton)->click();
        EXPECT_FALSE(wizard->isVisible());
    }
}

TEST_F(UpgradeWizardTest, GoodPackageStartsTheUpdaterAndTheProgramCloses)
{
    // The menu command reads the download base from the settings and the key
    // from the program's key file; a key in the settings is not taken.
    {
        // The settings object is destroyed at the end of this block, which writes the values
        // before RunUpgrade reads them.
        std::unique_ptr<QSettings> settings = OpenSettings();
        settings->setValue(QStringLiteral("upgrade/downloadBase"), http.Base());
        // A second key in the settings. If it were taken, the package signed with the fixture's
        // key would be refused and errors would not be empty.
        QByteArray other, secret;
        GenerateSigningKeyPair(other, secret);
        settings->setValue(QStringLiteral("upgrade/publicKey"), PublicKeyText(other));
    }
    // The program's key file holds the publisher's real public key, which the menu command must
    // use.
    ASSERT_TRUE(WriteBytes(File(QStringLiteral("upgrade-key.pub")), PublicKeyText(keys.publicKey).toLatin1()));
    Publish(2, 5);
    QWidget mainWindow;
    mainWindow.show();
    // Replaces the modal run, so the test drives the wizard without exec(). SetProgram points it
    // at this test's folder and at version 0.1.0, and the value returned is the wizard's result
    // after Finish.
    TfmUpgrade::ShowModal = [this](TfmUpgrade& wizard) {
        wizard.SetProgram(programName, dir.path(), File(programName), 0, 1, 0);
        wizard.OnError = [this](const QString& text) { errors << text; };
        wizard.show();
        wizard.next();
        wizard.next();
        EXPECT_EQ(wizard.currentId(), TfmUpgrade::wpFinishUpgradeId);
        EXPECT_TRUE(wizard.UpdateReady());
        EXPECT_EQ(wizard.reConclusion->toPlainText(),
                  QStringLiteral("Le programme va maintenant redémarrer afin d'effectuer la mise à jour."));
        // The updater is not started before Finish is clicked.
        EXPECT_TRUE(started.isEmpty());
        wizard.button(QWizard::FinishButton)->click();
        return wizard.result();
    };
    RunUpgrade(Module(), &mainWindow);
    // Puts back the default, which runs the wizard with exec().
    TfmUpgrade::ShowModal = [](TfmUpgrade& wizard) { return wizard.exec(); };

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QString updater = File(QStringLiteral("update.exe"));
    EXPECT_EQ(ReadBytes(updater), QByteArray("#!/bin/sh\necho updating\n"));
    EXPECT_TRUE(QFileInfo(updater).isExecutable());
    // The updater is started with the lock file and the program file as arguments, and the program
    // folder with a trailing slash as the working folder.
    EXPECT_EQ(started, (QStringList{updater, UpgradeLockFile(programName), File(programName), dir.path() + u'/'}));
    // The lock stays held for the updater after the wizard closes. TearDown releases it.
    EXPECT_TRUE(UpgradeLockHeld());
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST_F(UpgradeWizardTest, UpdateFolderOfTheDeveloperSettingIsTheDownloadFolder)
{
    // No site: the packages and the catalogue are read from the publisher's
    // update folder (upgradePath), as a folder and as a "file:" address.
    Publish(2, 5);
    // The same folder given as a plain path and as a file: address. UpgradeDownloadBase turns each
    // one into a download base.
    for (const QString& setting : {destination, QUrl::fromLocalFile(destination).toString()}) {
        auto wizard = Wizard();
        wizard->SetDownloadBase(UpgradeDownloadBase(setting));
        wizard->next();
        ASSERT_EQ(wizard->EntryButtons().size(), 1u) << setting.toStdString();
        wizard->next();
        EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpFinishUpgradeId) << setting.toStdString();
        EXPECT_TRUE(wizard->UpdateReady());
        EXPECT_EQ(ReadBytes(File(QStringLiteral("update.exe"))), QByteArray("#!/bin/sh\necho updating\n"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // Releases the lock and removes the prepared files, so the second setting starts from the
        // same state as the first.
        ReleaseUpgradeLock();
        QFile::remove(File(QStringLiteral("update.exe")));
        QFile::remove(File(QStringLiteral("update.bin")));
    }
}

TEST_F(UpgradeWizardTest, PackageIsKeptAsideWhenTheProgramFolderCannotBeWritten)
{
    Publish(2, 5);
    // Test mode sends the standard locations to test folders, so the kept package never lands in
    // the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // A program folder that cannot take a file (it is not even there).
    const QString folder = File(QStringLiteral("read-only"));
    ASSERT_FALSE(FolderWritable(folder));
    auto wizard = Wizard();
    // Overrides the program folder with one that does not exist. The package can then only be
    // saved somewhere else.
    wizard->SetProgram(programName, folder, folder + QLatin1Char('/') + programName, 0, 1, 0);
    wizard->next();
    wizard->next();
    EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpFinishUpgradeId);
    // The wizard reaches the finish page without an update made ready. The conclusion names both
    // the saved package and the program folder, in native separators.
    EXPECT_FALSE(wizard->UpdateReady());
    const QString saved = wizard->PackageFile();
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(saved.startsWith(folder));
    EXPECT_TRUE(wizard->reConclusion->toPlainText().contains(QDir::toNativeSeparators(saved)));
    EXPECT_TRUE(wizard->reConclusion->toPlainText().contains(QDir::toNativeSeparators(folder + u'/')));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/update.exe")));
    EXPECT_FALSE(QFile::exists(QFileInfo(saved).path() + QStringLiteral("/update.exe")));
    QFile::remove(saved);
    // Test mode is switched off before Finish.
    QStandardPaths::setTestModeEnabled(false);
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpgradeWizardTest, AuthenticatedProxyCarriesTheCatalogue)
{
    Publish(2, 5);
    // The exact header value the proxy demands: "Basic " followed by the base64 of the user name
    // and password that the stub below sets.
    http.requiredProxyAuthorization = "Basic " + QByteArray("alice:s3cret").toBase64();
    auto wizard = Wizard();
    // An address that cannot be resolved, so the catalogue can only come through the proxy, which
    // is the test server.
    wizard->SetDownloadBase(QStringLiteral("http://updates.invalid/"));
    wizard->OnEditProxy = [this](bool& basic, int& port, QString& server, QString& password, QString& user) {
        basic = true;
        port = http.Port();
        server = QStringLiteral("127.0.0.1");
        password = QStringLiteral("s3cret");
        user = QStringLiteral("alice");
        return true;
    };
    // The proxy button calls the stub and applies what it returns. The label then shows
    // server:port.
    wizard->bbProxyParams->click();
    const QNetworkProxy proxy = wizard->Downloader().Manager().proxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.user(), QStringLiteral("alice"));
    EXPECT_EQ(proxy.password(), QStringLiteral("s3cret"));
    EXPECT_EQ(wizard->laProxyParams->text(), QStringLiteral("127.0.0.1:%1").arg(http.Port()));
    wizard->next();
    EXPECT_EQ(wizard->EntryButtons().size(), 1u);
    // The first request may go out without credentials and get the 407. What matters is that the
    // expected header arrived at some point.
    EXPECT_TRUE(http.proxyAuthorizations.contains(http.requiredProxyAuthorization));

    // Without basic authentication neither name nor password goes to the proxy.
    wizard->ApplyProxy(false, 8080, QStringLiteral("s3cret"), QStringLiteral("alice"), QStringLiteral("proxy.lan"));
    EXPECT_TRUE(wizard->Downloader().Manager().proxy().user().isEmpty());
    EXPECT_TRUE(wizard->Downloader().Manager().proxy().password().isEmpty());
}

TEST_F(UpgradeWizardTest, ProxyDialogStoresWhatItShowsAndTheWizardReadsItBack)
{
    TfmProxyParams dialog;
    dialog.show();
    // The dialog's defaults: port 80, authentication off, user name field disabled.
    EXPECT_EQ(dialog.edPort->value(), 80);
    EXPECT_FALSE(dialog.ckBasicAuthentication->isChecked());
    EXPECT_FALSE(dialog.edUserName->isEnabled());
    dialog.SetParams(true, 3128, QStringLiteral("proxy.lan"), QStringLiteral("pw"), QStringLiteral("bob"));
    EXPECT_TRUE(dialog.edPassword->isEnabled());
    EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
    // Unchecking authentication disables the fields but keeps their text, as the user name check
    // shows.
    dialog.ckBasicAuthentication->setChecked(false);
    EXPECT_FALSE(dialog.edPassword->isEnabled());
    EXPECT_EQ(dialog.edUserName->text(), QStringLiteral("bob"));

    bool basic = true;
    int port = 0;
    QString server, password, user;
    // The values read back after unchecking are stored, round-tripped and compared as tuples of
    // references, field by field. The user name is kept even with authentication off.
    dialog.GetParams(basic, port, server, password, user);
    ASSERT_TRUE(WriteProxyParams(basic, port, server, password, user));
    bool basic2 = true;
    int port2 = 0;
    QString server2, password2, user2;
    ASSERT_TRUE(ReadProxyParams(basic2, port2, server2, password2, user2));
    EXPECT_EQ(std::tie(basic2, port2, server2, password2, user2),
              std::tie(basic, port, server, password, user));
    EXPECT_EQ(user2, QStringLiteral("bob"));

    auto wizard = Wizard();   // its first showing applies the stored proxy
    EXPECT_EQ(wizard->laProxyParams->text(), QStringLiteral("proxy.lan:3128"));
    EXPECT_EQ(wizard->Downloader().Manager().proxy().hostName(), QStringLiteral("proxy.lan"));
}

TEST_F(UpgradeWizardTest, PackageToolSignsWhatItBuildsAndEditsTheCatalogue)
{
    QTemporaryDir updates;
    TfmPrepareUpgrade tool;
    QStringList messages;
    tool.OnMessage = [&](const QString& text) { messages << text; };
    tool.SetDestination(updates.path());
    tool.Setup(programName, 0, 2, 5, 4);
    tool.SetBaseFolder(source);
    tool.show();
    // Four info editors, as many as the last argument given to Setup.
    EXPECT_EQ(tool.NewInfos.size(), 4u);
    EXPECT_TRUE(tool.AddFile(source + QStringLiteral("/update.exe")));
    // A file added twice and a file outside the base folder are both refused. Together the two
    // refusals produce exactly one message.
    EXPECT_FALSE(tool.AddFile(source + QStringLiteral("/update.exe")));
    EXPECT_FALSE(tool.AddFile(publisher.filePath(QStringLiteral("elsewhere.txt"))));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(tool.grFileToUpgrade->rowCount(), 1);
    // Creating a package stays disabled until a signing key loads; a file that holds no key leaves
    // it disabled.
    EXPECT_FALSE(tool.bbCreateIt->isEnabled());   // no key yet

    const QString badKey = publisher.filePath(QStringLiteral("bad.key"));
    ASSERT_TRUE(WriteBytes(badKey, "nonsense"));
    EXPECT_FALSE(tool.LoadSigningKey(badKey));
    EXPECT_FALSE(tool.bbCreateIt->isEnabled());
    const QString keyFile = publisher.filePath(QStringLiteral("publisher.key"));
    WriteSecretKeyFile(keyFile, keys.secretKey);
    ASSERT_TRUE(tool.LoadSigningKey(keyFile));
    // The label shows the public key that belongs to the loaded secret key.
    EXPECT_TRUE(tool.laPublicKey->text().contains(PublicKeyText(keys.publicKey)));
    EXPECT_TRUE(tool.bbCreateIt->isEnabled());

    tool.NewInfos[0]->setPlainText(QStringLiteral("Nouveautés"));
    // Creates package 0.2 from the files added. Its signature file must verify against the
    // publisher's public key.
    tool.bbCreateIt->click();
    ASSERT_EQ(tool.lvUpgrades->topLevelItemCount(), 1);
    EXPECT_EQ(tool.lvUpgrades->topLevelItem(0)->text(0), QStringLiteral("0.2"));
    EXPECT_EQ(tool.lvUpgrades->topLevelItem(0)->checkState(0), Qt::Checked);
    const QString package = updates.filePath(tool.laDestinationFilename->text());
    EXPECT_TRUE(VerifyFile(package, ReadBytes(SignatureFileName(package)), keys.publicKey));

    // Selecting the entry loads its info texts into the editors. Apply writes the edited English
    // text into the catalogue and signs the catalogue again.
    tool.lvUpgrades->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(tool.EntryInfos[0]->toPlainText(), QStringLiteral("Nouveautés"));
    EXPECT_TRUE(tool.EntryInfos[3]->isEnabled());
    tool.EntryInfos[2]->setPlainText(QStringLiteral("News"));
    tool.bbApply->click();
    const QString catalogue = updates.filePath(UpgradeCatalogueName(programName));
    EXPECT_EQ(TUpgradesXML(catalogue).GetInfos(0).at(2), QStringLiteral("News"));
    EXPECT_TRUE(VerifyFile(catalogue, ReadBytes(SignatureFileName(catalogue)), keys.publicKey));

    tool.lvUpgrades->topLevelItem(0)->setSelected(true);
    // Deleting the entry also removes its package file and adds the second message.
    tool.bbDelete->click();
    EXPECT_EQ(tool.lvUpgrades->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_EQ(messages.size(), 2);
}

// The windows at their opening size with the real dictionary; with
// HELVORA_GRAB_DIR set, each page is saved there as a picture.
TEST_F(UpgradeWizardTest, WindowsAsTheUserSeesThem)
{
    // The test dictionary is swapped for the real one from the source data, so the windows show
    // their real texts.
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("dico.kbm"))));
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")), File(QStringLiteral("dico.kbm"))));
    Publish(2, 5);
    // A second entry that needs build 99, so the choice page also shows a disabled entry.
    Publish(3, 0, 99);
    const QString grab = qEnvironmentVariable("HELVORA_GRAB_DIR");
    auto save = [&](QWidget& w, const QString& name) {
        // Pending events are handled before each grab, so the layout has settled.
        QCoreApplication::processEvents();
        if (!grab.isEmpty())
            w.grab().save(grab + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    TdmHelvora& dm = Module();
    auto wizard = std::make_unique<TfmUpgrade>();
    wizard->SetProgram(programName, dir.path(), File(programName), 0, 1, 0);
    wizard->SetDownloadBase(http.Base());
    wizard->SetPublicKey(keys.publicKey);
    wizard->SetTranslate([&dm](const QString& key, const QString& text) { return dm.Translate(key, text); });
    // With an update folder set, the welcome page is expected to show the package tool button.
    wizard->SetUpdateFolder(publisher.path());
    wizard->OnError = [this](const QString& text) { errors << text; };
    wizard->show();
    EXPECT_GE(wizard->width(), 640);
    EXPECT_GE(wizard->height(), 440);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Mise à jour du logiciel"));
    EXPECT_EQ(wizard->ckShowAllUpgrades->text(), QStringLiteral("Voir toute les mises à jour"));
    EXPECT_TRUE(wizard->bbCreateUpdate->isVisible());
    EXPECT_FALSE(wizard->button(QWizard::BackButton)->isVisible());
    save(*wizard, QStringLiteral("upgrade-1-welcome"));
    wizard->next();
    ASSERT_EQ(wizard->EntryButtons().size(), 2u);
    EXPECT_TRUE(wizard->button(QWizard::BackButton)->isVisible());
    // The steps beside the page, each set off with the French no-break space.
    const QString routeMap = wizard->laRouteMap->text();
    EXPECT_TRUE(routeMap.contains(QStringLiteral(u"<i>Etape précédente</i>\u00a0: "))) << routeMap.toStdString();
    EXPECT_TRUE(routeMap.contains(QStringLiteral(u"<i>Etape suivante</i>\u00a0: "))) << routeMap.toStdString();
    save(*wizard, QStringLiteral("upgrade-2-choice"));
    // next() goes on with the one entry that can be chosen, 0.2, and ends on the finish page.
    wizard->next();
    EXPECT_EQ(wizard->currentId(), TfmUpgrade::wpFinishUpgradeId);
    save(*wizard, QStringLiteral("upgrade-3-finish"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    TfmProxyParams proxy;
    proxy.show();
    EXPECT_TRUE(proxy.edServer->isVisible());
    save(proxy, QStringLiteral("proxy"));

    TfmPrepareUpgrade tool;
    // Version 0.3.1 over the publisher's folder, where both packages published above are listed.
    tool.Setup(programName, 0, 3, 1, 4);
    tool.SetDestination(destination);
    tool.SetBaseFolder(source);
    tool.AddFile(source + QStringLiteral("/update.exe"));
    tool.show();
    EXPECT_EQ(tool.lvUpgrades->topLevelItemCount(), 2);
    save(tool, QStringLiteral("package-tool"));
    // The second tab. Selecting an entry there enables its info editors.
    tool.findChild<QTabWidget*>(QStringLiteral("pcPages"))->setCurrentIndex(1);
    tool.lvUpgrades->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(tool.EntryInfos[0]->isEnabled());
    save(tool, QStringLiteral("package-tool-upgrades"));
}

namespace {

using DownloadMessageTest = DictionaryShellTest;

} // namespace

// A failed transfer says why in the user's language, not in Qt's words.
TEST_F(DownloadMessageTest, NetworkReasonIsInTheUsersLanguage)
{
    TdmHelvora& dm = Module();
    // Same trick as before: a freed port where the connection is very likely refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/update.bin").arg(closedPort));
    struct Case {
        int language;
        const char* failed;   // the message around the address and the reason
        std::map<QNetworkReply::NetworkError, const char*> reasons;
    };
    // Languages 0, 1 and 3. Timeout and cancellation share one text. An error with no text of its
    // own is shown by its number, here ProtocolFailure's enum value 399.
    const Case cases[] = {
        {0, "Le téléchargement de %1 a échoué\u00a0: %2.",
         {{QNetworkReply::HostNotFoundError, "le serveur est introuvable"},
          {QNetworkReply::ConnectionRefusedError, "le serveur refuse la connexion"},
          {QNetworkReply::TimeoutError, "le serveur ne répond pas"},
          {QNetworkReply::OperationCanceledError, "le serveur ne répond pas"},
          {QNetworkReply::TemporaryNetworkFailureError, "aucune connexion au réseau"},
          {QNetworkReply::SslHandshakeFailedError, "la connexion sécurisée a échoué"},
          {QNetworkReply::ContentNotFoundError, "le fichier n'existe pas sur le serveur"},
          {QNetworkReply::ProtocolFailure, "erreur de réseau n° 399"}}},
        {1, "Das Herunterladen von %1 ist fehlgeschlagen: %2.",
         {{QNetworkReply::HostNotFoundError, "der Server wurde nicht gefunden"},
          {QNetworkReply::ConnectionRefusedError, "der Server verweigert die Verbindung"},
          {QNetworkReply::TimeoutError, "der Server antwortet nicht"},
          {QNetworkReply::OperationCanceledError, "der Server antwortet nicht"},
          {QNetworkReply::TemporaryNetworkFailureError, "keine Netzwerkverbindung"},
          {QNetworkReply::SslHandshakeFailedError, "die sichere Verbindung ist fehlgeschlagen"},
          {QNetworkReply::ContentNotFoundError, "die Datei existiert nicht auf dem Server"},
          {QNetworkReply::ProtocolFailure, "Netzwerkfehler Nr. 399"}}},
        {3, "Il download di %1 non è riuscito: %2.",
         {{QNetworkReply::HostNotFoundError, "il server non è stato trovato"},
          {QNetworkReply::ConnectionRefusedError, "il server rifiuta la connessione"},
          {QNetworkReply::TimeoutError, "il server non risponde"},
          {QNetworkReply::OperationCanceledError, "il server non risponde"},
          {QNetworkReply::TemporaryNetworkFailureError, "nessuna connessione di rete"},
          {QNetworkReply::SslHandshakeFailedError, "la connessione sicura non è riuscita"},
          {QNetworkReply::ContentNotFoundError, "il file non esiste sul server"},
          {QNetworkReply::ProtocolFailure, "errore di rete n. 399"}}},
    };
    for (const Case& c : cases) {
        dm.Translator().SetLanguage(c.language);
        for (const auto& [error, reason] : c.reasons)
            EXPECT_EQ(NetworkFailureReason(error), QString::fromUtf8(reason)) << c.language << " " << int(error);
        TUpgradeDownloader downloader;
        // The second argument bounds the size. The next test's 4096-byte reply exceeds 1024 and is
        // reported as too much data.
        const TDownloadResult result = downloader.Get(closed, 1024);
        EXPECT_FALSE(result.Ok);
        // The message is built from the address as displayed and the refused-connection reason of
        // the same language.
        EXPECT_EQ(result.Error, QString::fromUtf8(c.failed).arg(closed.toDisplayString(),
                                                                QString::fromUtf8(c.reasons.at(QNetworkReply::ConnectionRefusedError))));
    }
}

// What the server answers, or sends too much of, and a download the disk
// does not take: each told in the user's language.
TEST_F(DownloadMessageTest, ServerAnswersAndFullDiskAreToldInTheUsersLanguage)
{
    TdmHelvora& dm = Module();
    // A server of this test alone, since this fixture has none.
    TTestHttpServer http;
    http.routes[QStringLiteral("/broken")] = {500, "oops"};
    http.routes[QStringLiteral("/big")] = {200, QByteArray(4096, 'b')};
    http.routes[QStringLiteral("/package")] = {200, QByteArray(512 * 1024, 'p')};
    const QString base = http.Base();
    const QString target = File(QStringLiteral("update.bin"));
    const struct {
        int language;
        QString status, tooMuch, missing, full;
    } cases[] = {
        {0, QStringLiteral("Le téléchargement de %1broken a échoué\u00a0: le serveur répond par le code 500.").arg(base),
         QStringLiteral("Le téléchargement de %1big a échoué\u00a0: le serveur envoie plus de données que prévu.").arg(base),
         QStringLiteral("Le téléchargement de %1gone a échoué\u00a0: le fichier n'existe pas sur le serveur.").arg(base),
         QStringLiteral(u"Le fichier «\u00a0%1\u00a0» ne peut pas être enregistré\u00a0: ").arg(QDir::toNativeSeparators(target))},
        {1, QStringLiteral("Das Herunterladen von %1broken ist fehlgeschlagen: der Server antwortet mit dem Code 500.").arg(base),
         QStringLiteral("Das Herunterladen von %1big ist fehlgeschlagen: der Server sendet mehr Daten als erwartet.").arg(base),
         QStringLiteral("Das Herunterladen von %1gone ist fehlgeschlagen: die Datei existiert nicht auf dem Server.").arg(base),
         QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: ").arg(QDir::toNativeSeparators(target))},
    };
    for (const auto& c : cases) {
        dm.Translator().SetLanguage(c.language);
        TUpgradeDownloader downloader;
        EXPECT_EQ(downloader.Get(QUrl(base + QStringLiteral("broken")), 1024).Error, c.status);
        EXPECT_EQ(downloader.Get(QUrl(base + QStringLiteral("big")), 1024).Error, c.tooMuch);
        EXPECT_EQ(downloader.Get(QUrl(base + QStringLiteral("gone")), 1024).Error, c.missing);
        TDownloadResult result;
        {
            // The file size limit lasts only for this block, so the checks below run without it.
            // Systems that cannot set a limit skip the check.
            TShortWrites limit(64 * 1024);
            if (!limit.Active())
                GTEST_SKIP() << "no file size limit on this system";
            // The 512 KiB package passes the 64 KiB limit, so writing fails. -1 is given here
            // where Get used 1024.
            result = downloader.GetToFile(QUrl(base + QStringLiteral("package")), target, -1);
        }
        EXPECT_FALSE(result.Ok);
        // Checked by prefix, because the reason reported by the system follows it. The partly
        // written target must be gone.
        EXPECT_TRUE(result.Error.startsWith(c.full)) << result.Error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}
