#pragma once

#include <QString>
#include <QVariantList>

class TData;

// The first column of the first row of "SELECT COUNT(*) ..." run with its "?" parameters on
// the shared query, for counts whose conditions hold typed text. ok turns false after a
// reported error (the count is then 0).
int CountRows(TData& data, const QString& statement, const QVariantList& params, bool& ok);
