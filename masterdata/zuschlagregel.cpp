/*
 * Translates surcharge rules between rows of the table ZUSCHLAG and TZuschlagRegel, checks them
 * and stores them. FromRecord and ColumnValues mirror each other through the same encodings for
 * weekdays, kind of day and type letter, so a change to a column or code has to be made on both
 * sides. Create inserts a placeholder that CheckZuschlagRegel refuses until it has a real name and
 * a percentage. Save does not run that check itself. The writes go through InOneTransaction, the
 * reads are plain selects.
 */
#include "masterdata/zuschlagregel.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/countrows.h"
#include "masterdata/sharedtransaction.h"

namespace {

const QString kTable = QStringLiteral("ZUSCHLAG");

// Only the value 1 counts as set; NULL converts to 0 and reads as not set.
bool flag(const TRecord& row, const char* column)
{
    return row.value(QString::fromLatin1(column)).toInt() == 1;
}

QTime timeOf(const TRecord& row, const char* column)
{
    return row.value(QString::fromLatin1(column)).toTime();
}

// Keeps an unset hour apart from 0, so that orNull can pass it back as empty instead of as a zero.
std::optional<int> hoursOf(const TRecord& row, const char* column)
{
    const QVariant value = row.value(QString::fromLatin1(column));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toInt();
}

QVariant orNull(const QTime& time)
{
    return time.isValid() ? QVariant(time) : QVariant();
}

QVariant orNull(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant orNull(const std::optional<int>& hours)
{
    return hours ? QVariant(*hours) : QVariant();
}

int bit(bool set)
{
    return set ? 1 : 0;
}

} // namespace

// Encoding

int WeekdayBits(const std::array<bool, 7>& mondayFirst)
{
    int bits = 0;
    // Qt numbers Monday 1 to Sunday 7, so day % 7 puts Monday at bit 1 and Saturday at bit 6.
    // Monday to Friday gives 2 + 4 + 8 + 16 + 32 = 62, the weekend 64 + 1 = 65.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (mondayFirst[day - 1])
            bits |= 1 << (day % 7);  // Sunday (7) is bit 0
    return bits;
}

// The inverse of WeekdayBits: 65 ticks Saturday and Sunday at indexes 5 and 6. Bits above 6 are
// ignored, and 0, as from a NULL column, ticks no day.
std::array<bool, 7> WeekdaysOfBits(int bits)
{
    std::array<bool, 7> days{};
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        days[day - 1] = (bits & (1 << (day % 7))) != 0;
    return days;
}

// "Jeder" is stored as an empty value, not as a number; WorkingDayOfValue reads both NULL and
// unknown numbers back as "Jeder".
QVariant WorkingDayValue(TZuschlagRegel::Tagesart art)
{
    switch (art) {
    case TZuschlagRegel::Tagesart::Arbeitstag: return 1;
    case TZuschlagRegel::Tagesart::ArbeitsfreierTag: return 2;
    case TZuschlagRegel::Tagesart::Jeder: break;
    }
    return {};
}

TZuschlagRegel::Tagesart WorkingDayOfValue(const QVariant& value)
{
    if (value.isNull())
        return TZuschlagRegel::Tagesart::Jeder;
    switch (value.toInt()) {
    case 1: return TZuschlagRegel::Tagesart::Arbeitstag;
    case 2: return TZuschlagRegel::Tagesart::ArbeitsfreierTag;
    default: return TZuschlagRegel::Tagesart::Jeder;
    }
}

// One letter stands for basis and period together. For working time the period is not looked at,
// so it is lost in storing and comes back from setTyp as Tag.
QChar TZuschlagRegel::typ() const
{
    if (basis == Basis::Arbeitszeit)
        return QLatin1Char('A');
    switch (zeitraum) {
    case Zeitraum::Tag: return QLatin1Char('M');
    case Zeitraum::Woche: return QLatin1Char('W');
    case Zeitraum::Monat: return QLatin1Char('N');
    }
    return QLatin1Char('M');
}

// Accepts lower case too. 'A' has no case of its own: it and any unknown letter reach the default
// and become working time.
void TZuschlagRegel::setTyp(QChar typ)
{
    basis = Basis::Mehrarbeitszeit;
    switch (typ.toUpper().toLatin1()) {
    case 'M': zeitraum = Zeitraum::Tag; break;
    case 'W': zeitraum = Zeitraum::Woche; break;
    case 'N': zeitraum = Zeitraum::Monat; break;
    default:
        basis = Basis::Arbeitszeit;
        zeitraum = Zeitraum::Tag;
    }
}

TZuschlagRegel TZuschlagRegel::FromRecord(const TRecord& row)
{
    TZuschlagRegel r;
    r.id = row.value(QStringLiteral("ZUS_ID")).toInt();
    r.name = row.value(QStringLiteral("ZUS_NAME")).toString();
    // front() needs a non-empty text, so an empty or NULL type is read as 'A'.
    const QString typ = row.value(QStringLiteral("ZUS_TYP")).toString().trimmed();
    r.setTyp(typ.isEmpty() ? QLatin1Char('A') : typ.front());
    r.dauerAktiv = flag(row, "ZUS_FLAGDAUER");
    r.dauerVon = hoursOf(row, "ZUS_DAUERBEG");
    r.dauerBis = hoursOf(row, "ZUS_DAUEREND");
    r.zeitfensterAktiv = flag(row, "ZUS_FLAGBEGEND");
    r.zeitVon = timeOf(row, "ZUS_ARZBEG");
    r.zeitBis = timeOf(row, "ZUS_ARZEND");
    r.beginnAktiv = flag(row, "ZUS_FLAGARBVOR");
    r.beginnNach = flag(row, "ZUS_AREVOR");
    r.beginnZeit = timeOf(row, "ZUS_ARBVOR");
    r.endeAktiv = flag(row, "ZUS_FLAGNACH");
    r.endeNach = flag(row, "ZUS_ARENACH");
    r.endeZeit = timeOf(row, "ZUS_ARBNACH");
    r.tagesart = WorkingDayOfValue(row.value(QStringLiteral("ZUS_ARBTAG")));
    r.wochentage = WeekdaysOfBits(row.value(QStringLiteral("ZUS_WOTAG")).toInt());
    r.feiertag = flag(row, "ZUS_FTAG");
    // NULL becomes 0, meaning no particular holiday; ColumnValues turns it back into an empty
    // value.
    r.feiertagId = row.value(QStringLiteral("GFTAG_NR")).toInt();
    r.festerTag = flag(row, "ZUS_FLAGFIXDAT");
    r.festesDatum = row.value(QStringLiteral("ZUS_FIXDAT")).toDate();
    r.jaehrlich = flag(row, "ZUS_FIXDATJHR");
    r.immer = row.value(QStringLiteral("ZUS_ART")).toInt() == 1;
    r.konto = row.value(QStringLiteral("KTO_NR")).toInt();
    r.prozent = row.value(QStringLiteral("ZUS_PROZ")).toDouble();
    return r;
}

// Column names and values alternate, as IBUpdate is given them in Save. ZUS_ID is left out because
// it names the row in the condition and does not change.
QVariantList TZuschlagRegel::ColumnValues() const
{
    return {
        QStringLiteral("ZUS_NAME"), name,
        QStringLiteral("ZUS_TYP"), QString(typ()),
        QStringLiteral("ZUS_FLAGDAUER"), bit(dauerAktiv),
        QStringLiteral("ZUS_DAUERBEG"), orNull(dauerVon),
        QStringLiteral("ZUS_DAUEREND"), orNull(dauerBis),
        QStringLiteral("ZUS_FLAGBEGEND"), bit(zeitfensterAktiv),
        QStringLiteral("ZUS_ARZBEG"), orNull(zeitVon),
        QStringLiteral("ZUS_ARZEND"), orNull(zeitBis),
        QStringLiteral("ZUS_FLAGARBVOR"), bit(beginnAktiv),
        QStringLiteral("ZUS_AREVOR"), bit(beginnNach),
        QStringLiteral("ZUS_ARBVOR"), orNull(beginnZeit),
        QStringLiteral("ZUS_FLAGNACH"), bit(endeAktiv),
        QStringLiteral("ZUS_ARENACH"), bit(endeNach),
        QStringLiteral("ZUS_ARBNACH"), orNull(endeZeit),
        QStringLiteral("ZUS_ARBTAG"), WorkingDayValue(tagesart),
        QStringLiteral("ZUS_WOTAG"), WeekdayBits(wochentage),
        QStringLiteral("ZUS_FTAG"), bit(feiertag),
        QStringLiteral("GFTAG_NR"), feiertagId > 0 ? QVariant(feiertagId) : QVariant(),
        QStringLiteral("ZUS_FLAGFIXDAT"), bit(festerTag),
        QStringLiteral("ZUS_FIXDAT"), orNull(festesDatum),
        QStringLiteral("ZUS_FIXDATJHR"), bit(jaehrlich),
        QStringLiteral("ZUS_ART"), bit(immer),
        QStringLiteral("KTO_NR"), konto,
        QStringLiteral("ZUS_PROZ"), prozent,
    };
}

// Checks

TZuschlagPruefung CheckZuschlagRegel(const TZuschlagRegel& regel)
{
    using Field = TZuschlagPruefung::Field;
    // The checks run in order and the first failure is returned, so one call reports one problem;
    // the default result at the end means none was found.
    const QString name = regel.name.trimmed();
    if (name.isEmpty() || name.toUpper() == QStringLiteral("NEU"))
        return {Field::Name, QStringLiteral("Bitte vergeben Sie einen korrekten Namen\rfür diesen Zuschlag"), true};
    // The negated comparison also refuses a NaN.
    if (!(regel.prozent > 0))
        return {Field::Prozent, QStringLiteral("Prozent muß immer einen Wert > 0 haben! "), false};
    // Unset hours count as 0: a start of 8 without an end is refused, while equal hours pass. This
    // applies whether or not dauerAktiv is set.
    if (regel.dauerBis.value_or(0) < regel.dauerVon.value_or(0))
        // The message boxes have no title of their own: the box's title leads its text.
        return {Field::DauerBis, QStringLiteral("ACHTUNG !\rFür die Arbeitsdauer wurden keine richtigen Werte eingegeben !"),
                false};
    return {};
}

// Storing

TZuschlagRegeln::TZuschlagRegeln(TData& data) : m_data(data) {}

int TZuschlagRegeln::Create()
{
    int key = 0;
    const bool stored = InOneTransaction(m_data, [&] {
        key = m_data.NewId();
        if (key <= 0)
            return false;
        QVariantList values{QStringLiteral("ZUS_ID"), key, QStringLiteral("ZUS_NAME"), QStringLiteral("neu"),
                            QStringLiteral("ZUS_TYP"), QStringLiteral("A"), QStringLiteral("ZUS_ART"), 1,
                            QStringLiteral("KTO_NR"), 0, QStringLiteral("ZUS_PROZ"), 0.0};
        for (const char* column : {"ZUS_FTAG", "ZUS_FIXDATJHR", "ZUS_FLAGBEGEND", "ZUS_FLAGDAUER", "ZUS_FLAGVOR",
                                   "ZUS_FLAGNACH", "ZUS_FLAGARBVOR", "ZUS_FLAGAREVOR", "ZUS_FLAGFIXDAT"})
            values << QString::fromLatin1(column) << 0;
        m_data.Sql.IBInsert(kTable, values);
        return m_data.Sql.LastOk();
    });
    // `key` may already be set when the insert fails, so the result depends on `stored` and not on
    // `key`.
    return stored ? key : 0;
}

std::optional<TZuschlagRegel> TZuschlagRegeln::Load(int key)
{
    TSqlAccess& sql = m_data.Sql;
    const int rows = sql.IBSelect(QStringLiteral("SELECT * FROM ZUSCHLAG WHERE ZUS_ID = ?"), {key});
    // Tested before the row count, or a failed read could be reported as a deleted rule.
    if (!sql.LastOk())
        return std::nullopt;
    if (rows == 0) {
        messages().warning(QStringLiteral("Der Zuschlag ist nicht mehr vorhanden: er wurde inzwischen an einem anderen "
                                          "Arbeitsplatz gelöscht."));
        return std::nullopt;
    }
    // The rule is built before IBCloseSelect, while the rows of the query are still in use.
    const TZuschlagRegel regel = TZuschlagRegel::FromRecord(TRecord(sql.Query().FieldNames(), sql.Query().Rows().first()));
    sql.IBCloseSelect();
    return regel;
}

QList<TZuschlagRegel> TZuschlagRegeln::LoadAll(bool* ok)
{
    QList<TZuschlagRegel> all;
    TSqlAccess& sql = m_data.Sql;
    // ZUS_ID settles the order of equal names. The order matters when the list goes to
    // BerechneAbdeckung, where the first of equal percentages wins.
    sql.IBSelect(QStringLiteral("SELECT * FROM ZUSCHLAG ORDER BY ZUS_NAME, ZUS_ID"));
    // An empty list alone does not tell an empty table from a failed read; *ok does.
    if (ok)
        *ok = sql.LastOk();
    for (const QVariantList& row : sql.Query().Rows())
        all.append(TZuschlagRegel::FromRecord(TRecord(sql.Query().FieldNames(), row)));
    sql.IBCloseSelect();
    return all;
}

bool TZuschlagRegeln::Save(const TZuschlagRegel& regel)
{
    bool found = true;
    const bool stored = InOneTransaction(m_data, [&] {
        bool ok = true;
        // An UPDATE that finds no row is no SQL error, so the row is counted first; otherwise
        // changes to a rule deleted meanwhile would be lost without a message.
        const int rows = CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM ZUSCHLAG WHERE ZUS_ID = ?"), {regel.id}, ok);
        found = !ok || rows > 0;  // a failed read is reported by itself
        if (!ok || !found)
            return false;
        m_data.Sql.IBUpdate(kTable, regel.ColumnValues(), {QStringLiteral("ZUS_ID="), regel.id});
        return m_data.Sql.LastOk();
    });
    if (!stored && !found)
        messages().error(QStringLiteral("Der Zuschlag ist nicht mehr vorhanden, die Änderungen wurden nicht gespeichert."));
    return stored;
}

bool TZuschlagRegeln::Delete(int key)
{
    return InOneTransaction(m_data, [&] {
        // A DELETE that finds no row is no SQL error either, so a key that is already gone is not
        // reported here.
        m_data.Sql.IBDelete(kTable, {QStringLiteral("ZUS_ID="), key});
        return m_data.Sql.LastOk();
    });
}

QString TZuschlagRegeln::HolidayText(int holidayId)
{
    TSqlAccess& sql = m_data.Sql;
    // An id of 0 or less gives an empty text without a query, and so does an id whose row no
    // longer exists.
    if (holidayId <= 0 || sql.IBSelect(QStringLiteral("SELECT BEZ, DATUM FROM FEIERTAG WHERE FID = ?"), {holidayId}) == 0)
        return {};
    const QString text = QStringLiteral("%1 (%2)").arg(sql.Query().Value(0, 0).toString().trimmed(),
                                                       sql.Query().Value(0, 1).toString().trimmed());
    sql.IBCloseSelect();
    return text;
}
