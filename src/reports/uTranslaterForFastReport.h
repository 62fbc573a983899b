#pragma once
// The translation of the report layouts: every keyed text of a layout is
// looked up under "RPT_" + the key of its name; a missing translation is
// marked with two double quotes around the language code.
#include "uTranslater.h"

class TReportLayout;

class TTranslaterForFastReport : public TTranslaterExtension {
public:
    explicit TTranslaterForFastReport(TTranslater* translator,
                                      const QString& prefix = QStringLiteral("RPT_"));
    // Layouts are not components of a window or data module: they are
    // translated through TranslateLayout. Always false, so that the
    // translator applies its own rules to any component it is given.
    bool HandlesComponent(QObject* component, const QString& key) override;
    void TranslateLayout(TReportLayout& layout);
    QString ClassName() const override;
};
