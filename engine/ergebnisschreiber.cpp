#include "engine/ergebnisschreiber.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/lockretry.h"
#include "database/monatssummen.h"

namespace {

constexpr char kRemoveComponents[] =
    "DELETE FROM ZBKOMP WHERE MAID = ? AND DATUM >= ? AND DATUM <= ? PLAN (ZBKOMP INDEX (I_ZBKOMP_MAIDDATUM))";
constexpr char kInsertComponent[] =
    "INSERT INTO ZBKOMP (ID, MAID, DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, AUFTRAG, KST, KTR, STATUS) "
    "VALUES (GEN_ID(GEN_AUTOLINK, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// MIKAL_LAST_UPDATE notes when the evaluation last wrote the day, on the database's clock:
// a booking changed later (ZS_CHANGE) has not been evaluated.
constexpr char kUpdateDay[] =
    "UPDATE MIKAL SET MIKAL_IST = ?, MIKAL_SOLL = ?, MIKAL_PSDAUER = ?, MIKAL_SA = ?, MIKAL_SO = ?, "
    "MIKAL_FEIERTG = ?, MIKAL_NACHT = ?, MIKAL_GLEIT = ?, MIKAL_UEBERST = ?, MIKAL_BEG = ?, MIKAL_END = ?, "
    "MIKAL_WMODID = ?, MIKAL_URLGUT = ?, MIKAL_ABWGUT = ?, MIKAL_FTGUT = ?, MIKAL_LAST_UPDATE = CURRENT_TIMESTAMP "
    "WHERE MIKAL_DATE = ? AND MIKAL_MAID = ?";
constexpr char kUpdateLastResult[] = "UPDATE MITARBEITER SET MA_LASTRE = ?, MA_LASTREDAT = ? WHERE MA_ID = ?";

// A time of day to the whole second (the last millisecond of a day is kept as 23:59:59),
// or NULL for a day without one.
QVariant timeOfDayOrNull(TimeMs t)
{
    if (t == tv::kUnset)
        return {};
    const QTime time = tv::toTime(t);
    return QTime(time.hour(), time.minute(), time.second());
}

bool inPeriod(const QDate& date, const TErgebnisSchreiber::Ergebnis& r) { return date >= r.first && date <= r.last; }

} // namespace

TErgebnisSchreiber::TErgebnisSchreiber(TData& data) : m_data(data), m_sums(std::make_unique<TMonatssummen>(data.TrDef)) {}

TErgebnisSchreiber::~TErgebnisSchreiber() = default;

db::FbStatement& TErgebnisSchreiber::statement(std::unique_ptr<db::FbStatement>& slot, const char* text)
{
    if (!slot) {
        auto prepared = std::make_unique<db::FbStatement>(m_data.TrDef);
        prepared->prepare(QString::fromLatin1(text));
        slot = std::move(prepared);
    }
    return *slot;
}

// Another workstation that evaluates or books the same employee at the same moment makes
// the writes meet a lock or update conflict; the employee's results are then written again
// after a short pause, a few times, before the conflict counts as a failure.
bool TErgebnisSchreiber::Write(const Ergebnis& result)
{
    for (int attempt = 1;; ++attempt) {
        m_error.clear();
        long code = 0;
        try {
            m_data.TrDef.ensureStarted();
            writeAll(result);
            m_data.TrDef.commit();
            return true;
        } catch (const std::exception& e) {
            m_data.TrDef.rollback();
            const auto* dbError = dynamic_cast<const db::DbError*>(&e);
            code = dbError ? dbError->code() : 0;
            const QString sentence = dbError ? db::ErrorSentence(code) : QString();
            m_error = dbError ? dbError->message() : QString::fromLocal8Bit(e.what());
            if (!sentence.isEmpty())
                m_error = sentence + QLatin1Char('\n') + m_error;
            if (dbError && !dbError->statement().isEmpty())
                m_error += QLatin1Char('\n') + dbError->statement();
            // The statements are prepared again: the failure may have been the connection's.
            m_removeComponents.reset();
            m_insertComponent.reset();
            m_updateDay.reset();
            m_updateLastResult.reset();
            m_sums->Reset();
        }
        if (!IsLockConflict(code, m_error) || attempt == kLockAttempts)
            return false;
        PauseBeforeLockRetry(attempt);
    }
}

void TErgebnisSchreiber::writeAll(const Ergebnis& result)
{
    m_sums->Defer();
    removeComponents(result);
    insertComponents(result);
    updateDays(result);
    m_sums->Recompute(result.employeeId);
    if (result.lastResult)
        updateLastResult(result);
}

void TErgebnisSchreiber::removeComponents(const Ergebnis& result)
{
    db::FbStatement& remove = statement(m_removeComponents, kRemoveComponents);
    remove.bindAll({result.employeeId, result.first, result.last});
    remove.execute();
}

void TErgebnisSchreiber::insertComponents(const Ergebnis& result)
{
    db::FbStatement& insert = statement(m_insertComponent, kInsertComponent);
    for (const TKomponente& c : *result.components) {
        if (!inPeriod(c.date, result))
            continue;
        insert.bindAll({result.employeeId, c.date, tv::toDateTime(c.begin), tv::toDateTime(c.end),
                        QTime(c.minutes / 60, c.minutes % 60), c.wageType, c.order, c.costCentre, c.costUnit,
                        c.status});
        insert.execute();
    }
}

void TErgebnisSchreiber::updateDays(const Ergebnis& result)
{
    db::FbStatement& update = statement(m_updateDay, kUpdateDay);
    for (const TAbrechnung& day : *result.days) {
        if (!inPeriod(day.date, result))
            continue;  // a day next to the period is that day's own business
        update.bindAll({day.actual, day.target, day.breaks, day.saturday, day.sunday, day.holiday, day.night,
                        day.flexitime, day.overtime, timeOfDayOrNull(day.firstBegin), timeOfDayOrNull(day.lastEnd),
                        result.modelId, day.credit.vacation, day.credit.absence, day.credit.holiday, day.date, result.employeeId});
        update.execute();
        if (update.affectedRows() == 0)
            throw db::DbError(QStringLiteral("Im Mitarbeiterkalender fehlt der %1.")
                                  .arg(day.date.toString(QStringLiteral("dd.MM.yyyy"))));
        m_sums->Touch(day.date);
    }
}

void TErgebnisSchreiber::updateLastResult(const Ergebnis& result)
{
    db::FbStatement& update = statement(m_updateLastResult, kUpdateLastResult);
    update.bindAll({result.lastResult->hours, result.lastResult->period, result.employeeId});
    update.execute();
    if (update.affectedRows() == 0)
        throw db::DbError(QStringLiteral("Der Mitarbeiter %1 ist nicht mehr vorhanden.").arg(result.employeeId));
}
