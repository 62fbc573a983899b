/*
 * Registers a file extension with the freedesktop desktop through files in the user's data folder,
 * and reads such a registration back. ReadAssociation finds the extension's type in the user's
 * mime packages and then reads the desktop entry that xdg-mime names as that type's default.
 * RegisterAssociation writes a mime package and a desktop entry, then runs update-mime-database
 * and xdg-mime. Every external command passes through Run and the runner held in m_runner, which
 * the constructor sets to RunProcess. Save/LoadSettings keep the same fields as a fixed binary
 * record of 256-byte short strings and flag bytes.
 */
#include "uATShell.h"

#include "uCodepage.h"
#include "uErrors.h"
#include "uTranslater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// These keys are the program's own additions to the desktop entry. They carry the flags and verb
// parameters that the standard keys have no place for, and ReadAssociation reads them back.
const QString kShowInNewKey = QStringLiteral("X-Helvora-ShowInNew");
const QString kQuickViewKey = QStringLiteral("X-Helvora-QuickView");
const QString kParametersKey = QStringLiteral("X-Helvora-Parameters");
const QString kMimePrefix = QStringLiteral("application/x-");

// A value of a desktop entry key: backslash, newline, tab and carriage return
// escaped as the entry format wants them.
QString EscapeValue(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// The reverse of EscapeValue, plus "\s" for a space. An unknown escape keeps the character after
// the backslash, and a trailing lone backslash stays as it is. For example, "a\sb" gives "a b" and
// "\q" gives "q".
QString UnescapeValue(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            QChar n = text[++i];
            switch (n.unicode()) {
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case 'r': out += u'\r'; break;
            case 's': out += u' '; break;
            default: out += n;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Groups of a desktop entry: group name -> key -> (unescaped) value.
using TGroups = QMap<QString, QMap<QString, QString>>;

// Lines before the first group, comments, and lines with no "=" or nothing before it are skipped.
// A key met twice keeps its last value. A missing or unreadable file gives no groups.
TGroups ReadDesktopFile(const QString& fileName, QStringList* groupOrder = nullptr)
{
    TGroups groups;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            if (groupOrder && !groupOrder->contains(group))
                *groupOrder << group;
            // The group is created even when it has no keys, so a bare header still appears in the
            // map.
            groups[group];
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq <= 0 || group.isEmpty())
            continue;
        groups[group][line.left(eq).trimmed()] = UnescapeValue(line.mid(eq + 1).trimmed());
    }
    return groups;
}

// The arguments of an Exec value (quoting and escapes removed, "%%" kept as
// "%"); field codes stay as they are.
QStringList SplitExec(const QString& exec)
{
    // Quotes and backslashes are handled as follows: inside quotes a backslash takes the next
    // character literally, and outside quotes a backslash is kept as an ordinary character. For
    // example, "/opt/my app/run" %f gives ["/opt/my app/run", "%f"].
    QStringList args;
    QString cur;
    bool inArg = false, quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                cur += exec[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == u' ' || c == u'\t') {
            if (inArg)
                args << cur;
            cur.clear();
            inArg = false;
        } else if (c == u'"') {
            // An empty quoted argument ("") still counts as an argument, because inArg is set at
            // the opening quote.
            quoted = true;
            inArg = true;
        } else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            cur += u'%';
            ++i;
            inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg)
        args << cur;
    return args;
}

QStringList DataDirs()
{
    // The user's data folder comes first, so a user entry is found before the system ones listed
    // in XDG_DATA_DIRS.
    QStringList dirs{TATShell::DataHome()};
    QString env = qEnvironmentVariable("XDG_DATA_DIRS");
    if (env.isEmpty())
        env = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : env.split(u':', Qt::SkipEmptyParts))
        dirs << d;
    return dirs;
}

// A desktop file id ("helvora.desktop", "vendor-app.desktop") to its file:
// the first data folder that holds it under applications/.
QString FindDesktopFile(const QString& id)
{
    // Empty ids, ids containing "..", and ids that do not end in ".desktop" are refused, so the id
    // can never lead out of an applications folder.
    if (id.isEmpty() || id.contains(QStringLiteral("..")) || !id.endsWith(QStringLiteral(".desktop")))
        return {};
    for (const QString& dir : DataDirs()) {
        const QString base = dir + QStringLiteral("/applications/");
        QString path = base + id;
        if (QFileInfo(path).isFile())
            return path;
        // "vendor-app.desktop" may stand in applications/vendor/app.desktop.
        QString nested = id;
        int dash;
        // Dashes are turned into slashes one at a time from the left, and each step is tried. For
        // "a-b-c.desktop", the paths tried are "a/b-c.desktop" and then "a/b/c.desktop". A dash in
        // the first position ends the search.
        while ((dash = nested.indexOf(u'-')) > 0) {
            nested[dash] = u'/';
            if (QFileInfo(base + nested).isFile())
                return base + nested;
        }
    }
    return {};
}

