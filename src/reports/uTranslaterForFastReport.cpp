/*
 * Hooks the report layouts into the translator as an extension that uses the "RPT_" prefix.
 * TranslateLayout hands this object to the layout, which translates its own texts with it.
 */
#include "uTranslaterForFastReport.h"

#include "uReportLayout.h"

TTranslaterForFastReport::TTranslaterForFastReport(TTranslater* translator, const QString& prefix)
    : TTranslaterExtension(translator, prefix)
{
    m_brackets = QStringLiteral("\"\"");
}

bool TTranslaterForFastReport::HandlesComponent(QObject* component, const QString& key)
{
    Q_UNUSED(component);
    Q_UNUSED(key);
    return false;
}

void TTranslaterForFastReport::TranslateLayout(TReportLayout& layout)
{
    layout.Translate(*this);
}

QString TTranslaterForFastReport::ClassName() const
{
    return QStringLiteral("TTranslaterForFastReport");
}
