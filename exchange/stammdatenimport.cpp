#include "exchange/stammdatenimport.h"

#include "database/columnlength.h"
#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"
#include "exchange/importlog.h"
#include "masterdata/sharedtransaction.h"

#include <QHash>

namespace {

using Colour = IImportLog::Colour;

enum Field {
    Name, Vorname, PersNr, Eintritt, Telbet, Anstellung, Finanzamt, Steuerklasse, Bankname, Blz, Konto, Geburtstag,
    Familienstand, Behinderung, Religion, Geschlecht, Strasse, Hausnr, Plz, Wohnort, Telefon, Fax, Email, Anspruch,
    Resttage, Vorjahr
};

const QString kSkipped = QStringLiteral("übergegangen!");

// A replace question whose "to all" answers hold for the rest of the run. Nobody to ask
// means no replacement.
class ReplaceQuestion
{
public:
    MsgButton ask(const QString& text)
    {
        if (m_all != MsgButton::None)
            return m_all;
        const MsgButton answer = messages().confirm(
            text, MsgButton::Yes | MsgButton::No | MsgButton::Cancel | MsgButton::NoToAll | MsgButton::YesToAll, MsgButton::No);
        if (answer == MsgButton::YesToAll)
            m_all = MsgButton::Yes;
        else if (answer == MsgButton::NoToAll)
            m_all = MsgButton::No;
        return m_all != MsgButton::None ? m_all : answer;
    }

private:
    MsgButton m_all = MsgButton::None;
};

// A positive or negative whole number other than 0; 0 for anything else ("12a", "").
int numberOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The import of one file: the mapping, the column lengths, the questions and the counts.
class Importer
{
public:
    Importer(TData& data, const TCsvMapping& mapping, IImportLog& log) : m_data(data), m_mapping(mapping), m_log(log) {}

    // Whether a field came from the file (a column or a default value): only those replace
    // what an existing record holds.
    bool given(int field) const
    {
        return m_mapping.columns.value(field) > 0 || !m_mapping.defaults.value(field).isEmpty();
    }
    QString cut(const QString& table, const QString& column, const QString& text)
    {
        const QString key = table + QLatin1Char('.') + column;
        if (!m_lengths.contains(key))
            m_lengths.insert(key, ColumnLength(m_data, table, column));
        const int length = m_lengths.value(key);
        return length > 0 ? text.left(length) : text;
    }
    void skip(const QString& text, Colour colour)
    {
        m_log.AddLine(text, colour);
        ++m_result.skipped;
    }
    // Asks before an existing record is replaced; false to go on without it (logged), and
    // m_result.stopped after "Abbrechen".
    bool mayReplace(ReplaceQuestion& question, const QString& prefix, const QString& sentence, const QString& detail)
    {
        QString text = prefix + QLatin1Char('\r') + sentence + QLatin1Char('\r');
        if (!detail.isEmpty())
            text += detail + QLatin1Char('\r');
        const MsgButton answer = question.ask(text + QStringLiteral("Möchten Sie ersetzen?"));
        if (answer == MsgButton::Yes)
            return true;
        if (answer == MsgButton::Cancel)
            m_result.stopped = true;
        else
            skip(prefix + sentence + QStringLiteral(" - ") + kSkipped, Colour::Green);
        return false;
    }
    bool store(const QString& prefix, const std::function<bool()>& statements)
    {
        if (InOneTransaction(m_data, statements)) {
            ++m_result.imported;
            return true;
        }
        skip(prefix + QStringLiteral("konnte nicht gespeichert werden."), Colour::Red);
        return false;
    }

    TData& m_data;
    const TCsvMapping& m_mapping;
    IImportLog& m_log;
    TImportResult m_result;
    QHash<QString, int> m_lengths;
};

struct Existing
{
    int id = 0;
    QString name;
    QString firstName;
};

Existing findBy(TSqlAccess& sql, const QString& statement, int number)
{
    Existing e;
    if (sql.IBSelect(statement, {number}) > 0) {
        e.id = sql.Query().Value(0, 0).toInt();
        e.name = sql.Query().Value(0, 1).toString().trimmed();
        e.firstName = sql.Query().Value(0, 2).toString().trimmed();
    }
    sql.IBCloseSelect();
    return e;
}

class PersonalImporter : public Importer
{
public:
    PersonalImporter(TData& data, const TCsvMapping& mapping, IImportLog& log, const QDate& today)
        : Importer(data, mapping, log), m_today(today)
    {
        readEmployees();
    }

