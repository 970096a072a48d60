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
    ScriptedMessages msgs;
    QTemporaryDir home;
    std::unique_ptr<TData> data;
    QString databasePath;
};

} // namespace testing_support
