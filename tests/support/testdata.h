#pragma once

#include "database/data.h"
#include "database/messages.h"

#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A data module connected to a fresh database at the current version, with every message
// recorded instead of shown.
class TestData
{
public:
    TestData();

    // Statements on the shared transaction, each committed at once.
    void exec(const QString& statement, const QVariantList& params = {});
    QList<QVariantList> rows(const QString& statement, const QVariantList& params = {});
    // Inserts one row from alternating column names and values.
    void insert(const QString& table, const QVariantList& columnsAndValues);

    ScriptedMessages msgs;
    QTemporaryDir home;
    std::unique_ptr<TData> data;
    QString databasePath;
};

// Writes a script of one statement per line as "skript.sql" into `folder`; returns its path.
QString WriteScriptFile(const QString& folder, const QStringList& lines);

} // namespace testing_support