    void row(const QStringList& v)
    {
        const QString prefix = QStringLiteral("%1, %2, %3 - ").arg(v.value(PersNr), v.value(Name), v.value(Vorname));
        const int number = numberOf(v.value(PersNr));
        if (number == 0)
            return skip(prefix + QStringLiteral("keine PersNr oder falsch, ") + kSkipped, Colour::Red);
        if (v.value(Name).isEmpty())
            return skip(prefix + QStringLiteral("keine Name, ") + kSkipped, Colour::Red);
        if (v.value(Eintritt).isEmpty())
            return skip(prefix + QStringLiteral("kein Eintrittsdatum - ") + kSkipped, Colour::Red);
        const Existing found = m_known.value(number);
        if (found.id != 0) {
            const bool sameName = found.name == v.value(Name) && found.firstName == v.value(Vorname);
            const bool replace =
                sameName ? mayReplace(m_sameName, prefix, QStringLiteral("Der Mitarbeiter ist schon existiert."), QString())
                         : mayReplace(m_otherName, prefix,
                                      QStringLiteral("Ein Mitarbeiter mit gleichem Nummer ist bereits vorhanden."),
                                      found.name + QStringLiteral(", ") + found.firstName);
            if (!replace)
                return;
        }
        int stored = found.id;
        if (store(prefix, [&] { return writeEmployee(v, number, found.id, stored); }))
            m_known.insert(number, Existing{stored, v.value(Name), v.value(Vorname)});
    }

private:
    // The employees by personnel number, read once: a file of thousands of rows does not
    // search the table for each of them.
    void readEmployees()
    {
        TSqlAccess& sql = m_data.Sql;
        const int found = sql.IBSelect(QStringLiteral("SELECT MA_NR, MA_ID, MA_NAME, MA_VNAME FROM MITARBEITER"));
        TQuery& q = sql.Query();
        for (int r = 0; r < found; ++r)
            m_known.insert(q.Value(r, 0).toInt(), Existing{q.Value(r, 1).toInt(), q.Value(r, 2).toString().trimmed(),
                                                           q.Value(r, 3).toString().trimmed()});
        sql.IBCloseSelect();
    }

    QVariantList employeeValues(const QStringList& v, int number, bool isNew)
    {
        const QString table = QStringLiteral("MITARBEITER");
        auto text = [&](const char* column, int field) { return cut(table, QString::fromLatin1(column), v.value(field)); };
        const QDate entry = ParseTypedDate(v.value(Eintritt), m_today);
        const QDate born = ParseTypedDate(v.value(Geburtstag), m_today);
        const struct { int field; QString column; QVariant value; } all[] = {
            {Name, QStringLiteral("MA_NAME"), text("MA_NAME", Name)},
            {Vorname, QStringLiteral("MA_VNAME"), text("MA_VNAME", Vorname)},
            {Eintritt, QStringLiteral("MA_EINTDAT"), entry.isValid() ? entry : m_today},
            {Geschlecht, QStringLiteral("MA_SEX"), SexCode(v.value(Geschlecht))},
            {Telbet, QStringLiteral("MA_TELBET"), textOrNull(text("MA_TELBET", Telbet))},
            {Anstellung, QStringLiteral("MA_ANSTELL"), textOrNull(text("MA_ANSTELL", Anstellung))},
            {Finanzamt, QStringLiteral("MA_FINANZAMT"), textOrNull(text("MA_FINANZAMT", Finanzamt))},
            {Steuerklasse, QStringLiteral("MA_STEUERKLASS"), textOrNull(text("MA_STEUERKLASS", Steuerklasse))},
            {Bankname, QStringLiteral("MA_BANK"), textOrNull(text("MA_BANK", Bankname))},
            {Blz, QStringLiteral("MA_BLZ"), textOrNull(text("MA_BLZ", Blz))},
            {Konto, QStringLiteral("MA_KONTO"), textOrNull(text("MA_KONTO", Konto))},
            {Geburtstag, QStringLiteral("MA_GEBDAT"), born.isValid() && !v.value(Geburtstag).isEmpty() ? QVariant(born) : QVariant()},
            {Familienstand, QStringLiteral("MA_FAMSTA"), textOrNull(MaritalCode(v.value(Familienstand)))},
            {Behinderung, QStringLiteral("MA_BEHINDE"), ParseNumber(v.value(Behinderung))},
            {Religion, QStringLiteral("MA_RELIGION"), textOrNull(text("MA_RELIGION", Religion))},
        };
        QVariantList values{QStringLiteral("MA_NR"), number};
        for (const auto& c : all)
            if (isNew || given(c.field))
                values << c.column << c.value;
        return values;
    }