// A short string of 256 bytes: its length byte and up to 255 characters.
void PutShortString(QByteArray& record, const QString& text)
{
    // The text is encoded as Windows-1252 and cut to 255 bytes. The zero padding makes every
    // string take exactly 256 bytes, whatever its length.
    QByteArray bytes = EncodeCp1252(text).left(255);
    record.append(static_cast<char>(bytes.size()));
    record.append(bytes);
    record.append(QByteArray(255 - bytes.size(), '\0'));
}

QString GetShortString(const QByteArray& record, int& pos)
{
    const int len = static_cast<unsigned char>(record[pos]);
    QString text = DecodeCp1252(record.mid(pos + 1, len));
    // The position always moves by 256 bytes, whatever the length byte says, which keeps the
    // reader in step with PutShortString.
    pos += 256;
    return text;
}

void WriteWhole(const QString& fileName, const QByteArray& bytes)
{
    // The folder is created first. QSaveFile writes to a temporary file and replaces the target
    // only on commit, so a failed write leaves the old file in place and throws EFileError.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFileError(QStringLiteral("Could not write ") + fileName);
}

// Identifier of a desktop action for a verb (letters, digits and "-").
QString ActionId(const QString& verb, int index)
{
    QString id;
    for (QChar c : verb)
        id += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : u'-';
    if (id.isEmpty())
        id = QStringLiteral("verb");
    return id + QStringLiteral("-") + QString::number(index + 1);
}

}  // namespace

TATShell::TATShell() : m_runner(&TATShell::RunProcess) {}

TRunResult TATShell::RunProcess(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.start();
    TRunResult r;
    // A program that does not start within 10 seconds gives -2. One still running after 30 seconds
    // is killed and gives -1, as does a crash. Only standard output is kept.
    if (!p.waitForStarted(10000)) {
        r.exitCode = -2;
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        r.exitCode = -1;
        return r;
    }
    r.output = p.readAllStandardOutput();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

TRunResult TATShell::Run(const QString& program, const QStringList& arguments) const
{
    // With no runner, the result is a default-constructed TRunResult.
    return m_runner ? m_runner(program, arguments) : TRunResult{};
}

void TATShell::Message(const QString& text) const
{
    if (m_message)
        m_message(text);
}

QString TATShell::DataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString TATShell::MimeTypeFor(const QString& keyName) { return kMimePrefix + keyName; }

QString TATShell::DesktopFileName() const
{
    return DataHome() + QStringLiteral("/applications/") + KeyName + QStringLiteral(".desktop");
}

QString TATShell::MimePackageFileName() const
{
    return DataHome() + QStringLiteral("/mime/packages/") + KeyName + QStringLiteral(".xml");
}

void TATShell::SetExtension(const QString& extension)
{
    // Trims and lowercases the extension and adds a leading dot, so " BLD" becomes ".bld". The
    // association fields are then reloaded for it.
    QString e = extension.trimmed().toLower();
    if (!e.isEmpty() && !e.startsWith(u'.'))
        e.prepend(u'.');
    m_extension = e;
    ReadAssociation();
}

QString TATShell::ExecLine(const QString& program, const QStringList& arguments)
{
    // Each argument is put in double quotes. A backslash is placed before ", `, $ and \, and % is
    // doubled. For example, a$b becomes "a\$b".
    auto quote = [](const QString& arg) {
        QString q = QStringLiteral("\"");
        for (QChar c : arg) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                q += u'\\';
            if (c == u'%')
                q += u'%';
            q += c;
        }
        return q + u'"';
    };
    QStringList parts{quote(program)};
    for (const QString& a : arguments)
        parts << (a == QStringLiteral("%f") ? a : quote(a));
    return parts.join(u' ');
}

QStringList TATShell::ArgumentsOfVerb(const QString& parameters) const
{
    // The parameters are split as a shell would split them. With ppBefore they come before the
    // file code, for example "-p x" gives ["-p", "x", "%f"]; otherwise they come after it.
    const QStringList params = QProcess::splitCommand(parameters);
    QStringList args;
    if (ParamPos == TParamPos::ppBefore)
        args << params << QStringLiteral("%f");
    else
        args << QStringLiteral("%f") << params;
    return args;
}

