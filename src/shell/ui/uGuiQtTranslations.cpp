#include "uGuiQtTranslations.h"

#include "uTranslater.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTranslator>

namespace {

// Owned by the application object, so that it goes with it.
QPointer<QTranslator>& Current()
{
    static QPointer<QTranslator> translator;
    return translator;
}

QString& Folder()
{
    static QString folder;
    return folder;
}

// The language code and folder of the catalogue in place ("" while none).
QString& LoadedFrom()
{
    static QString loaded;
    return loaded;
}

} // namespace

void SetQtTranslationsFolder(const QString& folder)
{
    Folder() = folder;
    LoadedFrom().clear();
}

bool LoadQtTranslations(TTranslater& translator)
{
    if (!QCoreApplication::instance())
        return false;
    QPointer<QTranslator>& current = Current();
    const QString folder = Folder().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder();
    const QString code = translator.LanguageCode(translator.Language());
    // Every retranslation of the windows asks: the catalogue in place serves
    // as long as the language stays.
    const QString from = code + u'|' + folder;
    if (current && LoadedFrom() == from)
        return true;
    delete current.data();   // leaves the application's translators
    LoadedFrom().clear();
    // The language alone: the system's locale (a German system with French
    // chosen) has no say.
    const QLocale locale(code);
    auto* catalogue = new QTranslator(QCoreApplication::instance());
    const bool loaded = catalogue->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    if (loaded) {
        QCoreApplication::installTranslator(catalogue);
        current = catalogue;
        LoadedFrom() = from;
    } else {
        delete catalogue;
    }
    // Installed last, a translator is asked first: the dictionary's texts of
    // the standard buttons go before Qt's.
    if (translator.ResourceHook()) {
        translator.SetResourceHook(false);
        translator.SetResourceHook(true);
    }
    return loaded;
}
