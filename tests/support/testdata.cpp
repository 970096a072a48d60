#include "tests/support/testdata.h"

#include "database/programfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <stdexcept>

namespace testing_support {

TestData::TestData()
{
    databasePath = DefaultDatabasePath(home.path());
    QDir().mkpath(QFileInfo(databasePath).absolutePath());
    if (!QFile::copy(templateDatabasePath(), databasePath))
        throw std::runtime_error("template database cannot be copied to " + databasePath.toStdString());
    QFile::setPermissions(databasePath, QFile::ReadOwner | QFile::WriteOwner);
    data = std::make_unique<TData>(home.path());
    if (!data->DataModuleCreate())
        throw std::runtime_error("data module does not connect: " + msgs.texts().join(QLatin1Char('\n')).toStdString());
}

} // namespace testing_support