QString TATShell::DesktopEntryText() const
{
    struct TVerb { QString id, verb, params; };
    std::vector<TVerb> verbs;
    // ShellCommands holds comma-separated "verb|parameters" items, and the part after the bar is
    // optional. Items whose verb is blank are skipped, so they take no index.
    const QStringList items = ShellCommands.split(u',', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const int bar = item.indexOf(u'|');
        const QString verb = bar < 0 ? item : item.left(bar);
        const QString params = bar < 0 ? QString() : item.mid(bar + 1);
        if (verb.trimmed().isEmpty())
            continue;
        verbs.push_back({ActionId(verb, static_cast<int>(verbs.size())), verb, params});
    }

    QString t;
    t += QStringLiteral("[Desktop Entry]\n");
    t += QStringLiteral("Type=Application\n");
    t += QStringLiteral("Name=") + EscapeValue(TypeName) + u'\n';
    // ExecLine quotes the arguments and EscapeValue then doubles each backslash, so that
    // ReadDesktopFile's unescaping followed by SplitExec gives the program path back.
    t += QStringLiteral("Exec=") + EscapeValue(ExecLine(PathToApp, {QStringLiteral("%f")})) + u'\n';
    t += QStringLiteral("Icon=") + EscapeValue(IconPath) + u'\n';
    t += QStringLiteral("MimeType=") + MimeTypeFor(KeyName) + QStringLiteral(";\n");
    t += QStringLiteral("Terminal=false\n");
    // NoDisplay keeps the entry out of application menus while it still handles the type.
    t += QStringLiteral("NoDisplay=true\n");
    if (ShowInNew)
        t += kShowInNewKey + QStringLiteral("=true\n");
    if (QuickView)
        t += kQuickViewKey + QStringLiteral("=true\n");
    if (!verbs.empty()) {
        t += QStringLiteral("Actions=");
        for (const TVerb& v : verbs)
            t += v.id + u';';
        t += u'\n';
    }
    for (const TVerb& v : verbs) {
        t += QStringLiteral("\n[Desktop Action ") + v.id + QStringLiteral("]\n");
        t += QStringLiteral("Name=") + EscapeValue(v.verb) + u'\n';
        const QStringList args = v.params.isEmpty() ? QStringList{QStringLiteral("%f")}
                                                    : ArgumentsOfVerb(v.params);
        t += QStringLiteral("Exec=") + EscapeValue(ExecLine(PathToApp, args)) + u'\n';
        // The raw parameter text is stored next to the action's Exec, so ReadAssociation can
        // rebuild the "verb|parameters" item without parsing the command line.
        if (!v.params.isEmpty())
            t += kParametersKey + u'=' + EscapeValue(v.params) + u'\n';
    }
    return t;
}

QString TATShell::MimePackageText() const
{
    QString text;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), MimeTypeFor(KeyName));
    w.writeTextElement(QStringLiteral("comment"), TypeName);
    w.writeEmptyElement(QStringLiteral("glob"));
    // The glob uses the extension as it is stored, so m_extension must carry its leading dot for
    // "*.bld" to match.
    w.writeAttribute(QStringLiteral("pattern"), u'*' + m_extension);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return text;
}

// The mime type that one of the user's mime packages gives to Extension;
// empty when none does. Sets *comment to the type's comment.
static QString FindMimeType(const QString& extension, QString* comment)
{
    // Only the user's own mime packages are searched, in file name order. The first type with a
    // matching glob wins.
    const QDir dir(TATShell::DataHome() + QStringLiteral("/mime/packages"));
    const QString pattern = u'*' + extension;
    for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader r(&f);
        QString type, typeComment;
        bool match = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == QLatin1String("mime-type")) {
                    type = r.attributes().value(QLatin1String("type")).toString();
                    typeComment.clear();
                    match = false;
                } else if (r.name() == QLatin1String("glob")) {
                    // Globs are compared without regard to case, so "*.BLD" matches ".bld".
                    if (r.attributes().value(QLatin1String("pattern")).toString().compare(pattern, Qt::CaseInsensitive) == 0)
                        match = true;
                } else if (r.name() == QLatin1String("comment") && !r.attributes().hasAttribute(QLatin1String("xml:lang"))) {
                    typeComment = r.readElementText();
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("mime-type") && match) {
                if (comment)
                    *comment = typeComment;
                return type;
            }
        }
    }
    return {};
}

