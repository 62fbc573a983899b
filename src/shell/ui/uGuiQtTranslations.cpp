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

} // namespace

void SetQtTranslationsFolder(const QString& folder)
{
    Folder() = folder;
}

bool LoadQtTranslations(TTranslater& translator)
{
    if (!QCoreApplication::instance())
        return false;
    QPointer<QTranslator>& current = Current();
    delete current.data();   // leaves the application's translators
    const QString folder = Folder().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder();
    const QLocale locale(translator.LanguageCode(translator.Language()));
    auto* catalogue = new QTranslator(QCoreApplication::instance());
    const bool loaded = catalogue->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    if (loaded) {
        QCoreApplication::installTranslator(catalogue);
        current = catalogue;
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
