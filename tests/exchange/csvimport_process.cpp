// The personnel import as a process of its own, for the tests that kill an import mid-work:
// reads a file "Name;Vorname;PersNr;Eintrittsdatum;Strasse" (UTF-8, no field-name row) and
// imports it into the database of the program folder (TALLWERK_HOME), answering every
// question with its safe default. Each row reached is printed ("Zeile N") as it starts, so
// a watching test knows how far the import came. Exit code 0 when the import ran to its
// end, 3 when the database could not be opened, 2 for a bad call.

#include "database/data.h"
#include "database/programfolder.h"
#include "exchange/csvimport.h"
#include "exchange/importlog.h"
#include "exchange/stammdatenimport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

class PrintedLog : public IImportLog
{
public:
    void AddLine(const QString& text, Colour) override { m_out << text << Qt::endl; }
    void SetMaximum(int) override {}
    void SetProgress(int position) override { m_out << "Zeile " << position + 1 << Qt::endl; }
    bool Cancelled() override { return false; }

private:
    QTextStream m_out{stdout};
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QList<QStringList> table = ReadCsvTable(DecodeCsv(file.readAll(), CsvEncoding::Utf8), u';', u'"');

    TData data(ProgramFolder());
    if (!data.DataModuleCreate())
        return 3;
    TCsvMapping mapping(PersonalImportFields());
    const QStringList fields = {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("PersNr"),
                                QStringLiteral("Eintrittsdatum"), QStringLiteral("Strasse")};
    for (int i = 0; i < fields.size(); ++i)
        mapping.map(fields[i], i + 1);
    PrintedLog log;
    const TImportResult result = ImportPersonal(data, mapping, BuildCsvRows(table, mapping), log);
    return result.stopped ? 1 : 0;
}