QString TATShell::MimeTypeOfExtension() const
{
    if (m_extension.isEmpty() || m_extension == QStringLiteral("."))
        return {};
    return FindMimeType(m_extension, nullptr);
}

QString TATShell::GetAssociatedProgram()
{
    const QString type = MimeTypeOfExtension();
    if (type.isEmpty())
        return {};
    const TRunResult r = Run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (r.exitCode != 0)
        return {};
    const QString file = FindDesktopFile(QString::fromUtf8(r.output).trimmed());
    if (file.isEmpty())
        return {};
    const QStringList exec = SplitExec(ReadDesktopFile(file).value(QStringLiteral("Desktop Entry")).value(QStringLiteral("Exec")));
    return exec.isEmpty() ? QString() : exec.first();
}

bool TATShell::ReadAssociation()
{
    // Every field is cleared first, so an extension with no registration leaves them all empty
    // rather than holding the previous extension's values.
    KeyName.clear();
    IconPath.clear();
    PathToApp.clear();
    TypeName.clear();
    QuickView = false;
    ShowInNew = false;
    ShellCommands.clear();
    if (m_extension.isEmpty() || m_extension == QStringLiteral("."))
        return false;
    QString comment;
    const QString type = FindMimeType(m_extension, &comment);
    if (type.isEmpty())
        return false;
    // Removes the "application/x-" prefix that MimeTypeFor adds, so a type written by
    // RegisterAssociation gives back the same KeyName.
    KeyName = type.startsWith(kMimePrefix) ? type.mid(kMimePrefix.size()) : type;
    TypeName = comment;

    // The desktop entry: the default application of the type, else our own.
    QString file;
    const TRunResult r = Run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (r.exitCode == 0)
        file = FindDesktopFile(QString::fromUtf8(r.output).trimmed());
    // When no default is known, the program's own entry is used if it exists.
    if (file.isEmpty() && QFileInfo(DesktopFileName()).isFile())
        file = DesktopFileName();
    // The type is known but has no entry, so the answer is still true, with only KeyName and
    // TypeName filled.
    if (file.isEmpty())
        return true;
    QStringList order;
    const TGroups groups = ReadDesktopFile(file, &order);
    const auto& main = groups.value(QStringLiteral("Desktop Entry"));
    const QStringList exec = SplitExec(main.value(QStringLiteral("Exec")));
    if (!exec.isEmpty())
        PathToApp = exec.first();
    IconPath = main.value(QStringLiteral("Icon"));
    ShowInNew = main.value(kShowInNewKey).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    QuickView = main.value(kQuickViewKey).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    for (const QString& id : main.value(QStringLiteral("Actions")).split(u';', Qt::SkipEmptyParts)) {
        const auto action = groups.value(QStringLiteral("Desktop Action ") + id);
        const QString verb = action.value(QStringLiteral("Name"));
        // "open" actions are left out, since the main Exec already opens the file.
        if (verb.isEmpty() || verb.compare(QStringLiteral("open"), Qt::CaseInsensitive) == 0)
            continue;
        // Each item ends with a comma. DesktopEntryText splits with SkipEmptyParts, so the
        // trailing comma makes no empty verb.
        ShellCommands += verb + u'|' + action.value(kParametersKey) + u',';
    }
    return true;
}

bool TATShell::Associate()
{
    // Every field must be filled and the program must exist as a file; otherwise nothing is
    // written.
    if (KeyName.isEmpty() || IconPath.isEmpty() || TypeName.isEmpty() || m_extension.isEmpty()
        || m_extension == QStringLiteral(".") || !QFileInfo(PathToApp).isFile())
        return false;
    return RegisterAssociation(m_extension, PathToApp, ShowInNew, TypeName, KeyName, IconPath);
}

bool TATShell::RegisterAssociation(const QString& extension, const QString& program, bool showInNew,
                                   const QString& typeName, const QString& keyName, const QString& icon)
{
    // A missing program is reported through Message and gives false. Failures after that point
    // throw instead.
    if (!QFileInfo(program).isFile()) {
        Message(QStringLiteral("Error: Program not found: ") + program);
        return false;
    }
    m_extension = extension.trimmed().toLower();
    if (!m_extension.isEmpty() && !m_extension.startsWith(u'.'))
        m_extension.prepend(u'.');
    PathToApp = program;
    ShowInNew = showInNew;
    TypeName = typeName;
    KeyName = keyName;
    IconPath = icon;

    // The package and the entry are written before the tools run. update-mime-database rebuilds
    // the type data from the mime folder, and xdg-mime then makes the new entry the type's
    // default.
    WriteWhole(MimePackageFileName(), MimePackageText().toUtf8());
    WriteWhole(DesktopFileName(), DesktopEntryText().toUtf8());

    const TRunResult db = Run(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
    if (db.exitCode != 0)
        throw EHelvora(QStringLiteral("The file types could not be updated (update-mime-database)"));
    const TRunResult def = Run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), KeyName + QStringLiteral(".desktop"),
                                                            MimeTypeFor(KeyName)});
    if (def.exitCode != 0)
        throw EHelvora(QStringLiteral("The file type could not be associated (xdg-mime)"));
    return true;
}