    bool writeEmployee(const QStringList& v, int number, int existingId, int& id)
    {
        TSqlAccess& sql = m_data.Sql;
        id = existingId;
        if (id == 0) {
            id = m_data.NewId();
            if (id <= 0)
                return false;
            // Only a new employee is active by the import; one who left stays so.
            sql.IBInsert(QStringLiteral("MITARBEITER"),
                         QVariantList{QStringLiteral("MA_ID"), id, QStringLiteral("MA_AUSGESCHIE"), 0} + employeeValues(v, number, true));
        } else {
            sql.IBUpdate(QStringLiteral("MITARBEITER"), employeeValues(v, number, false), {QStringLiteral("MA_ID="), id});
        }
        const bool isNew = existingId == 0;
        return sql.LastOk() && writeAddress(v, id, isNew) && writeVacation(v, id, isNew) && writeBadge(v, id, isNew);
    }

    bool writeAddress(const QStringList& v, int employee, bool isNew)
    {
        const QString table = QStringLiteral("ADRESSEN");
        // The address has one street field: the house number goes with the street.
        const QString street = (v.value(Strasse) + QLatin1Char(' ') + v.value(Hausnr)).trimmed();
        const QVariantList values{
            QStringLiteral("ADR_NAME1"), cut(table, QStringLiteral("ADR_NAME1"), v.value(Name)),
            QStringLiteral("ADR_NAME2"), textOrNull(cut(table, QStringLiteral("ADR_NAME2"), v.value(Vorname))),
            QStringLiteral("ADR_STRASSE"), textOrNull(cut(table, QStringLiteral("ADR_STRASSE"), street)),
            QStringLiteral("ADR_PLZ"), textOrNull(cut(table, QStringLiteral("ADR_PLZ"), v.value(Plz))),
            QStringLiteral("ADR_ORT"), textOrNull(cut(table, QStringLiteral("ADR_ORT"), v.value(Wohnort))),
            QStringLiteral("ADR_TEL"), textOrNull(cut(table, QStringLiteral("ADR_TEL"), v.value(Telefon))),
            QStringLiteral("ADR_FAX"), textOrNull(cut(table, QStringLiteral("ADR_FAX"), v.value(Fax))),
            QStringLiteral("ADR_EMAIL"), textOrNull(cut(table, QStringLiteral("ADR_EMAIL"), v.value(Email)))};
        TSqlAccess& sql = m_data.Sql;
        int target = 0;
        if (!isNew) {
            const int found = sql.IBSelect(QStringLiteral("SELECT ADR_ID, ADR_STRASSE, ADR_PLZ, ADR_ORT FROM ADRESSEN "
                                                          "WHERE ADR_MANR = ?"),
                                           {employee});
            if (!sql.LastOk())
                return false;
            TQuery& q = sql.Query();
            for (int r = 0; r < found; ++r) {
                const bool same = q.Value(r, 1).toString().trimmed() == street && q.Value(r, 2).toString().trimmed() == v.value(Plz)
                                  && q.Value(r, 3).toString().trimmed() == v.value(Wohnort);
                if (found == 1 || same)
                    target = q.Value(r, 0).toInt();
            }
            sql.IBCloseSelect();
        }
        if (target != 0) {
            sql.IBUpdate(table, values, {QStringLiteral("ADR_ID="), target});
            return sql.LastOk();
        }
        const int id = m_data.NewId();
        if (id <= 0)
            return false;
        sql.IBInsert(table, QVariantList{QStringLiteral("ADR_ID"), id, QStringLiteral("ADR_MANR"), employee} + values);
        return sql.LastOk();
    }

    bool writeVacation(const QStringList& v, int employee, bool isNew)
    {
        TSqlAccess& sql = m_data.Sql;
        const int year = m_today.year();
        // Last year's rest is the carry-over the vacation planning reads.
        const QVariantList values{QStringLiteral("URLB_ANZTAGE"), ParseNumber(v.value(Anspruch)),
                                  QStringLiteral("URLB_REST"), ParseNumber(v.value(Resttage)),
                                  QStringLiteral("URLB_VORJAHR"), qRound(ParseNumber(v.value(Vorjahr)))};
        const int row = isNew ? 0
                              : sql.IB_Read(QStringLiteral("URLAUB"), QStringLiteral("UR_ID"),
                                            {QStringLiteral("MA_ID="), employee, QStringLiteral("URLB_JAHR="), year});
        if (!sql.LastOk())
            return false;
        if (row > 0) {
            sql.IBUpdate(QStringLiteral("URLAUB"), values, {QStringLiteral("UR_ID="), row});
            return sql.LastOk();
        }
        const int id = m_data.NewId();
        if (id <= 0)
            return false;
        sql.IBInsert(QStringLiteral("URLAUB"), QVariantList{QStringLiteral("UR_ID"), id, QStringLiteral("MA_ID"), employee,
                                                            QStringLiteral("URLB_JAHR"), year, QStringLiteral("URLB_VERFG"), 0}
                                                   + values);
        return sql.LastOk();
    }

