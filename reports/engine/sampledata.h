#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"

#include <QStringList>

namespace reports {

// Made-up data for a template: the fields its master dataset's texts and group conditions
// name, filled with plausible values by field name (employees change every ten rows), and
// the common report variables. The designer previews with it and the delivered templates are
// checked and measured with it.
struct SampleData
{
    ReportData data;
    QString dataset;
    QStringList fields;
    QList<ReportData::Row> rows;
};

SampleData MakeSampleData(const ReportTemplate& report, int rowCount, const QString& title = QString());

// The fields of a dataset that a template's texts and conditions name ("Dataset."FIELD""), sorted.
QStringList ReferencedFields(const ReportTemplate& report, const QString& dataset);

} // namespace reports