bool TATShell::SaveSettings(const QString& fileName)
{
    // The record is six 256-byte strings and three flag bytes, 1539 bytes in all. The ShowInNew
    // byte sits between TypeName and PathToApp, and LoadSettings must read the fields in this same
    // order.
    QByteArray record;
    record.reserve(SettingsRecordSize);
    PutShortString(record, KeyName);
    PutShortString(record, m_extension);
    PutShortString(record, IconPath);
    PutShortString(record, TypeName);
    record.append(static_cast<char>(ShowInNew ? 1 : 0));
    PutShortString(record, PathToApp);
    PutShortString(record, ShellCommands);
    // A byte of 1 means the parameters come after the file; 0 means before.
    record.append(static_cast<char>(ParamPos == TParamPos::ppAfter ? 1 : 0));
    record.append(static_cast<char>(QuickView ? 1 : 0));
    try {
        WriteWhole(fileName, record);
    } catch (const EHelvora&) {
        Message(QStringLiteral("Could not open ") + fileName);
        return false;
    }
    return true;
}

bool TATShell::LoadSettings(const QString& fileName)
{
    QFile f(fileName);
    QByteArray record;
    // An unreadable file and a record that is too short give the same message and false. In both
    // cases no field is changed.
    if (f.open(QIODevice::ReadOnly))
        record = f.read(SettingsRecordSize);
    if (record.size() != SettingsRecordSize) {
        Message(QStringLiteral("Could not open ") + fileName);
        return false;
    }
    int pos = 0;
    KeyName = GetShortString(record, pos);
    const QString ext = GetShortString(record, pos);
    IconPath = GetShortString(record, pos);
    TypeName = GetShortString(record, pos);
    ShowInNew = record[pos++] != 0;
    PathToApp = GetShortString(record, pos);
    ShellCommands = GetShortString(record, pos);
    ParamPos = record[pos++] != 0 ? TParamPos::ppAfter : TParamPos::ppBefore;
    QuickView = record[pos++] != 0;
    // The loaded settings stay; the answer tells whether the extension is
    // registered at present.
    m_extension = ext.toLower();
    if (!m_extension.isEmpty() && !m_extension.startsWith(u'.'))
        m_extension.prepend(u'.');
    return !MimeTypeOfExtension().isEmpty();
}

TAssocCheck CheckFileAssociation(TATShell& shell, const QString& programFile,
                                 const std::function<bool(const QString&)>& ask, TTranslater* translator)
{
    // If the default program of the type is already this one, nothing is asked. If there is none,
    // the program registers itself without asking.
    const QString registered = shell.GetAssociatedProgram();
    if (registered == programFile)
        return TAssocCheck::acAlreadyOurs;
    if (!registered.isEmpty()) {
        QString text = QStringLiteral("Les fichiers .%s sont déjà associés a\u00a0:\r\n%s\r\nVoulez-vous les associés à ce programme\u00a0?");
        if (translator) {
            bool isRTF = false;
            QString translated;
            translator->TranslateKey(QStringLiteral("FileAlreadyAssociated"), text, translated, isRTF,
                                     QStringLiteral("TdmHelvora.CheckFileAssociation"));
            text = translated;
        }
        // The dictionary's text is data: its "%s" are filled in one by one.
        const QString values[] = {QStringLiteral("bld"), registered};
        QString question;
        int next = 0;
        for (int i = 0; i < text.size(); ++i) {
            // Only the first two "%s" are filled, the first with "bld" and the second with the
            // current program. Any further "%s" stays as written, and a text with none gets no
            // values.
            if (next < 2 && text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
                question += values[next++];
                ++i;
            } else {
                question += text[i];
            }
        }
        // With no question callback, or with a "no" answer, the association is left as it was.
        if (!ask || !ask(question))
            return TAssocCheck::acDeclined;
    }
    return shell.Associate() ? TAssocCheck::acRegistered : TAssocCheck::acFailed;
}