    bool writeBadge(const QStringList& v, int employee, bool isNew)
    {
        TSqlAccess& sql = m_data.Sql;
        const int badges = isNew ? 0 : sql.Ibcount(QStringLiteral("AUSWEIS"), {QStringLiteral("AW_MAID="), employee});
        if (!sql.LastOk())
            return false;
        if (badges > 0)
            return true;
        const int id = m_data.NewId();
        if (id <= 0)
            return false;
        const QDate entry = ParseTypedDate(v.value(Eintritt), m_today);
        sql.IBInsert(QStringLiteral("AUSWEIS"),
                     {QStringLiteral("AW_ID"), id, QStringLiteral("AW_MAID"), employee, QStringLiteral("AW_NR"), QString(),
                      QStringLiteral("AW_TERM1"), QStringLiteral("1"), QStringLiteral("AW_TERM2"), QStringLiteral("1"),
                      QStringLiteral("AW_TERM3"), QStringLiteral("1"), QStringLiteral("AW_TERM4"), QStringLiteral("1"),
                      QStringLiteral("AW_BEGIN"), entry.isValid() ? entry : m_today});
        return sql.LastOk();
    }

    QDate m_today;
    QHash<int, Existing> m_known;
    ReplaceQuestion m_sameName;
    ReplaceQuestion m_otherName;
};

// Runs the rows with progress and cancel; the summary at the end.
template <class Row>
TImportResult runRows(Importer& importer, const QList<QStringList>& rows, const Row& row, const QString& summary)
{
    IImportLog& log = importer.m_log;
    log.SetMaximum(int(rows.size()));
    for (qsizetype i = 0; i < rows.size() && !importer.m_result.stopped; ++i) {
        log.SetProgress(int(i));
        if (log.Cancelled()) {
            importer.m_result.stopped = true;
            break;
        }
        row(rows[i]);
    }
    log.SetProgress(int(rows.size()));
    log.AddLine(QString());
    log.AddLine(summary.arg(importer.m_result.imported));
    if (importer.m_result.skipped > 0)
        log.AddLine(QStringLiteral("%1 Zeilen wurden nicht importiert.").arg(importer.m_result.skipped));
    if (importer.m_result.stopped)
        log.AddLine(QStringLiteral("Der Import wurde abgebrochen; die Zeilen davor sind gespeichert."), Colour::Red);
    return importer.m_result;
}

bool requireMapped(const TCsvMapping& mapping, IImportLog& log, const QList<QPair<QString, QString>>& required)
{
    for (const auto& [field, message] : required) {
        if (!mapping.isMapped(field)) {
            log.AddLine(message, Colour::Red);
            return false;
        }
    }
    return true;
}

} // namespace

const QStringList& PersonalImportFields()
{
    static const QStringList fields{
        QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("PersNr"), QStringLiteral("Eintrittsdatum"),
        QStringLiteral("Betriebstel."), QStringLiteral("Anstellung"), QStringLiteral("Finanzamt"), QStringLiteral("Steuerklasse"),
        QStringLiteral("Bankname"), QStringLiteral("BLZ"), QStringLiteral("Kontonummer"), QStringLiteral("Geburtstag"),
        QStringLiteral("Familienstand"), QStringLiteral("Behinderungsgrad"), QStringLiteral("Religion"),
        QStringLiteral("Geschlecht"), QStringLiteral("Strasse"), QStringLiteral("Hausnr"), QStringLiteral("PLZ"),
        QStringLiteral("Wohnort"), QStringLiteral("Telefon"), QStringLiteral("Fax"), QStringLiteral("E-Mail"),
        QStringLiteral("Urlaubsanspruch"), QStringLiteral("Urlaubsresttage"), QStringLiteral("Urlaubsvorjahr")};
    return fields;
}

const QStringList& LohnartImportFields()
{
    static const QStringList fields{QStringLiteral("Nummer"), QStringLiteral("Bezeichnung")};
    return fields;
}

QString SexCode(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    return upper.startsWith(QLatin1Char('0')) || upper.startsWith(QLatin1Char('F')) || upper.startsWith(QLatin1Char('W'))
               ? QStringLiteral("W")
               : QStringLiteral("M");
}

QString MaritalCode(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return {};
    switch (upper.at(0).unicode()) {
    case 'G': return QStringLiteral("g");
    case 'H': return QStringLiteral("h");
    case 'L': return QStringLiteral("l");
    case 'W': return QStringLiteral("w");
    default: break;
    }
    if (upper.contains(QLatin1String("VERH")))
        return QStringLiteral("h");
    if (upper.contains(QLatin1String("VERW")))
        return QStringLiteral("w");
    return {};
}

TImportResult ImportPersonal(TData& data, const TCsvMapping& mapping, const QList<QStringList>& rows, IImportLog& log,
                             const QDate& today)
{
    if (!requireMapped(mapping, log,
                       {{QStringLiteral("Name"), QStringLiteral("Der Name des Mitarbeiters muss angegeben werden.")},
                        {QStringLiteral("Eintrittsdatum"),
                         QStringLiteral("Das Eintrittsdatum des Mitarbeiters muss angegeben werden.")},
                        {QStringLiteral("PersNr"), QStringLiteral("Die Personalnummer des Mitarbeiters muss\rangegeben werden.")}})) {
        TImportResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    PersonalImporter importer(data, mapping, log, today);
    return runRows(importer, rows, [&](const QStringList& v) { importer.row(v); },
                   QStringLiteral("%1 Mitarbeiter wurde importiert."));
}

TImportResult ImportLohnarten(TData& data, const TCsvMapping& mapping, const QList<QStringList>& rows, IImportLog& log)
{
    if (!requireMapped(mapping, log,
                       {{QStringLiteral("Nummer"), QStringLiteral("Die Nummer der Lohnart muss angegeben werden.")},
                        {QStringLiteral("Bezeichnung"), QStringLiteral("Die Bezeichnung der Lohnart muss angegeben werden.")}})) {
        TImportResult stopped;
        stopped.stopped = true;
        return stopped;
    }
    Importer importer(data, mapping, log);
    ReplaceQuestion same, other;
    auto row = [&](const QStringList& v) {
        const QString prefix = QStringLiteral("%1, %2 - ").arg(v.value(0), v.value(1));
        const int number = numberOf(v.value(0));
        if (number == 0)
            return importer.skip(prefix + QStringLiteral("keine Nummer oder falsch, ") + kSkipped, Colour::Red);
        if (v.value(1).isEmpty())
            return importer.skip(prefix + QStringLiteral("keine Bezeichnung, ") + kSkipped, Colour::Red);
        const Existing found =
            findBy(data.Sql, QStringLiteral("SELECT LA_ID, LA_NR, LA_NAME FROM LOHNARTEN WHERE LA_NR = ?"), number);
        if (found.id != 0) {
            const bool sameName = found.name == QString::number(number) && found.firstName == v.value(1);
            const bool replace = sameName ? importer.mayReplace(same, prefix, QStringLiteral("Die Lohnart ist schon existiert."), {})
                                          : importer.mayReplace(other, prefix,
                                                                QStringLiteral("Eine Lohnart mit gleichem Nummer ist bereits vorhanden."),
                                                                found.name + QStringLiteral(", ") + found.firstName);
            if (!replace)
                return;
        }
        const QString name = importer.cut(QStringLiteral("LOHNARTEN"), QStringLiteral("LA_NAME"), v.value(1));
        importer.store(prefix, [&] {
            if (found.id != 0) {
                data.Sql.IBUpdate(QStringLiteral("LOHNARTEN"), {QStringLiteral("LA_NR"), number, QStringLiteral("LA_NAME"), name},
                                  {QStringLiteral("LA_ID="), found.id});
                return data.Sql.LastOk();
            }
            const int id = data.NewId();
            if (id <= 0)
                return false;
            data.Sql.IBInsert(QStringLiteral("LOHNARTEN"),
                              {QStringLiteral("LA_ID"), id, QStringLiteral("LA_NR"), number, QStringLiteral("LA_NAME"), name});
            return data.Sql.LastOk();
        });
    };
    return runRows(importer, rows, row, QStringLiteral("%1 Lohnarten wurde importiert."));
}
